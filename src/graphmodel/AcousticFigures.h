#pragma once

#include "ChartModel.h"
#include "Weighting.h"
#include "core/SystemFormats.h"

#include <QJsonObject>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

// The acoustic figures of a series' readings: energy-equivalent level, extremes, the levels
// exceeded for a share of the readings, sound exposure level, the time covered and the time
// above a limit. They are computed from the logged readings, each standing for one reading
// interval; a meter's own Leq integrates continuously and may differ.
//
// Only points that hold data count (not the no-data value; unfilled points hold it).
//
// Ln, the level exceeded by n % of the readings, is the (100 - n) % quantile of the
// readings with linear interpolation between the closest ranks: with the M levels sorted
// rising as v[0] .. v[M-1] and h = (M - 1) * (100 - n) / 100,
//   Ln = v[floor h] + (h - floor h) * (v[floor h + 1] - v[floor h]).
// So one reading is every Ln, L50 is the median, and of two readings L10 lies nine tenths
// of the way from the lower to the higher.

struct AcousticFigures {
    int readings = 0; // points holding data in the span
    double leq = 0.0; // 10 lg(mean(10^(L/10)))
    double lmax = 0.0;
    double lmin = 0.0;
    double l5 = 0.0, l10 = 0.0, l50 = 0.0, l90 = 0.0, l95 = 0.0;
    // The next three need the nominal spacing, which a series of fewer than two readings
    // does not have.
    std::optional<double> spanSeconds; // readings x spacing
    std::optional<double> sel;         // leq + 10 lg(span / 1 s); empty for no span
    std::optional<double> secondsAboveLimit; // readings above the limit x spacing; needs a limit

    friend bool operator==(const AcousticFigures&, const AcousticFigures&) = default;
};

// The time one reading of a series stands for, in seconds. For every two readings that
// follow each other (points holding data, with only points without data between them) the
// time from one to the other over their index distance; the spacing is the median of
// these, the lower middle one of an even count. So a series taken at a rate has its rate
// however many gaps a replugged cable left, a table its median spacing, and a gap counts as
// no data instead of stretching the readings around it. Steps of no time or backwards are
// left out. In whole microseconds, as far as a date-time holds a time. Empty with no step
// forward (fewer than two readings).
std::optional<double> nominalSpacing(const GraphSeries& series);

// The figures of some readings (levels, in any order), each standing for spacing seconds.
// A reading is above the limit when it is higher than the limit level. Empty without
// readings.
std::optional<AcousticFigures> readingFigures(std::vector<float> readings, std::optional<double> spacing,
    std::optional<float> limit = std::nullopt);

// Over the points first..last, both included, clipped to the series (use cursorRange for
// the cursors), with the nominal spacing of the whole series, so a span of one reading
// still covers one spacing. Empty when no point in the span holds data.
std::optional<AcousticFigures> acousticFigures(const GraphSeries& series, int first, int last,
    std::optional<float> limit = std::nullopt);

// The same figures for any span of one series, quickly: a graph window asks again on
// every cursor move, for up to a million points. Built once per series; holds a copy of
// what it needs, so a later change to the series does not reach it.
class AcousticIndex {
public:
    explicit AcousticIndex(const GraphSeries& series);

    std::optional<AcousticFigures> figures(int first, int last, std::optional<float> limit = std::nullopt) const;
    int points() const { return m_points; }

private:
    int m_points = 0;
    std::optional<double> m_spacing;
    // Distinct levels of the readings, rising; a point's id is its level's index there,
    // kNoReading for a point without data.
    std::vector<float> m_levels;
    std::vector<std::uint16_t> m_ids;
    // counts[b * levels + id]: readings of each level before point b * m_block.
    std::vector<std::int32_t> m_counts;
    int m_block = 1;
    // With more distinct levels than ids, the figures come from a copy of the series.
    bool m_direct = false;
    GraphSeries m_series;
};

// What a figure's line shows; empty where the figures have no value for it.
enum class AcousticFigure { Leq, Lmax, Lmin, L5, L10, L50, L90, L95, Sel, Span, TimeAboveLimit };
inline constexpr AcousticFigure kAcousticFigureOrder[] = {AcousticFigure::Leq, AcousticFigure::Lmax,
    AcousticFigure::Lmin, AcousticFigure::L5, AcousticFigure::L10, AcousticFigure::L50, AcousticFigure::L90,
    AcousticFigure::L95, AcousticFigure::Sel, AcousticFigure::Span, AcousticFigure::TimeAboveLimit};

// The caption of a figure from the text table ("Leq", "Dauer", ...); a level with the
// weighting its readings share where that is known ("LAeq", "LAFmax", "LC10").
QString acousticFigureLabel(AcousticFigure figure, const Weighting& weighting = {});
// Levels with one decimal, no unit; times as h:mm:ss with tenths ("1:06:40,0").
QString acousticFigureText(const std::optional<AcousticFigures>& figures, AcousticFigure figure,
    const SystemFormats& formats);
QString formatDuration(double seconds, const SystemFormats& formats);

// One "label:value" line per figure, each label followed by labelSuffix (" zwischen A und
// B"); every line ends in a line feed. Also the text form of the command line's stats.
QString acousticFigureLines(const std::optional<AcousticFigures>& figures, const QString& labelSuffix,
    const SystemFormats& formats, const Weighting& weighting = {});

// "Akustik kopieren": the note, the limit, the series' figures, then those between A and B.
QString acousticClipboardText(std::optional<float> limit, const std::optional<AcousticFigures>& series,
    const std::optional<AcousticFigures>& between, const SystemFormats& formats, const Weighting& weighting = {});

// The figures as a JSON object for the command line: readings, leq, lmax, lmin, l5, l10,
// l50, l90, l95 in dB, sel, spanSeconds, secondsAboveLimit; null where there is no value.
// JSON numbers rounded to what they mean: levels to 0.1 dB, seconds to 1 ms; null for none.
QJsonValue jsonLevel(std::optional<double> level);
QJsonValue jsonSeconds(std::optional<double> seconds);
QJsonObject acousticFiguresJson(const AcousticFigures& figures);
