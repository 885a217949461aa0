#pragma once

#include "graphmodel/ChartModel.h"

#include <optional>

// When the live graph's chart is readied: as its window is made, or by its "Clear" button.
enum class LiveChartStep { Created, Cleared };

// The live graph's chart, in the template's look or the built-in one: the level axis fixed,
// the time axis fixed from now and empty points for the step. A new window has room for the
// set-up's default count of readings at rate and draws a line only; a clear leaves the look
// as the template or the built-in one gives it.
void prepareLiveChart(ChartModel& chart, const std::optional<ChartLook>& templateLook, LiveChartStep step,
    DateTime now, float rate);
