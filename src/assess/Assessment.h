#pragma once

#include "graphmodel/ChartModel.h"

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

// The noise assessment of a series: levels per period of each day, the day-evening-night
// level, hourly levels, the rating levels with the surcharge for sensitive hours, limits,
// and events above a threshold.
//
// A reading stands for the series' nominal spacing from its time on; points without data
// and gaps in time count as no data, so a period's coverage is its readings times the
// spacing over its length. Times are the series' local wall-clock times: a day has 24
// hours, whatever the clock did at a change to or from summer time.

// The hours the day, the evening and the night start (0 to 23, rising). The night runs
// to the next day's start and belongs to the day it starts on.
struct AssessmentPeriods {
    int dayStart = 7;
    int eveningStart = 19;
    int nightStart = 23;

    int dayHours() const { return eveningStart - dayStart; }
    int eveningHours() const { return nightStart - eveningStart; }
    int nightHours() const { return 24 - nightStart + dayStart; }

    friend bool operator==(const AssessmentPeriods&, const AssessmentPeriods&) = default;
};
inline constexpr AssessmentPeriods kEuPeriods{7, 19, 23};
inline constexpr AssessmentPeriods kGermanPeriods{6, 18, 22};

// "eu", "de" or three rising hours "HH-HH-HH" ("06-18-22"); empty for anything else.
std::optional<AssessmentPeriods> parsePeriods(const QString& text);
// "07-19-23".
QString periodsText(const AssessmentPeriods& periods);

struct AssessmentSettings {
    AssessmentPeriods periods = kEuPeriods;
    // A figure whose period the readings cover less than this share of is marked.
    double minCoverage = 0.75;
    // 6 dB on the readings of the sensitive hours in the day's rating level.
    bool surcharge = false;
    std::vector<QDate> holidays; // rated as Sundays
    std::optional<double> dayLimit, nightLimit; // for the rating levels, dB
    // An event starts when a reading is above the threshold and ends when the readings
    // have stayed at or below it for quietSeconds.
    double eventThreshold = 65.0;
    double quietSeconds = 10.0;

    friend bool operator==(const AssessmentSettings&, const AssessmentSettings&) = default;
};

enum class DayPeriod { Day, Evening, Night };

// The rating day runs from 06 to 22; its night from 22 to 06 is rated by its loudest hour.
inline constexpr int kRatingDayStart = 6;
inline constexpr int kRatingNightStart = 22;
inline constexpr double kSurchargeDb = 6.0;

// Whether the hour starting at `hour` (0 to 23) of `date` carries the surcharge: on
// workdays (Monday to Saturday) 06-07 and 20-22, on Sundays and holidays 06-09, 13-15 and
// 20-22.
bool isSensitiveHour(const QDate& date, int hour, const std::vector<QDate>& holidays);

// A level over a span and how much of the span its readings cover.
struct CoveredLevel {
    std::optional<double> leq; // empty without readings
    double coverage = 0.0;     // 0 to 1
    bool enough = false;       // coverage reaches the settings' share

    friend bool operator==(const CoveredLevel&, const CoveredLevel&) = default;
};

struct HourLevels {
    DateTime start = 0.0;
    int readings = 0;
    double coverage = 0.0;
    bool enough = false;
    std::optional<double> leq, lmax, l90; // empty without readings
};

// How a rating level compares with its limit: met, or exceeded by excess dB. Compared at
// the shown tenth, so a level shown as the limit meets it.
struct LimitCheck {
    double limit = 0.0;
    double excess = 0.0; // level - limit, in tenths; > 0 is exceeded
    bool exceeded() const { return excess > 0.0; }
};
std::optional<LimitCheck> checkLimit(std::optional<double> level, std::optional<double> limit);

struct DayAssessment {
    QDate date;
    CoveredLevel day, evening, night; // of the settings' periods
    std::optional<double> lden;       // needs all three levels
    bool ldenEnough = false;          // all three periods covered enough
    std::vector<HourLevels> hours;    // the 24 clock hours from the day's start to the next day's
    CoveredLevel ratingDay;           // 06-22, with the surcharge when set
    CoveredLevel ratingNight;         // the loudest hour's Leq; coverage of 22-06
    std::optional<DateTime> loudestNightHour; // its start
    std::optional<LimitCheck> dayCheck, nightCheck;
    int dayEvents = 0, eveningEvents = 0, nightEvents = 0; // events starting in each period
};

struct NoiseEvent {
    DateTime start = 0.0;
    double seconds = 0.0; // from its first reading to the end of its last above the threshold
    double lmax = 0.0;
    std::optional<double> sel; // needs the spacing
    QDate day; // the day whose period it starts in
    DayPeriod period = DayPeriod::Day;
};

// The whole series: each period's level over every day, Lden of those, the Leq and the
// coverage of the time from the first reading to the end of the last.
struct SeriesAssessment {
    int readings = 0;
    std::optional<double> leq, lmax;
    double coverage = 0.0;
    CoveredLevel day, evening, night; // coverage over every listed day's period
    std::optional<double> lden;
    bool ldenEnough = false;
    int events = 0;
};

struct Assessment {
    AssessmentSettings settings;
    std::optional<double> spacingSeconds;
    Weighting weighting; // the one all readings share, field by field
    std::vector<DayAssessment> days; // every day that holds a reading, rising
    std::vector<NoiseEvent> events;  // in time order
    SeriesAssessment series;
};

// 10 lg((Td 10^(Ld/10) + Te 10^((Le+5)/10) + Tn 10^((Ln+10)/10)) / 24), T the periods' hours.
double dayEveningNightLevel(double ld, double le, double ln, const AssessmentPeriods& periods);

// The assessment of a series whose readings stand for spacingSeconds each; without a
// spacing (a series of one reading) nothing is covered.
Assessment assessSeries(const GraphSeries& series, std::optional<double> spacingSeconds,
    const AssessmentSettings& settings);
