#pragma once

#include "ChartModel.h"

#include <array>
#include <optional>

// The numbers of the info panel and of the cursor panel, as pure functions of a series.
// Points that hold the no-data value take no part in maximum, minimum and average; where
// no point holds data the results are empty and the fields stay empty.

struct LevelPoint {
    float level = 0.0f;
    DateTime time = 0.0;
    int index = 0;

    friend bool operator==(const LevelPoint&, const LevelPoint&) = default;
};

struct LevelStatistics {
    std::optional<LevelPoint> maximum; // of equal extremes, the first one
    std::optional<LevelPoint> minimum;
    std::optional<double> average;
};

// Over the points first..last, both included; the range is clipped to the series.
LevelStatistics levelStatistics(const GraphSeries& series, int first, int last);

// The points between cursor A and cursor B, both included, whichever lies further right.
struct PointRange {
    int first = 0;
    int last = 0;

    friend bool operator==(const PointRange&, const PointRange&) = default;
};
PointRange cursorRange(int cursorA, int cursorB);

// Over cursorRange(cursorA, cursorB). A cursor past the series stands on its last point,
// as the cursor fields show it.
LevelStatistics cursorStatistics(const GraphSeries& series, int cursorA, int cursorB);

// What RefreshGraphSummary shows in the info panel.
struct GraphSummary {
    DateTime startTime = 0.0;
    // Seconds between two readings: the series' nominal spacing (AcousticFigures.h), so a
    // gap leaves it as it was; 0 with fewer than two readings.
    double samplingRate = 0.0;
    int points = 0;
    LevelStatistics levels;
};

// Empty for a series without points.
std::optional<GraphSummary> summarizeGraph(const GraphSeries& series);

// The slider thumbs for a newly bound series: N div 3 and 2N div 3, never past the last
// point.
struct SliderThumbs {
    int first = 0;
    int second = 0;

    friend bool operator==(const SliderThumbs&, const SliderThumbs&) = default;
};
SliderThumbs initialThumbs(int points);

// The point holding a reading whose x is nearest to x, the first of equally near ones; -1
// in a series without readings. A dragged cursor line lands on it.
int nearestPoint(const GraphSeries& series, DateTime x);
// A tenth of the points whose x lies within [lo, hi], at least one: how far Page Up and
// Page Down move a cursor in the view shown.
int pageStep(const GraphSeries& series, double lo, double hi);

// The rate list of the live graph window, in seconds.
inline constexpr std::array<double, 9> kRateEntries{0.1, 0.2, 0.5, 1.0, 2.0, 5.0, 10.0, 20.0, 30.0};

// The entry of kRateEntries that shows a rate; empty from 30.5 s on, where the selection
// stays as it is.
std::optional<int> rateEntryIndex(double rate);
