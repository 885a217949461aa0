// Storing and loading the state block of a 100,000-point chart, as saving and opening a
// graph file does, and opening a graph file of a million points against reading its bytes,
// each from the disk: the file is dropped from the page cache before every iteration.
#include "graphmodel/RandomChart.h"

#include "graphmodel/GraphFile.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>

#include <fcntl.h>
#include <unistd.h>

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

namespace {

// Opening a graph file of a million points, set against reading its bytes.
class MillionPointFile {
public:
    MillionPointFile()
    {
        ChartModel chart = RandomChart(11).make(0, 10);
        chart.series.x.resize(kMaxChartPoints);
        chart.series.y.resize(kMaxChartPoints);
        for (std::size_t i = 0; i < chart.series.x.size(); ++i) {
            chart.series.x[i] = 46000.5 + double(i) * 0.2 * kOneSecond;
            chart.series.y[i] = 40.0f + float(i % 700) / 10.0f;
        }
        path = dir.filePath("million.ghf");
        error = WriteGraphFile(chart, path);
    }

    QTemporaryDir dir;
    QString path;
    std::optional<QString> error;
};

const MillionPointFile& millionPointFile()
{
    static const MillionPointFile file;
    return file;
}

// Outside the timing: the file written to the disk and its pages dropped from the cache,
// so that the next read of it comes from the disk, as a file opened some time after it was
// written does.
bool dropFromPageCache(benchmark::State& state, const QString& path)
{
    state.PauseTiming();
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    const bool dropped = fd >= 0 && ::fdatasync(fd) == 0 && ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED) == 0;
    if (fd >= 0)
        ::close(fd);
    state.ResumeTiming();
    if (!dropped)
        state.SkipWithError("cannot drop the file from the page cache");
    return dropped;
}

void BM_ReadFileBytes(benchmark::State& state)
{
    const MillionPointFile& file = millionPointFile();
    qsizetype bytes = 0;
    for (auto _ : state) {
        if (!dropFromPageCache(state, file.path))
            return;
        QFile f(file.path);
        if (!f.open(QIODevice::ReadOnly)) {
            state.SkipWithError("cannot open");
            return;
        }
        // In pieces as the series is read: one read of the whole file took more than twice
        // as long from the disk.
        constexpr qint64 kPiece = 128 * 1024;
        QByteArray all(f.size(), Qt::Uninitialized);
        for (qint64 at = 0, n = 0; at < all.size(); at += n) {
            n = f.read(all.data() + at, std::min(kPiece, all.size() - at));
            if (n <= 0) {
                state.SkipWithError("cannot read");
                return;
            }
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
