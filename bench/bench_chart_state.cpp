// Storing and loading the state block of a 100,000-point chart, as saving and opening a
// graph file does.
#include "graph/RandomChart.h"

#include <benchmark/benchmark.h>

namespace {

ChartModel bigChart()
{
    ChartModel chart = RandomChart(7).make(0, 50);
    chart.series.x.resize(100'000);
    chart.series.y.resize(100'000);
    for (std::size_t i = 0; i < chart.series.x.size(); ++i) {
        chart.series.x[i] = 41925.5 + double(i) * 0.2 * kOneSecond;
        chart.series.y[i] = 40.0f + float(i % 700) / 10.0f;
    }
    return chart;
}

void StoreAndLoad(benchmark::State& state)
{
    const ChartModel chart = bigChart();
    qsizetype bytes = 0;
    for (auto _ : state) {
        const QByteArray block = storeChartState(chart);
        auto loaded = loadChartState(block);
        benchmark::DoNotOptimize(loaded);
        bytes = block.size();
    }
    state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(StoreAndLoad)->Unit(benchmark::kMillisecond);

void Store(benchmark::State& state)
{
    const ChartModel chart = bigChart();
    for (auto _ : state)
        benchmark::DoNotOptimize(storeChartState(chart));
}
BENCHMARK(Store)->Unit(benchmark::kMillisecond);

void Load(benchmark::State& state)
{
    const QByteArray block = storeChartState(bigChart());
    for (auto _ : state)
        benchmark::DoNotOptimize(loadChartState(block));
}
BENCHMARK(Load)->Unit(benchmark::kMillisecond);

} // namespace
