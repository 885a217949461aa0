// Opening a million-point graph file into the main window as the open command does (a file
// named to the program or dropped on it), from the command to its graph window shown with
// the chart drawn, the file read from the disk. The reference does the same work the
// simplest way: the file's bytes read from the disk and the same points drawn in a bare
// QCustomPlot window of the chart's size, unsmoothed as the chart draws them.
#include "GraphFileOnDisk.h"

#include "app/SimulatedSystem.h"
#include "graph/TfrmGraph.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <qcustomplot.h>

#include <memory>

namespace {

// Notes the paints of any QCustomPlot that holds the million points.
class MillionPointPaints : public QObject {
public:
    MillionPointPaints() { qApp->installEventFilter(this); }
    ~MillionPointPaints() override { qApp->removeEventFilter(this); }

    bool painted = false;
    QSize plotSize;

    // Runs show, then the event loop until a plot of the million points has painted itself.
    template <typename Show>
    bool drawn(Show show)
    {
        painted = false;
        show();
        for (int i = 0; i < 10000 && !painted; ++i)
            QCoreApplication::processEvents();
        return painted;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            if (auto* plot = qobject_cast<QCustomPlot*>(watched))
                for (int g = 0; g < plot->graphCount(); ++g)
                    if (plot->graph(g)->dataCount() == kMaxChartPoints) {
                        painted = true;
                        plotSize = plot->size();
                    }
        return false;
    }
};

// The main window, shown, that the file is opened into.
struct ShownMainWindow {
    SimulatedSystem system;
    TfrmMain window{system.deps()};

    ShownMainWindow()
    {
        window.resize(1200, 800);
        window.show();
        QCoreApplication::processEvents();
    }
    void closeGraphWindows()
    {
        for (QMdiSubWindow* sub : window.findChild<QMdiArea*>()->subWindowList())
            if (qobject_cast<TfrmGraph*>(sub->widget()))
                delete sub;
        QCoreApplication::processEvents();
    }
};

// The size a graph window's chart gets in the main window, found by opening the file once.
QSize chartSize()
{
    static const QSize size = [] {
        ShownMainWindow main;
        MillionPointPaints paints;
        paints.drawn([&] { main.window.OpenFiles({millionPointFile().path}); });
        return paints.plotSize;
    }();
    return size;
}

void BM_OpenGraphFileIntoWindow(benchmark::State& state)
{
    const MillionPointFile& file = millionPointFile();
    if (file.error) {
        state.SkipWithError("not written");
        return;
    }
    ShownMainWindow main;
    MillionPointPaints paints;
    for (auto _ : state) {
        if (!dropFromPageCache(state, file.path))
            return;
        if (!paints.drawn([&] { main.window.OpenFiles({file.path}); })) {
            state.SkipWithError("no chart drawn");
            return;
        }
        state.PauseTiming();
        main.closeGraphWindows();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenGraphFileIntoWindow)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ReadBytesIntoBarePlot(benchmark::State& state)
{
    const MillionPointFile& file = millionPointFile();
    const QSize size = chartSize();
    if (file.error || !size.isValid()) {
        state.SkipWithError("no chart to match");
        return;
    }
    MillionPointPaints paints;
    QByteArray bytes;
    std::unique_ptr<QCustomPlot> plot;
    for (auto _ : state) {
        if (!dropFromPageCache(state, file.path))
            return;
        const bool shown = paints.drawn([&] {
            bytes = readInPieces(file.path);
            plot = std::make_unique<QCustomPlot>();
            plot->resize(size);
            QVector<QCPGraphData> data(kMaxChartPoints);
            for (int i = 0; i < kMaxChartPoints; ++i)
                data[i] = QCPGraphData(file.series.x[std::size_t(i)], file.series.y[std::size_t(i)]);
            QCPGraph* graph = plot->addGraph();
            graph->setAntialiased(false);
            graph->data()->set(data, true);
            plot->rescaleAxes();
            plot->show();
            plot->replot();
        });
        if (bytes.isEmpty() || !shown) {
            state.SkipWithError("not read or not drawn");
            return;
        }
        state.PauseTiming();
        plot.reset();
        bytes.clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ReadBytesIntoBarePlot)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
