// A full redraw of the chart view (the replot every cursor move and live reading causes)
// for a live graph's 2,000 points, a long logger series and a million points.
#include "graph/ChartPreparation.h"
#include "graph/ChartView.h"
#include "graph/GraphTexts.h"

#include <benchmark/benchmark.h>


#include <cmath>

namespace {

SystemFormats benchFormats()
{
    SystemFormats f;
    f.shortDateFormat = QStringLiteral("dd.MM.yyyy");
    f.longTimeFormat = QStringLiteral("HH:mm:ss");
    return f;
}

// A level that wanders like a real measurement, with a stretch of missing readings.
void fill(ChartModel& model, int n)
{
    constexpr DateTime start = 45'000.5;
    PrepareChart(model, std::nullopt, 130.0f, 30.0f, start + n * 0.2 * kOneSecond, start, n);
    for (int i = 0; i < n; ++i) {
        model.series.x[std::size_t(i)] = start + i * 0.2 * kOneSecond;
        const bool missing = i > n / 2 && i < n / 2 + n / 50;
        model.series.y[std::size_t(i)] = missing ? float(kNoDataValue)
                                                 : float(70.0 + 15.0 * std::sin(i * 0.01) + 5.0 * std::sin(i * 0.37));
    }
}

void BM_Redraw(benchmark::State& state)
{
    ChartModel model;
    fill(model, int(state.range(0)));
    ChartView view(model, benchFormats());
    view.resize(1250, 450);
    view.show();
    view.reloadSeries();
    placeCursorLines(model, int(state.range(0) / 3), int(2 * state.range(0) / 3), benchFormats());
    view.redraw();
    QCoreApplication::processEvents();
    for (auto _ : state)
        view.redraw();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Redraw)->Arg(2'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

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
