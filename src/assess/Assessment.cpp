#include "Assessment.h"

#include "graphmodel/AcousticFigures.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <map>

namespace {

constexpr std::int64_t kMsPerHour = 3'600'000;
constexpr std::int64_t kMsPerDayInt = 24 * kMsPerHour;

const QDate kDayZero(1899, 12, 30);

std::int64_t floorDiv(std::int64_t a, std::int64_t b)
{
    return a / b - (a % b != 0 && (a < 0) != (b < 0));
}

// Where a reading's time falls: its calendar day (days since 1899-12-30) and clock hour.
struct ClockTime {
    std::int64_t day = 0;
    int hour = 0;
};
ClockTime clockTime(DateTime x)
{
    // Whole milliseconds, so a time written as 07:00:00 is not 06:59:59.999... in binary.
    const auto ms = std::llround(x * kMsPerDay);
    const std::int64_t day = floorDiv(ms, kMsPerDayInt);
    return {day, int((ms - day * kMsPerDayInt) / kMsPerHour)};
}

QDate dateOf(std::int64_t day)
{
    return kDayZero.addDays(day);
}

// The day whose period an hour falls in, and the period.
std::pair<std::int64_t, DayPeriod> periodOf(const ClockTime& t, const AssessmentPeriods& p)
{
    if (t.hour < p.dayStart)
        return {t.day - 1, DayPeriod::Night};
    if (t.hour < p.eveningStart)
        return {t.day, DayPeriod::Day};
    if (t.hour < p.nightStart)
        return {t.day, DayPeriod::Evening};
    return {t.day, DayPeriod::Night};
}

// Leq, Lmax and L90 by the rules of the acoustic figures.
std::optional<AcousticFigures> figuresOf(const std::vector<float>& levels)
{
    return readingFigures(levels, std::nullopt);
}

double coverageOf(std::size_t readings, std::optional<double> spacingSeconds, double seconds)
{
    if (!spacingSeconds || !(seconds > 0.0))
        return 0.0;
    return std::min(1.0, double(readings) * *spacingSeconds / seconds);
}

// With slack for the binary sum of the readings' spacings.
bool isEnough(double coverage, double minCoverage)
{
    return coverage >= minCoverage - 1e-9;
}

CoveredLevel coveredLevel(const std::vector<float>& levels, std::optional<double> spacingSeconds, double seconds,
    double minCoverage)
{
    CoveredLevel c;
    if (const std::optional<AcousticFigures> f = figuresOf(levels))
        c.leq = f->leq;
    c.coverage = coverageOf(levels.size(), spacingSeconds, seconds);
    c.enough = isEnough(c.coverage, minCoverage);
    return c;
}

struct DayReadings {
    std::vector<float> period[3];
    std::vector<float> ratingDay; // with the surcharge
    std::size_t ratingNight = 0;  // readings in 22-06
};

struct Reading {
    DateTime x;
    float y;
};

std::vector<NoiseEvent> findEvents(std::vector<Reading> readings, std::optional<double> spacingSeconds,
    const AssessmentSettings& settings)
{
    std::stable_sort(readings.begin(), readings.end(), [](const Reading& a, const Reading& b) { return a.x < b.x; });
    std::vector<NoiseEvent> events;
    std::vector<float> levels;  // from the first reading above to the last one above
    std::vector<float> pending; // at or below since the last one above
    DateTime start = 0.0, lastAbove = 0.0;
    const auto close = [&] {
        const std::optional<AcousticFigures> f = readingFigures(levels, spacingSeconds);
        NoiseEvent e;
        e.start = start;
        e.seconds = (lastAbove - start) * kSecondsPerDay + spacingSeconds.value_or(0.0);
        e.lmax = f->lmax;
        e.sel = f->sel;
        const auto [day, period] = periodOf(clockTime(start), settings.periods);
        e.day = dateOf(day);
        e.period = period;
        events.push_back(e);
        levels.clear();
        pending.clear();
    };
    for (const Reading& r : readings) {
        // Quiet from the end of the last reading above; a millisecond's slack for the binary times.
        if (!levels.empty()
            && (r.x - lastAbove) * kSecondsPerDay - spacingSeconds.value_or(0.0) >= settings.quietSeconds - 0.0005)
            close();
        if (double(r.y) > settings.eventThreshold) {
            if (levels.empty())
                start = r.x;
            levels.insert(levels.end(), pending.begin(), pending.end());
            pending.clear();
            levels.push_back(r.y);
            lastAbove = r.x;
        } else if (!levels.empty()) {
            pending.push_back(r.y);
        }
    }
    if (!levels.empty())
        close();
    return events;
}

} // namespace

