#pragma once

// A graph file of a million points on the disk, for the benchmarks that open it, and the
// reference they are set against: its bytes read from the disk.
#include "graphmodel/RandomChart.h"

#include "graphmodel/GraphFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>

#include <fcntl.h>
#include <unistd.h>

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
        series = chart.series;
        path = dir.filePath("million.ghf");
        error = WriteGraphFile(chart, path);
    }

    QTemporaryDir dir;
    QString path;
    GraphSeries series; // as written
    std::optional<QString> error;
};

inline const MillionPointFile& millionPointFile()
{
    static const MillionPointFile file;
    return file;
}

// Outside the timing: the file written to the disk and its pages dropped from the cache,
// so that the next read of it comes from the disk, as a file opened some time after it was
// written does.
inline bool dropFromPageCache(benchmark::State& state, const QString& path)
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

// The file's bytes, read in pieces as the series is read: one read of the whole file took
// more than twice as long from the disk. Empty when it cannot be read.
inline QByteArray readInPieces(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    constexpr qint64 kPiece = 128 * 1024;
    QByteArray all(f.size(), Qt::Uninitialized);
    for (qint64 at = 0, n = 0; at < all.size(); at += n) {
        n = f.read(all.data() + at, std::min(kPiece, all.size() - at));
        if (n <= 0)
            return {};
    }
    return all;
}
