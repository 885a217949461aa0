#pragma once

#include "ChartModel.h"
#include "core/SystemFormats.h"

#include <QString>

// The texts the graph window writes into its chart: cursor line labels, the data-point
// marker, the position readout.

// A time alone, in the long time format.
QString formatTime(DateTime value, const SystemFormats& formats);

// "|t" + time + line feed + level + "dB".
QString cursorLineLabel(DateTime x, float level, const SystemFormats& formats);

// Cursor lines 0 (A) and 1 (B) at the x of their points, with their labels; a point
// without a reading gives its time alone. Indices are clipped to the series; a series
// without points leaves the lines as they are.
void placeCursorLines(ChartModel& model, int cursorA, int cursorB, const SystemFormats& formats);

// Slot 2 becomes a yellow cross at the point, with time + carriage return + level + " dB".
void setDataPointMarker(ChartModel& model, int point, const SystemFormats& formats);

// Level + "dB@" + time, e.g. "85,3dB@14:03:22".
QString positionReadout(DateTime x, double y, const SystemFormats& formats);
