#pragma once

#include "IsoTable.h"

#include "graph/ChartModel.h"

#include <QIODevice>
#include <QString>

#include <optional>

#include <span>
#include <vector>

// A series as the readings of the standard exports, and back.

// The readings of the points that hold data, each with its weighting, all of dataSet.
std::vector<IsoReading> isoReadings(const GraphSeries& series, const QString& dataSet);

// Puts readings into points 0 to n - 1 of a series prepared with n points, with the
// weighting spans they carry; a weighting text other than the program's own is unknown.
void putIsoReadings(GraphSeries& series, std::span<const IsoReading> readings);

struct IsoFileRead {
    std::vector<IsoReading> readings; // empty when error holds why
    QString error;
};
// The readings of a standard file, at most a chart's worth, times into zone; the message
// for the user when it does not read or holds no reading.
IsoFileRead readIsoFile(QIODevice& file, const QString& path, const QTimeZone& zone);
