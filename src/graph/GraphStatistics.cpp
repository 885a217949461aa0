#include "GraphStatistics.h"

#include <algorithm>
#include <cmath>

LevelStatistics levelStatistics(const GraphSeries& series, int first, int last)
{
    LevelStatistics result;
    first = std::max(first, 0);
    last = std::min(last, series.points() - 1);
    double sum = 0.0;
    int count = 0;
    for (int i = first; i <= last; ++i) {
        if (!series.hasData(i))
            continue;
        const LevelPoint p{series.y[std::size_t(i)], series.x[std::size_t(i)], i};
        if (!result.maximum || p.level > result.maximum->level)
            result.maximum = p;
        if (!result.minimum || p.level < result.minimum->level)
            result.minimum = p;
        sum += p.level;
        ++count;
    }
    if (count > 0)
        result.average = sum / count;
    return result;
}

PointRange cursorRange(int cursorA, int cursorB)
{
    return {std::min(cursorA, cursorB), std::max(cursorA, cursorB)};
}

LevelStatistics cursorStatistics(const GraphSeries& series, int cursorA, int cursorB)
{
    const int last = series.points() - 1;
    // Must come before the clamps, whose upper bound would otherwise be below the lower one.
    if (last < 0)
        return {};
    cursorA = std::clamp(cursorA, 0, last);
    cursorB = std::clamp(cursorB, 0, last);
    return levelStatistics(series, std::min(cursorA, cursorB), std::max(cursorA, cursorB));
}

std::optional<double> readingInterval(const GraphSeries& series)
{
    const int n = series.points();
    int first = 0;
    while (first < n && !series.hasData(first))
        ++first;
    int last = n - 1;
    while (last > first && !series.hasData(last))
        --last;
    if (last <= first)
        return std::nullopt;
    // Gaps between the two ends still count as intervals: data from index 2 to 12 spanning 5 s
    // gives 0.5 s.
    const double seconds = (series.x[std::size_t(last)] - series.x[std::size_t(first)]) * kSecondsPerDay / (last - first);
    // Written as a negation so that NaN is rejected too.
    if (!(seconds > 0.0) || !std::isfinite(seconds))
        return std::nullopt;
    return seconds;
}

std::optional<GraphSummary> summarizeGraph(const GraphSeries& series)
{
    const int n = series.points();
    if (n < 1)
        return std::nullopt;
    GraphSummary s;
    s.startTime = series.x.front();
    s.points = n;
    s.samplingRate = readingInterval(series).value_or(0.0);
    s.levels = levelStatistics(series, 0, n - 1);
    return s;
}

SliderThumbs initialThumbs(int points)
{
    if (points < 1)
        return {};
    // 64-bit arithmetic keeps doubling a large count from overflowing. Ten points give thumbs 3
    // and 6.
    const auto last = std::int64_t(points) - 1;
    return {int(std::min<std::int64_t>(points / 3, last)),
        int(std::min<std::int64_t>(2 * std::int64_t(points) / 3, last))};
}

std::optional<int> rateEntryIndex(double rate)
{
    // Exclusive upper bounds, one per entry of kRateEntries and in the same order: 0.3 selects
    // index 2 (0.5 s), while exactly 1.5 selects index 4 (2 s). Zero and negative rates select
    // index 0.
    constexpr std::array<double, 9> kUpperBounds{0.15, 0.25, 0.55, 1.5, 2.5, 5.5, 10.5, 20.5, 30.5};
    if (std::isnan(rate))
        return std::nullopt;
    for (std::size_t i = 0; i < kUpperBounds.size(); ++i)
        if (rate < kUpperBounds[i])
            return int(i);
    return std::nullopt;
}
