#pragma once

#include "IsoTable.h"

#include "graphmodel/ChartModel.h"

#include <QIODevice>
#include <QString>

#include <optional>

#include <span>
#include <vector>

// A series as the readings of the standard exports, and back.

// The readings of the points that hold data, each with its weighting, all of dataSet.
std::vector<IsoReading> isoReadings(const GraphSeries& series, const QString& dataSet);
// Those readings as a whole export: the CSV with its header line, or JSON Lines.
QByteArray isoExportBytes(const GraphSeries& series, const QString& dataSet, IsoForm form, const QTimeZone& zone);

// The chart of readings as the open command shows it: the template's look (or the built-in
// one), the level axis in dB, a point a reading with the weighting it carries (a text other
// than the program's own is unknown).
void prepareIsoChart(ChartModel& chart, const std::optional<ChartLook>& templateLook, std::span<const IsoReading> readings);

struct IsoFileRead {
    std::vector<IsoReading> readings; // empty when error holds why
    QString error;
};
// The readings of a standard file, at most a chart's worth, times into zone; the message
// for the user when it does not read or holds no reading.
IsoFileRead readIsoFile(QIODevice& file, const QString& path, const QTimeZone& zone);

// A ".csv" name whose file begins with the standard CSV's header line; a system-format table
// begins with a date.
bool isStandardCsvFile(const QString& path);
