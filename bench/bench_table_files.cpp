// A million lines: a text file read into a table window, and a graph exported as text,
// each through the command (progress window, table window or graph window included) and
// as the bare loop. A table turned into a series as kslm reads one, a million and ten
// million lines, set against the simplest reader of the same lines; and a table longer
// than a graph holds, refused.
#include "files/FakeFileDialogs.h"
#include "graph/FakeGraphHost.h"

#include "MemoryUse.h"

#include "cli/SeriesFiles.h"

#include "files/FileCommands.h"
#include "files/ProgressSink.h"
#include "files/TextExports.h"
#include "files/TfrmList.h"
#include "graph/TfrmGraph.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QMdiArea>
#include <QTemporaryDir>

#include <charconv>
#include <map>

namespace {

// Each benchmark handles this many lines per pass and reports them through SetItemsProcessed, so
// the items per second of a command and of its bare loop can be set side by side.
constexpr int kLines = 1'000'000;

class BenchHost : public FilesHost {
public:
    QTemporaryDir dir;
    QMdiArea area;
    FakeGraphHost graph;
    FakeFileDialogs dialogs;
    // Stands after dialogs because members are built in declaration order and this one is handed
    // dialogs; it is also the first to be destroyed, while the area and the folder still exist.
    FileCommands files{*this, dialogs};

