#pragma once

// A run during which metersim's keys "CF" were pressed: its readings turn from A FAST to
// C SLOW, and its graph file keeps both and where the change came.
#include "graphmodel/GraphFile.h"
#include "graphmodel/Weighting.h"

#include <gtest/gtest.h>

#include <optional>

struct KeyedRun {
    GraphSeries series;
    int slowFrom = 0; // the first C SLOW reading
};

// The run of `points` readings in graphFile whose keys were pressed after `pressedAfter` of
// them; empty, with the test failed, when the file holds no such run.
inline std::optional<KeyedRun> readKeyedRun(const QString& graphFile, int points, int pressedAfter)
{
    GraphFileRead read = readGraphFile(graphFile);
    if (!read.chart) {
        ADD_FAILURE() << read.error.toStdString();
        return std::nullopt;
    }
    KeyedRun run{std::move(read.chart->series)};
    const std::vector<WeightingSpan> changes = weightingChanges(run.series);
    if (run.series.points() != points || changes.size() != 2) {
        ADD_FAILURE() << run.series.points() << " readings of " << changes.size() << " weightings, not " << points
                      << " of 2";
        return std::nullopt;
    }
    EXPECT_EQ(changes[0], (WeightingSpan{0, {FrequencyWeighting::A, TimeWeighting::Fast}}));
    EXPECT_EQ(changes[1].weighting, (Weighting{FrequencyWeighting::C, TimeWeighting::Slow}));
    run.slowFrom = changes[1].first;
    EXPECT_GE(run.slowFrom, pressedAfter);
    EXPECT_LT(run.slowFrom, points);
    return run;
}
