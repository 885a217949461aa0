// A million lines: a text file read into a table window, and a graph exported as text,
// each through the command (progress window, table window or graph window included) and
// as the bare loop.
#include "files/FakeFileDialogs.h"
#include "graph/FakeGraphHost.h"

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

namespace {

constexpr int kLines = 1'000'000;

class BenchHost : public FilesHost {
public:
    QTemporaryDir dir;
    QMdiArea area;
    FakeGraphHost graph;
    FakeFileDialogs dialogs;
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

GraphSeries millionPoints()
{
    GraphSeries s;
    s.reset(kLines);
    for (int i = 0; i < kLines; ++i) {
        s.x[std::size_t(i)] = 46000.25 + i * 0.1 * kOneSecond;
        s.y[std::size_t(i)] = 40.0f + float(i % 700) / 10.0f;
    }
    return s;
}

// The export of a million-point graph, written once for the reading benchmarks.
const QString& millionLineFile()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString p = dir.filePath("million.txt");
        const GraphSeries s = millionPoints();
        AtomicFile file(p);
        file.open();
        NoProgress progress;
        exportGraphText([&] { return &s; }, {1, kLines}, '\t', kGermanFullYear, progress, file);
        file.commit();
        return p;
    }();
    return path;
}

void OpenTextTableWindow(benchmark::State& state)
{
    const QString path = millionLineFile();
    BenchHost host;
    for (auto _ : state) {
        TfrmList* window = host.files.OpenTextTable(path, '\t');
        benchmark::DoNotOptimize(window->table().rowCount());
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

} // namespace
