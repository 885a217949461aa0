#include "ChartModel.h"

#include <algorithm>
#include <cmath>
#include <limits>

AxisRange axisRange(const AxisScale& scale, std::optional<DataExtent> data, double padding, double unit)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    double lower = scale.fixedMin() ? scale.manualMin : (data ? data->min - padding : nan);
    double upper = scale.fixedMax() ? scale.manualMax : (data ? data->max + padding : nan);
    if (std::isnan(lower) && std::isnan(upper)) {
        lower = 0.0;
        upper = unit;
    } else if (std::isnan(lower)) {
        lower = upper - unit;
    } else if (std::isnan(upper)) {
        upper = lower + unit;
    }
    if (!(upper > lower))
        upper = lower + unit;
    return {lower, upper};
}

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
