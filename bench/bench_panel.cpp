// The front panel's update for one live reading. Every reading differs from the one
// before in all that ShowReading compares (number, status bytes, battery, seconds,
// level), so nothing is skipped: the worst case of a continuous LiveFrame stream.
#include "panel/PanelTestHost.h"
#include "panel/Readings.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>


#include <vector>

namespace {

std::vector<LiveReading> changingReadings()
{
    std::vector<LiveReading> readings;
    for (int i = 0; i < 64; ++i) {
        const auto a = std::uint8_t(kMaxMinA | (i % 2) | (i % 3 == 0 ? 0x40 : 0));
        const auto b = std::uint8_t(0x20 | (i % 4) << 2 | (3 - i % 4)); // selection, battery
        readings.push_back(reading(a, b, 300 + (97 * i) % 1000, std::uint8_t(i % 60)));
    }
    return readings;
}

void BM_ShowReading(benchmark::State& state)
{
    PanelTestHost host;
    TfrmPanel& panel = host.openPanel();
    const std::vector<LiveReading> readings = changingReadings();
    std::size_t i = 0;
    for (auto _ : state)
        panel.ShowReading(readings[i++ % readings.size()]);
}
BENCHMARK(BM_ShowReading)->Unit(benchmark::kMicrosecond);

// The same, with the repaint that the changes schedule done at once.
void BM_ShowReadingAndRepaint(benchmark::State& state)
{
    PanelTestHost host;
    TfrmPanel& panel = host.openPanel();
    QCoreApplication::processEvents();
    const std::vector<LiveReading> readings = changingReadings();
    std::size_t i = 0;
    for (auto _ : state) {
        panel.ShowReading(readings[i++ % readings.size()]);
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_ShowReadingAndRepaint)->Unit(benchmark::kMicrosecond);

} // namespace
