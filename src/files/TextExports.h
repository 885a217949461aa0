#pragma once

#include "core/FileWriting.h"
#include "ProgressSink.h"
#include "RangeChoice.h"
#include "TableText.h"

#include "graphmodel/ChartModel.h"

#include "core/SystemFormats.h"

#include <functional>
#include <optional>

// The loops of the table commands. Each runs while the user interface handles input, so
// it looks its source up again at every step: a graph or table window closed meanwhile
// gives nullptr there and ends the loop, a series that shrank ends it at its end.
using SeriesSource = std::function<const GraphSeries*()>;
using TableSource = std::function<const TableCells*()>;

struct LoopEnd {
    int done = 0;           // lines written, rows read or converted
    bool cancelled = false; // the progress window's cancel button
    bool sourceGone = false;
};

// One graph text line per point of the range (counted from 1); points that were never
// filled or whose time is no date are left out.
LoopEnd exportGraphText(const SeriesSource& series, ItemRange range, char separator, const SystemFormats& formats,
    ProgressSink& progress, ByteSink& file);

// One table line per row of the range (data rows counted from 1).
LoopEnd saveTableText(const TableSource& table, ItemRange range, char separator, const SystemFormats& formats,
    ProgressSink& progress, ByteSink& file);

// The capture file and its ".txt" / ".csv" siblings: the table lines of rows 1 to 99,
// whatever the grid holds.
QByteArray captureFileText(const TableCells& table, char separator, const SystemFormats& formats);
constexpr int kCaptureFileLines = 99;

struct TableReadEnd {
    int rows = 0;
    TableReadStop stop = TableReadStop::None;
    int line = 0;    // the line of the file the reading stopped at
    int skipped = 0; // lines that split their numbers (splitsNumbers), left out
};

// Rows from a text file, one per line that holds the separator, until the first line
// without it or a line longer than the limit. A line that splits its numbers is skipped and
// counted, never read as other numbers.
TableReadEnd readTableText(QIODevice& device, char separator, TableStore& store, ProgressSink& progress);

// The message of a reading that stopped early, empty for one that read the whole file or
// was cancelled.
QString tableReadStopText(const TableReadEnd& end, const QString& path);
// How many lines the reading skipped, empty for none.
QString tableSkippedText(const TableReadEnd& end, const QString& path);

// A row's date and time as the conversion reads them: columns 1 and 2, a blank between.
QString tableDateTimeText(const TableCells& table, int row);

// The x range of a table's graph: the date-times of rows 1 and n (date and time in columns
// 1 and 2). badText holds the text of the one that does not convert, the first one first.
struct TableXRange {
    DateTime first = 0;
    DateTime last = 0;
    std::optional<QString> badText;
};
TableXRange tableXRange(const TableCells& table, int rows, const SystemFormats& formats, int currentYear);

// A table file turned straight into a series, as readTableText and then tableToSeries with
// every row would: the same stops, skipped lines and points, without holding the table.
// Reading stops with TooManyRows at a row past maxRows.
struct TableSeriesRead {
    TableReadEnd end;
    GraphSeries series;         // x 0 and y the no-data value where a row does not convert
    bool firstCellEmpty = true; // no rows, or row 1's first cell is empty
    std::optional<QString> badText; // as tableXRange gives it
    DateTime first = 0;             // rows 1 and n's date-times, when both convert
    DateTime last = 0;
};
TableSeriesRead readTableSeries(
    QIODevice& device, char separator, const SystemFormats& formats, int currentYear, int maxRows);

// Turns rows 1 to n of a table (date, time, level in columns 1 to 3) into points 0 to
// n - 1 of a prepared series; a row whose date-time or level does not convert leaves
// that value as prepared.
using ChartSource = std::function<GraphSeries*()>;
LoopEnd tableToSeries(const TableSource& table, const ChartSource& chart, int rows, const SystemFormats& formats,
    int currentYear, ProgressSink& progress);
