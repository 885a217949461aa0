#include "GraphStatistics.h"

#include "AcousticFigures.h"

#include <algorithm>
#include <cmath>

LevelStatistics levelStatistics(const GraphSeries& series, int first, int last)
{
    first = std::max(first, 0);
    last = std::min(last, series.points() - 1);
    // Plain values in the loop: it runs over a million points at every cursor move.
    const float noData = float(series.noDataValue);
    const float* y = series.y.data();
    int maxAt = -1, minAt = -1;
    float maxLevel = 0.0f, minLevel = 0.0f;
    double sum = 0.0;
    int count = 0;
    for (int i = first; i <= last; ++i) {
        const float level = y[i];
        if (level == noData)
            continue;
        if (maxAt < 0 || level > maxLevel) {
            maxAt = i;
            maxLevel = level;
        }
        if (minAt < 0 || level < minLevel) {
            minAt = i;
            minLevel = level;
        }
        sum += level;
        ++count;
    }
    LevelStatistics result;
    const auto point = [&series](int i) { return LevelPoint{series.y[std::size_t(i)], series.x[std::size_t(i)], i}; };
    if (maxAt >= 0)
        result.maximum = point(maxAt);
    if (minAt >= 0)
        result.minimum = point(minAt);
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
    if (last < 0)
        return {};
    cursorA = std::clamp(cursorA, 0, last);
    cursorB = std::clamp(cursorB, 0, last);
    return levelStatistics(series, std::min(cursorA, cursorB), std::max(cursorA, cursorB));
}

std::optional<GraphSummary> summarizeGraph(const GraphSeries& series)
{
    const int n = series.points();
    if (n < 1)
        return std::nullopt;
    GraphSummary s;
    s.startTime = series.x.front();
    s.points = n;
    s.samplingRate = nominalSpacing(series).value_or(0.0);
    s.levels = levelStatistics(series, 0, n - 1);
    return s;
}

SliderThumbs initialThumbs(int points)
{
    if (points < 1)
        return {};
    const auto last = std::int64_t(points) - 1;
    return {int(std::min<std::int64_t>(points / 3, last)),
        int(std::min<std::int64_t>(2 * std::int64_t(points) / 3, last))};
}

int nearestPoint(const GraphSeries& series, DateTime x)
{
    int nearest = -1;
    double nearestDistance = 0;
    for (int i = 0; i < series.points(); ++i) {
        if (!series.hasData(i))
            continue;
        const double distance = std::abs(series.x[std::size_t(i)] - x);
        if (nearest < 0 || distance < nearestDistance) {
            nearest = i;
            nearestDistance = distance;
        }
    }
    return nearest;
}

int pageStep(const GraphSeries& series, double lo, double hi)
{
    const auto inView = std::count_if(series.x.begin(), series.x.end(), [lo, hi](DateTime x) { return x >= lo && x <= hi; });
    return std::max<int>(1, int(inView / 10));
}

std::optional<int> rateEntryIndex(double rate)
{
    constexpr std::array<double, 9> kUpperBounds{0.15, 0.25, 0.55, 1.5, 2.5, 5.5, 10.5, 20.5, 30.5};
    if (std::isnan(rate))
        return std::nullopt;
    for (std::size_t i = 0; i < kUpperBounds.size(); ++i)
        if (rate < kUpperBounds[i])
            return int(i);
    return std::nullopt;
}
