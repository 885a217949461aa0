// Storing and loading the state block of a 100,000-point chart, as saving and opening a
// graph file does, and opening a graph file of a million points against reading its bytes,
// each from the disk: the file is dropped from the page cache before every iteration.
#include "GraphFileOnDisk.h"

#include <QFileInfo>

namespace {

// A small random chart supplies everything but the points; both arrays are then resized together,
// since x[i] and y[i] form one point, and every point is overwritten below.
ChartModel bigChart()
{
    ChartModel chart = RandomChart(7).make(0, 50);
    chart.series.x.resize(100'000);
    chart.series.y.resize(100'000);
    for (std::size_t i = 0; i < chart.series.x.size(); ++i) {
        chart.series.x[i] = 41925.5 + double(i) * 0.2 * kOneSecond;
        // The level climbs in 0.1 steps and starts again after 700 points: i = 699 gives 109.9, i
        // = 700 gives 40.0.
        chart.series.y[i] = 40.0f + float(i % 700) / 10.0f;
    }
    return chart;
}

void StoreAndLoad(benchmark::State& state)
{
    const ChartModel chart = bigChart();
    qsizetype bytes = 0;
    for (auto _ : state) {
        // Both directions are timed, but the block's size counts once per iteration, so the
        // reported rate is block bytes per store and load together.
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
    // The block is made before the loop, so only loading is timed.
    const QByteArray block = storeChartState(bigChart());
    for (auto _ : state)
        benchmark::DoNotOptimize(loadChartState(block));
}
BENCHMARK(Load)->Unit(benchmark::kMillisecond);

} // namespace

namespace {

void BM_ReadFileBytes(benchmark::State& state)
{
    const MillionPointFile& file = millionPointFile();
    qsizetype bytes = 0;
    for (auto _ : state) {
        if (!dropFromPageCache(state, file.path))
            return;
        const QByteArray all = readInPieces(file.path);
        if (all.isEmpty()) {
            state.SkipWithError("cannot read");
            return;
        }
        benchmark::DoNotOptimize(all.data());
        bytes = all.size();
    }
    state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(BM_ReadFileBytes)->Unit(benchmark::kMillisecond);

void BM_OpenGraphFile(benchmark::State& state)
{
    const MillionPointFile& file = millionPointFile();
    if (file.error) {
        state.SkipWithError("not written");
        return;
    }
    for (auto _ : state) {
        if (!dropFromPageCache(state, file.path))
            return;
        const GraphFileRead read = readGraphFile(file.path);
        if (!read.chart || read.chart->series.points() != kMaxChartPoints) {
            state.SkipWithError("not read");
            return;
        }
        benchmark::DoNotOptimize(read.chart->series.x.data());
    }
    state.SetBytesProcessed(state.iterations() * QFileInfo(file.path).size());
}
BENCHMARK(BM_OpenGraphFile)->Unit(benchmark::kMillisecond);

} // namespace
