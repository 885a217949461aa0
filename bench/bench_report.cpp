// The measurement report of a week of readings against the same number taken within one
// day: the time the PDF takes, and how far the resident set rose above what it held
// before, with the series already in memory. The levels stay below
// the event threshold but for a lorry every 900 readings, so both hold the same events.
#include "MemoryUse.h"

#include "graphmodel/ChartPreparation.h"
#include "report/ReportAssessment.h"
#include "report/ReportContent.h"
#include "report/ReportWriter.h"

#include <benchmark/benchmark.h>

#include <QDateTime>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

constexpr int kPoints = 864'000; // a day at 0.1 s, a week at 0.7 s

// Street noise between 41 and 59 dB, and 30 dB more while a lorry passes.
ChartModel streetSeries(DateTime start, int days)
{
    ChartModel chart;
    const DateTime step = days / double(kPoints);
    PrepareChart(chart, std::nullopt, 130.0f, 30.0f, start + kPoints * step, start, kPoints);
    for (int i = 0; i < kPoints; ++i) {
        const double scatter = double((std::uint32_t(i) * 2654435761u >> 13) % 60) / 10.0 - 3.0;
        const double level = 50.0 + 6.0 * std::sin(i / 600.0) + scatter + (i % 900 > 860 ? 30.0 : 0.0);
        chart.series.x[std::size_t(i)] = start + i * step;
        chart.series.y[std::size_t(i)] = float(std::round(level * 10.0) / 10.0);
    }
    return chart;
}

void BM_Report(benchmark::State& state)
{
    const int days = int(state.range(0));
    const DateTime midnight = toDateTime(QDateTime(QDate(2026, 5, 11), QTime(0, 0)));
    ReportSource source;
    source.chart = streetSeries(midnight, days);
    source.sourceName = QStringLiteral("bench.ghf");
    placeReportCursors(source, reportFormats(currentLanguage()));
    const QDateTime created(QDate(2026, 5, 20), QTime(12, 0), Qt::UTC);
    double peak = 0;
    // Once untimed: the first report of a process also loads fonts and sets the writer up.
    qsizetype bytes = renderReportPdf(source, QStringLiteral("bench"), created).size();
    for (auto _ : state) {
        resetPeakResident();
        const double before = residentKib();
        bytes = renderReportPdf(source, QStringLiteral("bench"), created).size();
        peak = std::max(peak, peakResidentKib() - before);
    }
    state.counters["events"] = double(reportAssessment(source.chart.series, source.assessment,
        reportFormats(currentLanguage())).events.size());
    state.counters["peak_rss_growth_kib"] = peak;
    state.counters["pdf_kib"] = double(bytes) / 1024.0;
}
BENCHMARK(BM_Report)->ArgName("days")->Arg(1)->Arg(7)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
