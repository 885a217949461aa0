#include "ChartModel.h"

#include <algorithm>

void GraphSeries::reset(int n)
{
    const std::size_t size = n > 0 ? std::size_t(n) : 0;
    x.assign(size, 0.0);
    y.assign(size, float(noDataValue));
    weightings.clear();
}

Weighting GraphSeries::weightingAt(int i) const
{
    const auto after = std::upper_bound(weightings.begin(), weightings.end(), i,
        [](int point, const WeightingSpan& span) { return point < span.first; });
    return after == weightings.begin() ? Weighting{} : std::prev(after)->weighting;
}

void GraphSeries::setWeightingFrom(int i, Weighting weighting)
{
    const auto from = std::lower_bound(weightings.begin(), weightings.end(), i,
        [](const WeightingSpan& span, int point) { return span.first < point; });
    weightings.erase(from, weightings.end());
    if (weightingAt(i) != weighting)
        weightings.push_back({i, weighting});
}

GraphSeries ChartModel::initialSeries()
{
    GraphSeries series;
    series.reset(4);
    return series;
}
