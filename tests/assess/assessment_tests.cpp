#include "assess/Assessment.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Monday 4 January 2027 (a literal: encodeDate is not ready before main).
constexpr DateTime kMonday = 46391.0;
constexpr DateTime kHour = 1.0 / 24.0;

// count readings spacing seconds apart from start, each of level(time of day in hours
// from start's midnight, so 25.5 is 01:30 the next day).
GraphSeries makeSeries(DateTime start, double spacing, int count, const std::function<float(double)>& level)
{
    GraphSeries s;
    for (int i = 0; i < count; ++i) {
        const DateTime x = start + i * spacing / kSecondsPerDay;
        s.x.push_back(x);
        s.y.push_back(level(std::round((x - std::floor(start)) * kMsPerDay) / 3'600'000.0));
    }
    return s;
}

const DayAssessment& dayOf(const Assessment& a, const QDate& date)
{
    const auto it = std::find_if(a.days.begin(), a.days.end(), [&](const DayAssessment& d) { return d.date == date; });
    EXPECT_NE(it, a.days.end()) << date.toString(Qt::ISODate).toStdString();
    return *it;
}

TEST(Assessment, PeriodLevelsAndLdenOfKnownSeries)
{
    struct Case {
        const char* name;
        AssessmentPeriods periods;
        std::function<float(double)> level;
        double ld, le, ln, lden;
    };
    const auto eveningLoud = [](double h) {
        h = std::fmod(h, 24.0);
        return h >= 19.0 && h < 23.0 ? 70.0f : 50.0f;
    };
    const Case cases[] = {
        {"constant, EU", kEuPeriods, [](double) { return 60.0f; }, 60.0, 60.0, 60.0, 66.395},
        {"constant, German", kGermanPeriods, [](double) { return 60.0f; }, 60.0, 60.0, 60.0, 66.395},
        // 12, 2 and 10 hours.
        {"constant, 08-20-22", {8, 20, 22}, [](double) { return 60.0f; }, 60.0, 60.0, 60.0, 66.929},
        {"loud evening", kEuPeriods, eveningLoud, 50.0, 70.0, 50.0, 67.523},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AssessmentSettings settings;
        settings.periods = c.periods;
        // 48 hours from Monday 00:00, a reading a minute.
        const Assessment a = assessSeries(makeSeries(kMonday, 60.0, 48 * 60, c.level), 60.0, settings);
        const DayAssessment& monday = dayOf(a, QDate(2027, 1, 4));
        EXPECT_NEAR(*monday.day.leq, c.ld, 1e-3);
        EXPECT_NEAR(*monday.evening.leq, c.le, 1e-3);
        EXPECT_NEAR(*monday.night.leq, c.ln, 1e-3);
        ASSERT_TRUE(monday.lden);
        EXPECT_NEAR(*monday.lden, c.lden, 1e-3);
        EXPECT_DOUBLE_EQ(monday.day.coverage, 1.0);
        EXPECT_DOUBLE_EQ(monday.night.coverage, 1.0);
        EXPECT_TRUE(monday.ldenEnough);
        // The first hours of Monday are Sunday's night, and Sunday has no day or evening.
        const DayAssessment& sunday = dayOf(a, QDate(2027, 1, 3));
        EXPECT_FALSE(sunday.day.leq);
        EXPECT_FALSE(sunday.lden);
        EXPECT_NEAR(sunday.night.coverage, double(c.periods.dayStart) / c.periods.nightHours(), 1e-9);
        EXPECT_NEAR(*a.series.lden, c.lden, 1e-3);
    }
}

