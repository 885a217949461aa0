// A full redraw of the chart view (the replot every live reading causes) for a live graph's
// 2,000 points, a long logger series and a million points, with the level axis fixed and
// following the data; a cursor move on a million points; and, as the reference, a bare
// QCustomPlot of the same size replotting the same million points.
#include "graphmodel/ChartPreparation.h"
#include "graph/ChartView.h"
#include "graphmodel/GraphTexts.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <cmath>
#include <limits>

namespace {

SystemFormats benchFormats()
{
    SystemFormats f;
    f.shortDateFormat = QStringLiteral("dd.MM.yyyy");
    f.longTimeFormat = QStringLiteral("HH:mm:ss");
    return f;
}

constexpr DateTime kStart = 45'000.5;
constexpr QSize kChartSize(1250, 450);

bool missing(int i, int n)
{
    return i > n / 2 && i < n / 2 + n / 50;
}

// A level that wanders like a real measurement, with a stretch of missing readings.
double level(int i)
{
    return 70.0 + 15.0 * std::sin(i * 0.01) + 5.0 * std::sin(i * 0.37);
}

void fill(ChartModel& model, int n, bool levelAxisAutomatic = false)
{
    PrepareChart(model, std::nullopt, 130.0f, 30.0f, kStart + n * 0.2 * kOneSecond, kStart, n);
    if (levelAxisAutomatic)
        model.look.yScale.control = ScaleControl::Automatic;
    for (int i = 0; i < n; ++i) {
        model.series.x[std::size_t(i)] = kStart + i * 0.2 * kOneSecond;
        model.series.y[std::size_t(i)] = missing(i, n) ? float(kNoDataValue) : float(level(i));
    }
}

void BM_Redraw(benchmark::State& state)
{
    ChartModel model;
    fill(model, int(state.range(0)), state.range(1) != 0);
    ChartView view(model, benchFormats());
    view.resize(kChartSize);
    view.show();
    view.reloadSeries();
    placeCursorLines(model, int(state.range(0) / 3), int(2 * state.range(0) / 3), benchFormats());
    view.redraw();
    QCoreApplication::processEvents();
    for (auto _ : state)
        view.redraw();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Redraw)
    ->ArgNames({"points", "y_auto"})
    ->Args({2'000, 0})
    ->Args({100'000, 0})
    ->Args({1'000'000, 0})
    ->Args({1'000'000, 1})
    ->Unit(benchmark::kMillisecond);

// The cursor lines stepped along a million points, as dragging a slider thumb does, until
// the screen shows them.
void BM_CursorMove(benchmark::State& state)
{
    const int n = int(state.range(0));
    ChartModel model;
    fill(model, n, true);
    ChartView view(model, benchFormats());
    view.resize(kChartSize);
    view.show();
    view.reloadSeries();
    view.redraw();
    QCoreApplication::processEvents();
    int step = 0;
    for (auto _ : state) {
        step = (step + 1) % 1000;
        placeCursorLines(model, n / 3 + step * (n / 3000), 2 * n / 3, benchFormats());
        view.redrawOverlay();
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_CursorMove)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

// The reference: QCustomPlot as it comes, one graph of the same points, axes fitted to them,
// drawn unsmoothed as the chart draws a series denser than its pixel columns.
void BM_BareReplot(benchmark::State& state)
{
    const int n = int(state.range(0));
    QCustomPlot plot;
    plot.resize(kChartSize);
    QVector<QCPGraphData> data(n);
    for (int i = 0; i < n; ++i)
        data[i] = QCPGraphData(kStart + i * 0.2 * kOneSecond,
            missing(i, n) ? std::numeric_limits<double>::quiet_NaN() : level(i));
    QCPGraph* graph = plot.addGraph();
    graph->setAntialiased(false);
    graph->data()->set(data, true);
    plot.rescaleAxes();
    plot.show();
    plot.replot();
    QCoreApplication::processEvents();
    for (auto _ : state)
        plot.replot();
}
BENCHMARK(BM_BareReplot)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

// Handing a changed series to the plot, as after a download or an opened file.
void BM_ReloadSeries(benchmark::State& state)
{
    ChartModel model;
    fill(model, int(state.range(0)));
    ChartView view(model, benchFormats());
    for (auto _ : state)
        view.reloadSeries();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ReloadSeries)->Arg(2'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

} // namespace