std::optional<AssessmentPeriods> parsePeriods(const QString& text)
{
    const QString t = text.trimmed().toLower();
    if (t == u"eu")
        return kEuPeriods;
    if (t == u"de")
        return kGermanPeriods;
    static const QRegularExpression hours(QStringLiteral("^(\\d{1,2})-(\\d{1,2})-(\\d{1,2})$"));
    const QRegularExpressionMatch m = hours.match(t);
    if (!m.hasMatch())
        return std::nullopt;
    const AssessmentPeriods p{m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt()};
    if (!(p.dayStart < p.eveningStart && p.eveningStart < p.nightStart && p.nightStart <= 23))
        return std::nullopt;
    return p;
}

QString periodsText(const AssessmentPeriods& periods)
{
    return QStringLiteral("%1-%2-%3")
        .arg(periods.dayStart, 2, 10, QChar(u'0'))
        .arg(periods.eveningStart, 2, 10, QChar(u'0'))
        .arg(periods.nightStart, 2, 10, QChar(u'0'));
}

bool isSensitiveHour(const QDate& date, int hour, const std::vector<QDate>& holidays)
{
    const bool restDay = date.dayOfWeek() == Qt::Sunday
        || std::find(holidays.begin(), holidays.end(), date) != holidays.end();
    if (hour == 6 || hour == 20 || hour == 21)
        return true;
    return restDay && (hour == 7 || hour == 8 || hour == 13 || hour == 14);
}

std::optional<LimitCheck> checkLimit(std::optional<double> level, std::optional<double> limit)
{
    if (!level || !limit)
        return std::nullopt;
    const double shown = std::round(*level * 10.0) / 10.0;
    return LimitCheck{*limit, std::round((shown - *limit) * 10.0) / 10.0};
}

double dayEveningNightLevel(double ld, double le, double ln, const AssessmentPeriods& periods)
{
    return 10.0
        * std::log10((periods.dayHours() * std::pow(10.0, ld / 10.0)
                         + periods.eveningHours() * std::pow(10.0, (le + 5.0) / 10.0)
                         + periods.nightHours() * std::pow(10.0, (ln + 10.0) / 10.0))
            / 24.0);
}