TEST(Assessment, TheNightAfterMidnightBelongsToTheDayItStartsOn)
{
    // Monday 20:00 to Tuesday 10:00: 55 dB until midnight, 45 dB after it.
    const GraphSeries s = makeSeries(kMonday + 20 * kHour, 60.0, 14 * 60, [](double h) { return h < 24.0 ? 55.0f : 45.0f; });
    const Assessment a = assessSeries(s, 60.0, {});
    ASSERT_EQ(a.days.size(), 2u);
    const DayAssessment& monday = dayOf(a, QDate(2027, 1, 4));
    EXPECT_NEAR(*monday.night.leq, 48.274, 1e-3); // one hour at 55, seven at 45
    EXPECT_DOUBLE_EQ(monday.night.coverage, 1.0);
    EXPECT_NEAR(monday.day.coverage, 0.0, 1e-12);
    EXPECT_NEAR(monday.evening.coverage, 0.75, 1e-9);
    const DayAssessment& tuesday = dayOf(a, QDate(2027, 1, 5));
    EXPECT_FALSE(tuesday.night.leq);
    EXPECT_NEAR(*tuesday.day.leq, 45.0, 1e-4);
    EXPECT_NEAR(tuesday.day.coverage, 0.25, 1e-9);
    EXPECT_FALSE(tuesday.day.enough);
    // A day's hours run from its start to the next day's: Monday's hold Tuesday 03:00.
    EXPECT_NEAR(monday.hours[20].start, kMonday + 27 * kHour, 1e-9);
    EXPECT_EQ(monday.hours[20].readings, 60);
    EXPECT_NEAR(tuesday.hours[0].start, kMonday + 31 * kHour, 1e-9);
    EXPECT_EQ(tuesday.hours[0].readings, 60);
    EXPECT_EQ(tuesday.hours[3].readings, 0);
}

TEST(Assessment, AGapCountsAsNoData)
{
    // Monday's day period 07-19 at 60 dB, with 07-13 missing: as points without data, or
    // as no points at all.
    const auto level = [](double) { return 60.0f; };
    GraphSeries noData = makeSeries(kMonday + 7 * kHour, 60.0, 12 * 60, level);
    for (int i = 0; i < 6 * 60; ++i)
        noData.y[std::size_t(i)] = float(kNoDataValue);
    const GraphSeries timeGap = makeSeries(kMonday + 13 * kHour, 60.0, 6 * 60, level);
    for (const GraphSeries* s : {static_cast<const GraphSeries*>(&noData), &timeGap}) {
        for (const double share : {0.75, 0.5}) {
            AssessmentSettings settings;
            settings.minCoverage = share;
            const Assessment a = assessSeries(*s, 60.0, settings);
            const DayAssessment& monday = dayOf(a, QDate(2027, 1, 4));
            EXPECT_NEAR(*monday.day.leq, 60.0, 1e-4); // shown, not averaged as if whole
            EXPECT_NEAR(monday.day.coverage, 0.5, 1e-9);
            EXPECT_EQ(monday.day.enough, share <= 0.5);
            EXPECT_EQ(monday.hours[1].readings, 0); // 08:00
            EXPECT_FALSE(monday.hours[1].leq);
            EXPECT_DOUBLE_EQ(monday.hours[7].coverage, 1.0); // 14:00
        }
    }
}

TEST(Assessment, HourlyLevels)
{
    // One hour at 40 dB a second, with ten readings of 80 dB in it.
    GraphSeries s = makeSeries(kMonday + 10 * kHour, 1.0, 3600, [](double) { return 40.0f; });
    for (int i = 100; i < 110; ++i)
        s.y[std::size_t(i)] = 80.0f;
    const Assessment a = assessSeries(s, 1.0, {});
    const HourLevels& h = a.days.front().hours[3];
    EXPECT_DOUBLE_EQ(h.start, kMonday + 10 * kHour);
    EXPECT_NEAR(*h.leq, 54.590, 1e-3);
    EXPECT_DOUBLE_EQ(*h.lmax, 80.0);
    EXPECT_DOUBLE_EQ(*h.l90, 40.0);
    EXPECT_DOUBLE_EQ(h.coverage, 1.0);
    EXPECT_TRUE(h.enough);
}

