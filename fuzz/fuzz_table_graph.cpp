// A table window's rows from arbitrary file content made into a graph, as the table-to-graph
// command does: the span from the first and the last row, the prepared chart, the rows
// converted into its points and the summary of the info panel. Every point converted holds
// what its cells say, every other point stays as prepared, and no level is infinite. The
// same bytes read straight into a series, with or without a most of rows, give the same.
#include "files/ProgressSink.h"
#include "files/TextExports.h"
#include "files/TableValues.h"
#include "graphmodel/ChartPreparation.h"
#include "graphmodel/GraphStatistics.h"

#include <QBuffer>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

bool same(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    static const SystemFormats german = SystemFormats::fromLocale(QLocale(QLocale::German, QLocale::Germany));
    static const SystemFormats english = SystemFormats::fromLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    // The first byte chooses the separator and the conventions, the second the current year.
    const SystemFormats& formats = data[0] & 1 ? english : german;
    const char separator = data[0] & 2 ? ',' : '\t';
    const int year = 1950 + data[1];

    QByteArray file(reinterpret_cast<const char*>(data + 2), qsizetype(size - 2));
    QBuffer buffer(&file);
    buffer.open(QIODevice::ReadOnly);
    TableStore table = TableStore::listTable();
    NoProgress progress;
    const TableReadEnd stored = readTableText(buffer, separator, table, progress);

    // Straight into a series; bits 2 to 7 of the first byte choose a most of rows, or none.
    const int maxRows = data[0] >> 2 ? (data[0] >> 2) - 1 : std::numeric_limits<int>::max();
    QBuffer again(&file);
    again.open(QIODevice::ReadOnly);
    const TableSeriesRead streamed = readTableSeries(again, separator, formats, year, maxRows);
    const bool past = stored.rows > maxRows;
    if (past != (streamed.end.stop == TableReadStop::TooManyRows) || streamed.end.rows != std::min(stored.rows, maxRows)
        || streamed.series.points() != streamed.end.rows)
        std::abort();
    if (!past
        && (streamed.end.stop != stored.stop || streamed.end.line != stored.line || streamed.end.skipped != stored.skipped
            || streamed.firstCellEmpty != table.cell(1, 1).isEmpty()))
        std::abort();
    for (int row = 1; row <= streamed.end.rows; ++row) {
        const std::optional<DateTime> x = parseTableDateTime(tableDateTimeText(table, row), formats, year);
        const std::optional<float> y = x ? parseTableLevel(table.cell(row, 3), formats) : std::nullopt;
        const std::size_t i = std::size_t(row - 1);
        if (!same(streamed.series.x[i], x.value_or(0.0)) || streamed.series.y[i] != y.value_or(float(kNoDataValue)))
            std::abort();
    }

    if (table.cell(1, 1).isEmpty())
        return 0; // the command says so and makes no graph

    // A point for each row of the grid, as the command makes them.
    const int points = table.rowCount() - 1;
    if (points < 1)
        std::abort();
    const TableXRange span = tableXRange(table, points, formats, year);
    if (!past && streamed.badText != span.badText)
        std::abort();
    if (!past && !span.badText && (!same(streamed.first, span.first) || !same(streamed.last, span.last)))
        std::abort();
    if (span.badText)
        return 0;

    ChartModel chart;
    PrepareChart(chart, std::nullopt, 130.0f, 30.0f, span.last, span.first, points);
    GraphSeries& series = chart.series;
    if (series.points() != points)
        std::abort();
    const LoopEnd end = tableToSeries([&table]() -> const TableCells* { return &table; },
        [&series]() -> GraphSeries* { return &series; }, points, formats, year, progress);
    if (end.cancelled || end.sourceGone || end.done > points)
        std::abort();

    int converted = 0;
    for (int row = 1; row <= points; ++row) {
        const std::size_t i = std::size_t(row - 1);
        const std::optional<DateTime> x = parseTableDateTime(tableDateTimeText(table, row), formats, year);
        const std::optional<float> y = x ? parseTableLevel(table.cell(row, 3), formats) : std::nullopt;
        if (!same(series.x[i], x.value_or(0.0)))
            std::abort();
        if (y) {
            ++converted;
            if (series.y[i] != *y || !std::isfinite(series.y[i]))
                std::abort();
        } else if (series.hasData(int(i))) {
            std::abort();
        }
    }
    if (converted != end.done)
        std::abort();

    const std::optional<GraphSummary> summary = summarizeGraph(series);
    if (!summary || summary->points != points)
        std::abort();
    if (summary->levels.average && !std::isfinite(*summary->levels.average))
        std::abort();
    return 0;
}
