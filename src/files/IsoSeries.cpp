#include "IsoSeries.h"

namespace {

Weighting weightingOf(const IsoReading& reading)
{
    Weighting w;
    for (FrequencyWeighting f : {FrequencyWeighting::A, FrequencyWeighting::C})
        if (reading.weighting == frequencyWeightingText(f))
            w.frequency = f;
    for (TimeWeighting t : {TimeWeighting::Fast, TimeWeighting::Slow})
        if (reading.timeWeighting == timeWeightingText(t))
            w.time = t;
    return w;
}

} // namespace

std::vector<IsoReading> isoReadings(const GraphSeries& series, const QString& dataSet)
{
    std::vector<IsoReading> readings;
    readings.reserve(std::size_t(series.points()));
    for (int i = 0; i < series.points(); ++i) {
        if (!series.hasData(i) || series.x[std::size_t(i)] == 0.0)
            continue;
        const Weighting w = series.weightingAt(i);
        readings.push_back({series.x[std::size_t(i)], series.y[std::size_t(i)], frequencyWeightingText(w.frequency),
            timeWeightingText(w.time), dataSet});
    }
    return readings;
}

void putIsoReadings(GraphSeries& series, std::span<const IsoReading> readings)
{
    const int n = std::min(series.points(), int(readings.size()));
    for (int i = 0; i < n; ++i) {
        series.x[std::size_t(i)] = readings[std::size_t(i)].time;
        series.y[std::size_t(i)] = readings[std::size_t(i)].level;
        series.setWeightingFrom(i, weightingOf(readings[std::size_t(i)]));
    }
}