TEST(Assessment, RatingLevelsWithSurcharge)
{
    struct Case {
        const char* name;
        QDate date;
        bool surcharge;
        std::vector<QDate> holidays;
        double lr;
    };
    const Case cases[] = {
        {"workday without surcharge", QDate(2027, 1, 4), false, {}, 50.0},
        {"workday: 06-07, 20-22", QDate(2027, 1, 4), true, {}, 51.928},
        {"Saturday is a workday", QDate(2027, 1, 9), true, {}, 51.928},
        {"Sunday: 06-09, 13-15, 20-22", QDate(2027, 1, 10), true, {}, 53.625},
        {"holiday as Sunday", QDate(2027, 1, 6), true, {QDate(2027, 1, 6)}, 53.625},
        {"another day's holiday", QDate(2027, 1, 5), true, {QDate(2027, 1, 6)}, 51.928},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AssessmentSettings settings;
        settings.surcharge = c.surcharge;
        settings.holidays = c.holidays;
        const DateTime midnight = *encodeDate(c.date.year(), c.date.month(), c.date.day());
        // 50 dB for the whole day, 45 dB in the night after it but 60 dB from 02:00 to 03:00.
        const Assessment a = assessSeries(makeSeries(midnight, 60.0, 30 * 60,
                                              [](double h) { return h < 22.0 ? 50.0f : h >= 26.0 && h < 27.0 ? 60.0f : 45.0f; }),
            60.0, settings);
        const DayAssessment& d = dayOf(a, c.date);
        EXPECT_NEAR(*d.ratingDay.leq, c.lr, 1e-3);
        EXPECT_DOUBLE_EQ(d.ratingDay.coverage, 1.0);
        EXPECT_NEAR(*d.ratingNight.leq, 60.0, 1e-4);
        EXPECT_NEAR(*d.loudestNightHour, midnight + 26 * kHour, 1e-9);
        EXPECT_DOUBLE_EQ(d.ratingNight.coverage, 1.0);
    }
}

TEST(Assessment, LimitsAreComparedAtTheShownTenth)
{
    struct Case {
        double level, limit, excess;
        bool exceeded;
    };
    for (const Case& c : {Case{55.04, 55.0, 0.0, false}, Case{55.06, 55.0, 0.1, true}, Case{52.3, 55.0, -2.7, false},
             Case{61.0, 55.0, 6.0, true}}) {
        SCOPED_TRACE(c.level);
        const std::optional<LimitCheck> check = checkLimit(c.level, c.limit);
        ASSERT_TRUE(check);
        EXPECT_NEAR(check->excess, c.excess, 1e-9);
        EXPECT_EQ(check->exceeded(), c.exceeded);
    }
    EXPECT_FALSE(checkLimit(std::nullopt, 55.0));
    EXPECT_FALSE(checkLimit(50.0, std::nullopt));

    // The rating levels against the settings' limits.
    AssessmentSettings settings;
    settings.dayLimit = 55.0;
    settings.nightLimit = 40.0;
    const Assessment a = assessSeries(
        makeSeries(kMonday, 60.0, 30 * 60, [](double h) { return h < 22.0 ? 50.0f : 45.0f; }), 60.0, settings);
    const DayAssessment& d = dayOf(a, QDate(2027, 1, 4));
    EXPECT_NEAR(d.dayCheck->excess, -5.0, 1e-9);
    EXPECT_NEAR(d.nightCheck->excess, 5.0, 1e-9);
}

