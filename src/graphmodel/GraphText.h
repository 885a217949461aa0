#pragma once

#include "graphmodel/ChartModel.h"

#include "core/SystemFormats.h"

#include <QString>

// A point as a line of text: the date in the short date format, the time as
// hh:mm:ss.mmm, the level with one decimal. No line end.
QString graphTextLine(DateTime x, float y, const SystemFormats& formats, QChar separator);

// The decimal separator of the numbers in a file with this field separator: a point where
// the system's decimal comma would split the field.
QChar fileDecimalSeparator(QChar separator, const SystemFormats& formats);

// Writes graph text lines one after the other. A series runs through few days, so the
// date text of the last day is kept.
class GraphTextWriter {
public:
    GraphTextWriter(const SystemFormats& formats, QChar separator);

    // Appends the line of a point and gives true; a point that was never filled (x exactly
    // 0) or whose x is no date of the years 1 to 9999 gives false and appends nothing.
    bool append(QString& out, DateTime x, float y);

private:
    const SystemFormats& m_formats;
    QChar m_separator;
    QChar m_decimal;
    qint64 m_day = 0;
    QString m_dateText;
};

// What the graph window's summary fields show, in the order the clipboard lists them.
struct GraphSummaryTexts {
    QString startTime, rate, points, average;
    QString max, maxTime, min, minTime;
    QString cursorA, cursorATime, cursorB, cursorBTime;
    QString maxAB, maxABTime, minAB, minABTime, averageAB;
};

// Eleven labelled summary lines, then one tab-separated line per point, leaving out the
// points that were never filled; every line ends in a line feed.
QString graphClipboardText(const GraphSummaryTexts& summary, const GraphSeries& series, const SystemFormats& formats);
