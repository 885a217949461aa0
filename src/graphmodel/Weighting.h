#pragma once

#include "core/DateTime.h"
#include "core/SystemFormats.h"

#include <QString>

#include <cstdint>
#include <vector>

// The frequency and time weighting a level was measured with. A reading of a data set knows
// its frequency weighting only; a reading of an older file knows neither.

enum class FrequencyWeighting : std::uint8_t { Unknown, A, C };
enum class TimeWeighting : std::uint8_t { Unknown, Fast, Slow };

struct Weighting {
    FrequencyWeighting frequency = FrequencyWeighting::Unknown;
    TimeWeighting time = TimeWeighting::Unknown;

    friend bool operator==(const Weighting&, const Weighting&) = default;
};

// From point first on, up to the next span's first point, the readings carry weighting.
struct WeightingSpan {
    int first = 0;
    Weighting weighting;

    friend bool operator==(const WeightingSpan&, const WeightingSpan&) = default;
};

struct GraphSeries;

// The weighting all readings of the series share, field by field: a field is Unknown where
// the readings differ in it or do not know it.
Weighting commonWeighting(const GraphSeries& series);

// The spans of the series' points, each starting at a point of the series: the points
// before the first span (all of them, for a series without spans) carry an unknown
// weighting, which is a span of its own here when a known one follows.
std::vector<WeightingSpan> weightingChanges(const GraphSeries& series);

// "A", "C", "FAST", "SLOW"; empty for Unknown.
QString frequencyWeightingText(FrequencyWeighting frequency);
QString timeWeightingText(TimeWeighting time);
// "A FAST", "C", "SLOW"; empty when neither is known.
QString weightingText(const Weighting& weighting);
// The unit of the levels: "dB(A)", "dB(C)", plain "dB" when the frequency weighting is not
// known or not the same for all readings.
QString levelUnit(const Weighting& weighting);
// The y axis title: the unit of the levels where the chart's label is the plain "dB" the
// program gives it, the user's own label otherwise.
QString levelAxisTitle(const QString& axisLabel, const Weighting& weighting);

// The info panel's weighting: "A FAST" for a series of one weighting, each change after
// the first with the time of its first reading ("A FAST; C SLOW ab 12:03:04"); empty when
// no reading knows its weighting.
QString weightingSummary(const GraphSeries& series, const SystemFormats& formats);
