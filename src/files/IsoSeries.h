#pragma once

#include "IsoTable.h"

#include "graph/ChartModel.h"

#include <QString>

#include <span>
#include <vector>

// A series as the readings of the standard exports, and back.

// The readings of the points that hold data, each with its weighting, all of dataSet.
std::vector<IsoReading> isoReadings(const GraphSeries& series, const QString& dataSet);

// Puts readings into points 0 to n - 1 of a series prepared with n points, with the
// weighting spans they carry; a weighting text other than the program's own is unknown.
void putIsoReadings(GraphSeries& series, std::span<const IsoReading> readings);