    BenchHost()
    {
        graph.area = &area;
        area.resize(1200, 800);
        area.show();
    }
    GraphHost& graphHost() override { return graph; }
    QWidget* dialogParent() override { return &area; }
    QString startFolder(FileKind) const override { return dir.path(); }
    void fileOpened(const QString&) override {}
    void fileSaved(const QString&) override {}
    DateTime now() const override { return 46000.0; }
    std::optional<QString> openGraphFile(const QString&) override { return std::nullopt; }
    void ensureDataSetWindow() override {}
    std::optional<QString> showCollection(const QByteArray&) override { return std::nullopt; }
    std::optional<QByteArray> shownCollection() const override { return std::nullopt; }
};

GraphSeries pointsOf(int n)
{
    GraphSeries s;
    s.reset(n);
    for (int i = 0; i < n; ++i) {
        s.x[std::size_t(i)] = 46000.25 + i * 0.1 * kOneSecond;
        s.y[std::size_t(i)] = 40.0f + float(i % 700) / 10.0f;
    }
    return s;
}

GraphSeries millionPoints()
{
    return pointsOf(kLines);
}

// The export of a graph of n points, written once for the reading benchmarks.
QString tableFile(int lines)
{
    static QTemporaryDir dir;
    static std::map<int, QString> paths;
    QString& path = paths[lines];
    if (path.isEmpty()) {
        path = dir.filePath(QStringLiteral("table-%1.txt").arg(lines));
        const GraphSeries s = pointsOf(lines);
        AtomicFile file(path);
        file.open();
        NoProgress progress;
        exportGraphText([&] { return &s; }, {1, lines}, '\t', kGermanFullYear, progress, file);
        file.commit();
    }
    return path;
}

QString millionLineFile()
{
    return tableFile(kLines);
}

void OpenTextTableWindow(benchmark::State& state)
{
    // Fetched before the loop, because the first call generates the file and that must not be
    // timed.
    const QString path = millionLineFile();
    BenchHost host;
    for (auto _ : state) {
        TfrmList* window = host.files.OpenTextTable(path, '\t');
        benchmark::DoNotOptimize(window->table().rowCount());
        // Each pass opens a new window, so the old one is deleted to keep them from piling up in
        // the area, with the clock stopped.
        state.PauseTiming();
        delete window->outerWindow();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(OpenTextTableWindow)->Unit(benchmark::kMillisecond)->Iterations(3);

void ReadTableLoop(benchmark::State& state)
{
    const QString path = millionLineFile();
    for (auto _ : state) {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        // A new table for each pass, so no rows carry over; its destruction falls inside the timed
        // loop.
        TableStore table = TableStore::listTable();
        NoProgress progress;
        benchmark::DoNotOptimize(readTableText(file, '\t', table, progress));
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(ReadTableLoop)->Unit(benchmark::kMillisecond)->Iterations(3);

void ExportGraphCommand(benchmark::State& state)
{
    BenchHost host;
    auto* window = new TfrmGraph(GraphRole::File, host.graph);
    // Filled and shown before the loop, which leaves only the export to be timed.
    window->chart().series = millionPoints();
    window->show();
    window->refreshChart();
    const QString path = host.dir.filePath("export.txt");
    for (auto _ : state)
        benchmark::DoNotOptimize(host.files.ExportGraphText(*window, path, '\t'));
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(ExportGraphCommand)->Unit(benchmark::kMillisecond)->Iterations(3);

void ExportGraphLoop(benchmark::State& state)
{
    const GraphSeries s = millionPoints();
    QTemporaryDir dir;
    for (auto _ : state) {
        AtomicFile file(dir.filePath("export.txt"));
        file.open();
        NoProgress progress;
        exportGraphText([&] { return &s; }, {1, kLines}, '\t', kGermanFullYear, progress, file);
        benchmark::DoNotOptimize(file.commit());
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(ExportGraphLoop)->Unit(benchmark::kMillisecond)->Iterations(3);

constexpr DateTime kNow = 46000.0;

// The table read as kslm reads one for a series.
std::optional<GraphSeries> tableSeries(const QString& path)
{
    SeriesRead read = readSeries(path, std::nullopt, kNow, kGermanFullYear);
    if (!read.chart)
        return std::nullopt;
    return std::move(read.chart->series);
}

// The same lines read the simplest way: their layout known beforehand ("dd.MM.yyyy",
// tab, "hh:mm:ss.zzz", tab, the level with a decimal comma), each line cut at its places
// and its numbers read with from_chars.
GraphSeries simplestTableSeries(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    GraphSeries s;
    s.noDataValue = kNoDataValue;
    char line[256];
    const auto number = [](const char* from, const char* to) {
        int value = 0;
        std::from_chars(from, to, value);
        return value;
    };
    for (qint64 n; (n = file.readLine(line, sizeof line)) > 0;) {
        const char* l = line;
        const char* level = l + 24;
        char* end = line + n;
        while (end > level && (end[-1] == '\n' || end[-1] == '\r'))
            --end;
        *std::find(const_cast<char*>(level), end, ',') = '.';
        double y = 0;
        std::from_chars(level, end, y);
        const std::optional<DateTime> date = encodeDate(number(l + 6, l + 10), number(l + 3, l + 5), number(l, l + 2));
        const std::optional<DateTime> time
            = encodeTime(number(l + 11, l + 13), number(l + 14, l + 16), number(l + 17, l + 19), number(l + 20, l + 23));
        s.x.push_back(date && time ? *date + *time : 0.0);
        s.y.push_back(float(y));
    }
    return s;
}

// Time, and the most memory held beyond what was held before, for turning a table into a
// series; the series' own size beside it.
template <typename Read>
void measureTableRead(benchmark::State& state, const QString& path, Read read)
{
    double peakKib = 0;
    int points = 0;
    for (auto _ : state) {
        state.PauseTiming();
        resetPeakResident();
        const double before = residentKib();
        state.ResumeTiming();
        std::optional<GraphSeries> s = read(path);
        state.PauseTiming();
        peakKib = std::max(peakKib, peakResidentKib() - before);
        points = s ? s->points() : 0;
        s.reset();
        state.ResumeTiming();
    }
    state.counters["points"] = points;
    state.counters["peak_mib"] = peakKib / 1024.0;
    state.counters["series_mib"] = double(points) * (sizeof(DateTime) + sizeof(float)) / (1 << 20);
    state.SetItemsProcessed(state.iterations() * points);
}

void BM_TableToSeries(benchmark::State& state)
{
    const QString path = tableFile(int(state.range(0)));
    measureTableRead(state, path, tableSeries);
}
BENCHMARK(BM_TableToSeries)->ArgName("lines")->Arg(1'000'000)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableToSeries)->ArgName("lines")->Arg(10'000'000)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_TableToSeriesSimplest(benchmark::State& state)
{
    const QString path = tableFile(int(state.range(0)));
    const std::optional<GraphSeries> program = tableSeries(path);
    const GraphSeries simplest = simplestTableSeries(path);
    if (!program || program->x != simplest.x || program->y != simplest.y) {
        state.SkipWithError("the simplest reader gives another series");
        return;
    }
    measureTableRead(state, path, [](const QString& p) { return std::optional(simplestTableSeries(p)); });
}
BENCHMARK(BM_TableToSeriesSimplest)->ArgName("lines")->Arg(1'000'000)->Iterations(3)->Unit(benchmark::kMillisecond);

// A table of ten million lines exported as a graph file, which holds a million points.
void BM_TableTooLongForGraph(benchmark::State& state)
{
    const QString path = tableFile(10'000'000);
    for (auto _ : state) {
        const SeriesRead read = readSeries(path, std::nullopt, kNow, kGermanFullYear, kMaxChartPoints);
        if (!read.tooLong) {
            state.SkipWithError("not refused");
            return;
        }
    }
}
BENCHMARK(BM_TableTooLongForGraph)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