TEST(Assessment, EventsSeparatedByShortAndLongQuiet)
{
    // A reading a second from Monday 10:00 at 50 dB; 80 dB at 100-104 s and 108-112 s
    // (3 s quiet between), 75 dB at 143-144 s (30 s quiet before), and 70 dB at Tuesday
    // 03:00, which is Monday's night.
    std::vector<std::pair<int, float>> loud;
    for (int t = 100; t <= 104; ++t)
        loud.push_back({t, 80.0f});
    for (int t = 108; t <= 112; ++t)
        loud.push_back({t, 80.0f});
    loud.push_back({143, 75.0f});
    loud.push_back({144, 75.0f});
    GraphSeries s = makeSeries(kMonday + 10 * kHour, 1.0, 300, [](double) { return 50.0f; });
    for (const auto& [t, level] : loud)
        s.y[std::size_t(t)] = level;
    s.x.push_back(kMonday + 27 * kHour);
    s.y.push_back(70.0f);

    AssessmentSettings settings;
    settings.eventThreshold = 65.0;
    settings.quietSeconds = 10.0;
    const Assessment a = assessSeries(s, 1.0, settings);
    ASSERT_EQ(a.events.size(), 3u);
    const struct {
        DateTime start;
        double seconds, lmax, sel;
        DayPeriod period;
    } expected[] = {
        {kMonday + 10 * kHour + 100 * kOneSecond, 13.0, 80.0, 90.001, DayPeriod::Day},
        {kMonday + 10 * kHour + 143 * kOneSecond, 2.0, 75.0, 78.010, DayPeriod::Day},
        {kMonday + 27 * kHour, 1.0, 70.0, 70.0, DayPeriod::Night},
    };
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const NoiseEvent& e = a.events[i];
        EXPECT_NEAR(e.start, expected[i].start, 1e-9);
        EXPECT_NEAR(e.seconds, expected[i].seconds, 1e-6);
        EXPECT_DOUBLE_EQ(e.lmax, expected[i].lmax);
        EXPECT_NEAR(*e.sel, expected[i].sel, 1e-3);
        EXPECT_EQ(e.period, expected[i].period);
        EXPECT_EQ(e.day, QDate(2027, 1, 4));
    }
    const DayAssessment& monday = dayOf(a, QDate(2027, 1, 4));
    EXPECT_EQ(monday.dayEvents, 2);
    EXPECT_EQ(monday.eveningEvents, 0);
    EXPECT_EQ(monday.nightEvents, 1);
    EXPECT_EQ(a.series.events, 3);

    // With a quiet time shorter than the 3 s, the first two are apart.
    settings.quietSeconds = 2.0;
    EXPECT_EQ(assessSeries(s, 1.0, settings).events.size(), 4u);
}

TEST(Assessment, PeriodSettings)
{
    struct Case {
        const char* text;
        std::optional<AssessmentPeriods> periods;
    };
    const Case cases[] = {
        {"eu", kEuPeriods},
        {"DE", kGermanPeriods},
        {"06-18-22", kGermanPeriods},
        {"7-19-23", kEuPeriods},
        {"00-12-23", AssessmentPeriods{0, 12, 23}},
        {"19-07-23", std::nullopt},
        {"06-06-22", std::nullopt},
        {"06-18-24", std::nullopt},
        {"06-18", std::nullopt},
        {"us", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parsePeriods(c.text), c.periods) << c.text;
    EXPECT_EQ(periodsText(kGermanPeriods), "06-18-22");
    EXPECT_EQ(kGermanPeriods.nightHours(), 8);
}

TEST(Assessment, NoReadings)
{
    GraphSeries s;
    s.reset(10);
    const Assessment a = assessSeries(s, 1.0, {});
    EXPECT_TRUE(a.days.empty());
    EXPECT_TRUE(a.events.empty());
    EXPECT_EQ(a.series.readings, 0);
    EXPECT_FALSE(a.series.leq);
    EXPECT_FALSE(a.series.lden);

    // One loud reading has no spacing: it is an event, but covers nothing.
    s.x[0] = kMonday + 12 * kHour;
    s.y[0] = 80.0f;
    const Assessment one = assessSeries(s, std::nullopt, {});
    ASSERT_EQ(one.days.size(), 1u);
    EXPECT_NEAR(*one.days[0].day.leq, 80.0, 1e-4);
    EXPECT_EQ(one.days[0].day.coverage, 0.0);
    EXPECT_EQ(one.series.coverage, 0.0);
    ASSERT_EQ(one.events.size(), 1u);
    EXPECT_FALSE(one.events[0].sel);
}

} // namespace
