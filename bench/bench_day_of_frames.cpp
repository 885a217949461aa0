// A day of live frames, 345,600 at one every 0.25 s, through the link and the main window
// in virtual time: the meter streams, the link cuts, decodes and acknowledges every frame,
// the front panel shows each reading and the watchdog ticks every second, with the event
// loop run once a second. Memory must stay flat: the counters give how much the heap in use
// and the resident set grew from the end of the first hour to the end of the day.
#include "MemoryUse.h"

#include "app/SimulatedSystem.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

namespace {

void BM_DayOfLiveFrames(benchmark::State& state)
{
    for (auto _ : state) {
        SimulatedSystem system;
        system.port.addDevice("ttyUSB0", &system.meter);
        TfrmMain window(system.deps());
        window.show();
        QCoreApplication::processEvents();
        const auto runHours = [&](int hours) {
            for (int second = 0; second < hours * 3600; ++second) {
                system.clock.runFor(1000);
                QCoreApplication::processEvents();
            }
        };
        runHours(1);
        const std::uint32_t framesAfterHour = window.link().totalFrames();
        const double heap = heapInUseKib();
        const double resident = residentKib();
        runHours(23);
        state.counters["frames"] = double(window.link().totalFrames());
        state.counters["frames_after_hour_1"] = double(framesAfterHour);
        state.counters["heap_kib_after_hour_1"] = heap;
        state.counters["heap_growth_kib"] = heapInUseKib() - heap;
        state.counters["rss_growth_kib"] = residentKib() - resident;
        state.counters["connected"] = window.link().connected() ? 1 : 0;
    }
}
BENCHMARK(BM_DayOfLiveFrames)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
