// The acoustic figures when a cursor moves, for a live graph's 2,000 points, a long logger
// series and a million points: the figures alone, the whole cursor move of a graph window
// with and without its acoustics panel, the index a series change costs once, and the
// plain computation without an index.
#include "graph/FakeGraphHost.h"

#include "graphmodel/AcousticFigures.h"
#include "graphmodel/ChartPreparation.h"
#include "graph/TwoThumbSlider.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QToolButton>

#include <cmath>

namespace {

constexpr DateTime kStart = 45'000.5;

// Meter readings (0.1 dB steps) that wander, with a stretch of missing readings.
void fill(ChartModel& model, int n)
{
    PrepareChart(model, std::nullopt, 130.0f, 30.0f, kStart + n * 0.2 * kOneSecond, kStart, n);
    for (int i = 0; i < n; ++i) {
        model.series.x[std::size_t(i)] = kStart + i * 0.2 * kOneSecond;
        const bool missing = i > n / 2 && i < n / 2 + n / 50;
        const double level = 70.0 + 15.0 * std::sin(i * 0.01) + 5.0 * std::sin(i * 0.37);
        model.series.y[std::size_t(i)] = missing ? float(kNoDataValue) : float(std::round(level * 10.0) / 10.0);
    }
}

// What the panel asks on a cursor move: the series and the span between the cursors.
void BM_FiguresOnCursorMove(benchmark::State& state)
{
    ChartModel model;
    const int n = int(state.range(0));
    fill(model, n);
    const AcousticIndex index(model.series);
    int step = 0;
    for (auto _ : state) {
        const int a = n / 3 + (step++ % 2) * (n / 100);
        benchmark::DoNotOptimize(index.figures(0, n - 1, 85.0f));
        benchmark::DoNotOptimize(index.figures(a, 2 * n / 3, 85.0f));
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_FiguresOnCursorMove)->Arg(2'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

// A thumb moved in a graph window: cursor fields, statistics, chart redraw, and with
// range(1) the acoustics panel.
void BM_WindowCursorMove(benchmark::State& state)
{
    FakeGraphHost host;
    TfrmGraph window(GraphRole::File, host);
    const int n = int(state.range(0));
    fill(window.chart(), n);
    window.resize(1275, 709);
    window.show();
    window.RefreshGraphSummary();
    if (state.range(1) != 0)
        window.toolButton(QStringLiteral("tbtnAcoustics"))->click();
    QCoreApplication::processEvents();
    int step = 0;
    for (auto _ : state)
        window.slider()->setValue1(n / 3 + (step++ % 2) * (n / 100));
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_WindowCursorMove)
    ->ArgsProduct({{2'000, 100'000, 1'000'000}, {0, 1}})
    ->ArgNames({"points", "panel"})
    ->Unit(benchmark::kMillisecond);

// Once per series change (a download, an opened file, a run's end), when the panel shows.
void BM_BuildIndex(benchmark::State& state)
{
    ChartModel model;
    fill(model, int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(AcousticIndex(model.series));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_BuildIndex)->Arg(2'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

// One span without an index, as a single question (a command line's stats) asks it.
void BM_PlainFigures(benchmark::State& state)
{
    ChartModel model;
    const int n = int(state.range(0));
    fill(model, n);
    for (auto _ : state)
        benchmark::DoNotOptimize(acousticFigures(model.series, 0, n - 1, 85.0f));
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_PlainFigures)->Arg(2'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

} // namespace
