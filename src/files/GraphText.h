#pragma once

#include "graph/ChartModel.h"

#include "core/SystemFormats.h"

#include <QString>

#include <array>

// A point as a line of text: the date in the short date format, the time as
// hh:mm:ss.<milliseconds without leading zeros>, the level with one decimal.
QString graphTextLine(DateTime x, float y, const SystemFormats& formats, QChar separator);

// What the graph window's summary fields show, in the order the clipboard lists them.
struct GraphSummaryTexts {
    QString startTime, rate, points, average;
    QString max, maxTime, min, minTime;
    QString cursorA, cursorATime, cursorB, cursorBTime;
    QString maxAB, maxABTime, minAB, minABTime, averageAB;
};

// Eleven labelled summary lines, then one tab-separated line per point up to the first
// point that was never filled (x exactly 0); every line ends in a line feed.
QString graphClipboardText(const GraphSummaryTexts& summary, const GraphSeries& series, const SystemFormats& formats);
