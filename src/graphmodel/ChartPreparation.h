#pragma once

#include "ChartModel.h"

#include <optional>

// Readying a chart for a new series. The chart always has one subset, so the subsets
// argument of the callers has no place here.

// The level axis of every chart of readings, in dB.
constexpr float kLevelAxisTop = 130.0f;
constexpr float kLevelAxisBottom = 30.0f;

// The data half: no-data value, points points without readings, y range fixed to
// [yMin, yMax], x range fixed to [xStart, xEnd] when xStart is not 0, else left free.
void PrepareChartData(ChartModel& model, float yMax, float yMin, DateTime xEnd, DateTime xStart, int points);

// The look every chart gets when there is no template.
void applyBuiltInLook(ChartLook& look);

// The template's look when one could be read (its data, annotations and cursor lines never
// come along), else the built-in look; then the data half. The chart keeps its own
// annotations and cursor lines.
void PrepareChart(ChartModel& model, const std::optional<ChartLook>& templateLook, float yMax, float yMin,
    DateTime xEnd, DateTime xStart, int points);

// A chart as the window program prepares one for data, with the built-in look.
ChartModel preparedChart(int points, DateTime start, DateTime end);