Assessment assessSeries(const GraphSeries& series, std::optional<double> spacingSeconds,
    const AssessmentSettings& settings)
{
    Assessment a;
    a.settings = settings;
    a.spacingSeconds = spacingSeconds;
    a.weighting = commonWeighting(series);
    const AssessmentPeriods& p = settings.periods;

    std::map<std::int64_t, DayReadings> byDay;
    std::map<std::int64_t, std::vector<float>> byHour; // day * 24 + hour
    std::vector<Reading> readings;
    std::vector<float> all;
    DateTime first = 0.0, last = 0.0;
    for (int i = 0; i < series.points(); ++i) {
        const DateTime x = series.x[std::size_t(i)];
        if (!series.hasData(i) || !isInDateTimeRange(x))
            continue;
        const float y = series.y[std::size_t(i)];
        first = all.empty() ? x : std::min(first, x);
        last = all.empty() ? x : std::max(last, x);
        all.push_back(y);
        readings.push_back({x, y});

        const ClockTime t = clockTime(x);
        byHour[t.day * 24 + t.hour].push_back(y);
        const auto [periodDay, period] = periodOf(t, p);
        byDay[periodDay].period[int(period)].push_back(y);
        if (t.hour >= kRatingDayStart && t.hour < kRatingNightStart) {
            const bool surcharge = settings.surcharge && isSensitiveHour(dateOf(t.day), t.hour, settings.holidays);
            byDay[t.day].ratingDay.push_back(surcharge ? float(y + kSurchargeDb) : y);
        } else {
            ++byDay[t.hour < kRatingDayStart ? t.day - 1 : t.day].ratingNight;
        }
    }

    const double hour = 3600.0;
    const double periodSeconds[3] = {p.dayHours() * hour, p.eveningHours() * hour, p.nightHours() * hour};
    std::vector<float> periodLevels[3];
    int periodDays[3] = {0, 0, 0};
    for (const auto& [day, r] : byDay) {
        DayAssessment d;
        d.date = dateOf(day);
        CoveredLevel* levels[3] = {&d.day, &d.evening, &d.night};
        for (int k = 0; k < 3; ++k) {
            *levels[k] = coveredLevel(r.period[k], spacingSeconds, periodSeconds[k],
                settings.minCoverage);
            periodLevels[k].insert(periodLevels[k].end(), r.period[k].begin(), r.period[k].end());
            periodDays[k] += r.period[k].empty() ? 0 : 1;
        }
        if (d.day.leq && d.evening.leq && d.night.leq)
            d.lden = dayEveningNightLevel(*d.day.leq, *d.evening.leq, *d.night.leq, p);
        d.ldenEnough = d.day.enough && d.evening.enough && d.night.enough;

        for (int h = p.dayStart; h < 24 + p.dayStart; ++h) {
            HourLevels hl;
            hl.start = DateTime(day) + h / 24.0;
            if (const auto it = byHour.find(day * 24 + h); it != byHour.end()) {
                const std::optional<AcousticFigures> f = figuresOf(it->second);
                hl.readings = int(it->second.size());
                hl.leq = f->leq;
                hl.lmax = f->lmax;
                hl.l90 = f->l90;
                hl.coverage = coverageOf(it->second.size(), spacingSeconds, hour);
            }
            hl.enough = isEnough(hl.coverage, settings.minCoverage);
            d.hours.push_back(hl);
        }

        d.ratingDay = coveredLevel(r.ratingDay, spacingSeconds,
            (kRatingNightStart - kRatingDayStart) * hour, settings.minCoverage);
        std::optional<double> loudest;
        for (int h = kRatingNightStart; h < 24 + kRatingDayStart; ++h) {
            const auto it = byHour.find(day * 24 + h);
            if (it == byHour.end())
                continue;
            const double leq = figuresOf(it->second)->leq;
            if (!loudest || leq > *loudest) {
                loudest = leq;
                d.loudestNightHour = DateTime(day) + h / 24.0;
            }
        }
        d.ratingNight.leq = loudest;
        d.ratingNight.coverage = coverageOf(r.ratingNight, spacingSeconds, (24 - kRatingNightStart + kRatingDayStart) * hour);
        d.ratingNight.enough = isEnough(d.ratingNight.coverage, settings.minCoverage);
        d.dayCheck = checkLimit(d.ratingDay.leq, settings.dayLimit);
        d.nightCheck = checkLimit(d.ratingNight.leq, settings.nightLimit);
        a.days.push_back(std::move(d));
    }

    a.events = findEvents(std::move(readings), spacingSeconds, settings);
    for (const NoiseEvent& e : a.events) {
        const auto d = std::find_if(a.days.begin(), a.days.end(), [&](const DayAssessment& x) { return x.date == e.day; });
        int* count[3] = {&d->dayEvents, &d->eveningEvents, &d->nightEvents};
        ++*count[int(e.period)];
    }

    SeriesAssessment& s = a.series;
    s.readings = int(all.size());
    if (const std::optional<AcousticFigures> f = figuresOf(all)) {
        s.leq = f->leq;
        s.lmax = f->lmax;
        s.coverage = coverageOf(all.size(), spacingSeconds, (last - first) * kSecondsPerDay + spacingSeconds.value_or(0.0));
    }
    CoveredLevel* levels[3] = {&s.day, &s.evening, &s.night};
    for (int k = 0; k < 3; ++k)
        *levels[k] = coveredLevel(periodLevels[k], spacingSeconds,
            std::max(1, periodDays[k]) * periodSeconds[k], settings.minCoverage);
    if (s.day.leq && s.evening.leq && s.night.leq)
        s.lden = dayEveningNightLevel(*s.day.leq, *s.evening.leq, *s.night.leq, p);
    s.ldenEnough = s.day.enough && s.evening.enough && s.night.enough;
    s.events = int(a.events.size());
    return a;
}
