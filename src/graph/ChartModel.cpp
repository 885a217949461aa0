/*
 * Sizes x and y together, with a negative count giving an empty series.
 */
#include "ChartModel.h"

void GraphSeries::reset(int n)
{
    const std::size_t size = n > 0 ? std::size_t(n) : 0;
    x.assign(size, 0.0);
    y.assign(size, float(noDataValue));
}

GraphSeries ChartModel::initialSeries()
{
    GraphSeries series;
    series.reset(4);
    return series;
}
