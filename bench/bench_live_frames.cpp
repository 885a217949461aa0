// The main window at the line's full frame rate: a frame every 20 ms from the meter model,
// cut, decoded, acknowledged and shown on the front panel, with the event loop (and so the
// painting) run once a frame period, as the line's receive events would. The CPU time per
// 1,000 frames is set against the 20 s they take on the line.
#include "app/SimulatedSystem.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

namespace {

constexpr int kPeriodMs = 20;
constexpr int kFrames = 1000;

void BM_MainWindowLiveFrames(benchmark::State& state)
{
    MeterOptions options;
    options.periodMs = kPeriodMs;
    SimulatedSystem system(options);
    system.port.addDevice("ttyUSB0", &system.meter);
    VirtualClock& clock = system.clock;
    TfrmMain window(system.deps());
    window.show();
    QCoreApplication::processEvents();
    // Connected and streaming before anything is measured.
    for (int ms = 0; ms < 5000; ms += kPeriodMs) {
        clock.runFor(kPeriodMs);
        QCoreApplication::processEvents();
    }
    if (!window.link().connected()) {
        state.SkipWithError("not connected");
        return;
    }
    const std::uint32_t framesBefore = window.link().totalFrames();
    for (auto _ : state) {
        for (int frame = 0; frame < kFrames; ++frame) {
            clock.runFor(kPeriodMs);
            QCoreApplication::processEvents();
        }
    }
    const double frames = double(window.link().totalFrames() - framesBefore);
    state.counters["frames"] = frames;
    state.counters["frames_per_iteration"] = frames / double(state.iterations());
}
BENCHMARK(BM_MainWindowLiveFrames)->Unit(benchmark::kMillisecond)->MinTime(3.0);

} // namespace
