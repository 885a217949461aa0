#pragma once

#include "files/FileFilters.h"
#include "core/FileWriting.h"
#include "graphmodel/ChartModel.h"
#include "logger/DataSets.h"

#include "core/SystemFormats.h"

#include <QString>

#include <limits>
#include <optional>

// The files the command line reads series from and writes them to, through the readers
// and writers the window program uses.

// The kind a name's extension selects for writing a series: GraphFile, TabText, CommaText
// (IsoCsv when standard) or JsonLines; None for any other.
FileBranch seriesBranch(const QString& path, bool standard);

// Writes the chart's series: a graph file, one table line per point, or the standard CSV
// or JSON Lines with dataSet in each reading. The error text, or nothing.
std::optional<QString> writeSeries(const ChartModel& chart, const QString& path, const SystemFormats& formats,
    bool standard, const QString& dataSet);

// Whether the file at path reads back, through readSeries, as the series written: every
// point, its time to the millisecond and its level to the tenth of a decibel (now gives a
// two-digit year its century, as for readSeries). The error text, or nothing.
std::optional<QString> checkReadsBack(
    const GraphSeries& written, const QString& path, DateTime now, const SystemFormats& formats);

// The kind of series file bytes hold, as its extension: a run's journal, else as
// contentExtension sees them. For "-", standard input.
QString inputExtension(QByteArrayView bytes);
// More than the largest series file: a table of a million readings.
constexpr qint64 kMaxStandardInput = qint64(256) << 20;

// Writes the chart's series into sink (a file, or standard output) as the kind branch
// names. The error text of a chart too large for a graph file, or nothing.
std::optional<QString> writeSeriesTo(ByteSink& sink, const ChartModel& chart, FileBranch branch,
    const SystemFormats& formats, const QString& dataSet);

struct SetsRead {
    std::optional<DataSetStore> store; // empty when error holds why
    QString error;
};
// The data sets of a collection file, decoded as the window program opens one.
SetsRead readDataSets(const QString& path, DateTime now);

struct SeriesRead {
    std::optional<ChartModel> chart; // empty when error holds why
    QString error;
    bool usage = false; // the arguments do not fit the file (a set number out of range, say)
    QString note{};     // what the reading left out, for stderr; empty when nothing
    bool tooLong = false; // a table of more rows than asked for, refused at the row after them
};
// A graph file (.ghf), data set `set` (counted from 1) of a collection file (.rec), a table
// file (.txt with tabs, .csv with commas) read as the table window opens it and turned into
// a graph as it does, the standard CSV (known by its header line) or JSON Lines (.jsonl),
// or the journal of an online run (.journal). A table is read row by row into the series,
// and one of more than maxTableRows rows is refused at the row after them, with error
// kChartTooLargeError: no other kind holds more points than a graph file.
constexpr int kNoRowLimit = std::numeric_limits<int>::max();
SeriesRead readSeries(const QString& path, std::optional<int> set, DateTime now, const SystemFormats& formats,
    int maxTableRows = kNoRowLimit);
