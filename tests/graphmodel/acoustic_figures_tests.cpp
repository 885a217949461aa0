#include "graphmodel/AcousticFigures.h"
#include "graphmodel/GraphStatistics.h"
#include "support/TestFormats.h"

#include <gtest/gtest.h>

#include <QJsonDocument>

#include <cmath>
#include <random>

namespace {

constexpr float kNone = 9999.0f;
constexpr DateTime kStart = 45'000.5;
// A date-time near 45000 days holds its time to about a microsecond.
constexpr double kTimeTolerance = 1e-6;

// One point every stepSeconds from kStart; a point without data keeps its time, as a
// downloaded data set's gap does.
GraphSeries seriesOf(std::vector<float> levels, double stepSeconds = 1.0)
{
    GraphSeries s;
    s.y = std::move(levels);
    for (std::size_t i = 0; i < s.y.size(); ++i)
        s.x.push_back(kStart + double(i) * stepSeconds * kOneSecond);
    return s;
}

AcousticFigures whole(const GraphSeries& s, std::optional<float> limit = std::nullopt)
{
    const auto f = acousticFigures(s, 0, s.points() - 1, limit);
    EXPECT_TRUE(f);
    return f.value_or(AcousticFigures{});
}

TEST(AcousticFigures, LeqIsTheEnergyMean)
{
    struct Case {
        std::vector<float> levels;
        double leq; // by hand
    };
    const Case cases[] = {
        {{72.5f, 72.5f, 72.5f, 72.5f, 72.5f}, 72.5},
        {{60.0f, 80.0f}, 77.0329}, // 10 lg((10^6 + 10^8) / 2)
        // 10 lg(10^5 (1 + sqrt 10)(1 + 10 + 100 + 1000 + 10000) / 10)
        {{50.0f, 55.0f, 60.0f, 65.0f, 70.0f, 75.0f, 80.0f, 85.0f, 90.0f, 95.0f}, 86.6508},
        {{40.0f, 40.0f, 40.0f, 100.0f}, 93.9794}, // one loud reading of four: 100 - 10 lg 4
        {{68.0f}, 68.0},
        {{3000.0f, 3000.0f}, 3000.0}, // far beyond what 10^(L/10) can hold
    };
    for (const Case& c : cases) {
        const AcousticFigures f = whole(seriesOf(c.levels));
        EXPECT_NEAR(f.leq, c.leq, 5e-5) << c.levels.size() << " levels from " << c.levels.front();
        EXPECT_EQ(f.readings, int(c.levels.size()));
    }
    EXPECT_EQ(acousticFigureText(whole(seriesOf({60.0f, 80.0f})), AcousticFigure::Leq, kGermanFullYear), QStringLiteral("77,0"));
}

TEST(AcousticFigures, ExceededLevelsInterpolateBetweenClosestRanks)
{
    struct Case {
        std::vector<float> levels;
        double l5, l10, l50, l90, l95; // by hand: h = (M - 1)(100 - n) / 100 into the rising levels
    };
    const Case cases[] = {
        {{70.0f}, 70, 70, 70, 70, 70},
        {{80.0f, 60.0f}, 79, 78, 70, 62, 61},
        {{70.0f, 90.0f, 50.0f, 80.0f, 60.0f}, 88, 86, 70, 54, 52},
        // Ties: 60 60 60 70; L10 at h = 2.7, L5 at 2.85, L50 at 1.5 between two 60s.
        {{60.0f, 70.0f, 60.0f, 60.0f}, 68.5, 67, 60, 60, 60},
        {{55.0f, 55.0f, 55.0f}, 55, 55, 55, 55, 55},
    };
    for (const Case& c : cases) {
        const AcousticFigures f = whole(seriesOf(c.levels));
        const std::string which = std::to_string(c.levels.size()) + " levels";
        EXPECT_NEAR(f.l5, c.l5, 1e-5) << which;
        EXPECT_NEAR(f.l10, c.l10, 1e-5) << which;
        EXPECT_NEAR(f.l50, c.l50, 1e-5) << which;
        EXPECT_NEAR(f.l90, c.l90, 1e-5) << which;
        EXPECT_NEAR(f.l95, c.l95, 1e-5) << which;
    }

    // 21 levels 40 .. 60: every Ln falls on a rank.
    std::vector<float> ramp;
    for (int i = 20; i >= 0; --i)
        ramp.push_back(40.0f + float(i));
    const AcousticFigures f = whole(seriesOf(ramp));
    EXPECT_EQ(f.l5, 59.0);
    EXPECT_EQ(f.l10, 58.0);
    EXPECT_EQ(f.l50, 50.0);
    EXPECT_EQ(f.l90, 42.0);
    EXPECT_EQ(f.l95, 41.0);
    EXPECT_EQ(f.lmax, 60.0);
    EXPECT_EQ(f.lmin, 40.0);
}

TEST(AcousticFigures, PointsWithoutDataTakeNoPart)
{
    // A gap and a tail that was never filled (x = 0), as a live graph saved mid-run has.
    GraphSeries s = seriesOf({kNone, 60.0f, kNone, 80.0f, kNone, kNone, kNone});
    s.x[4] = s.x[5] = s.x[6] = 0.0;
    const AcousticFigures f = whole(s, 70.0f);
    EXPECT_EQ(f.readings, 2);
    EXPECT_NEAR(f.leq, 77.0329, 5e-5);
    EXPECT_EQ(f.lmin, 60.0);
    EXPECT_EQ(f.lmax, 80.0);
    EXPECT_EQ(f.l50, 70.0);
    // Points 1 and 3 are two seconds apart over two steps: one second a reading.
    EXPECT_NEAR(*nominalSpacing(s), 1.0, kTimeTolerance);
    EXPECT_NEAR(*f.spanSeconds, 2.0, kTimeTolerance);
    EXPECT_NEAR(*f.secondsAboveLimit, 1.0, kTimeTolerance);

    EXPECT_FALSE(acousticFigures(s, 4, 6));
    EXPECT_FALSE(acousticFigures(seriesOf({kNone, kNone}), 0, 1));
    EXPECT_FALSE(acousticFigures(GraphSeries{}, 0, 0));
}

TEST(AcousticFigures, SelAddsTheTimeCoveredAndTheCursorsMayLieEitherWay)
{
    const GraphSeries s = seriesOf(std::vector<float>(10, 80.0f));
    const auto one = acousticFigures(s, 4, 4);
    EXPECT_NEAR(*one->sel, 80.0, kTimeTolerance);
    EXPECT_NEAR(*one->spanSeconds, 1.0, kTimeTolerance);
    const AcousticFigures all = whole(s);
    EXPECT_NEAR(*all.sel, 90.0, kTimeTolerance);
    EXPECT_NEAR(*all.spanSeconds, 10.0, kTimeTolerance);
    EXPECT_EQ(acousticFigureText(all, AcousticFigure::Sel, kGermanFullYear), QStringLiteral("90,0"));
    EXPECT_EQ(acousticFigureText(all, AcousticFigure::Span, kGermanFullYear), QStringLiteral("0:00:10,0"));

    const GraphSeries varied = seriesOf({50.0f, 62.0f, 71.0f, 58.0f, 90.0f, 66.0f, 45.0f}, 0.5);
    EXPECT_EQ(cursorRange(5, 1), (PointRange{1, 5}));
    EXPECT_EQ(cursorRange(1, 5), (PointRange{1, 5}));
    const PointRange r = cursorRange(5, 1);
    const auto between = acousticFigures(varied, r.first, r.last);
    EXPECT_EQ(between->readings, 5);
    EXPECT_EQ(between->lmax, 90.0);
    EXPECT_EQ(between->lmin, 58.0);
    EXPECT_NEAR(*between->spanSeconds, 2.5, kTimeTolerance);
}

TEST(AcousticFigures, TimeAboveTheLimitCountsReadingsHigherThanIt)
{
    const GraphSeries s = seriesOf({60.0f, 85.0f, 85.3f, 90.0f, 70.0f}, 0.5);
    struct Case {
        float limit;
        double seconds;
    };
    // 85.3 is held as a float a little above the decimal 85.3; it is still not above itself.
    for (const Case c : {Case{85.3f, 0.5}, Case{84.9f, 1.5}, Case{90.0f, 0.0}, Case{30.0f, 2.5}})
        EXPECT_NEAR(*whole(s, c.limit).secondsAboveLimit, c.seconds, kTimeTolerance) << c.limit;
    EXPECT_FALSE(whole(s).secondsAboveLimit);
}

TEST(AcousticFigures, OneReadingHasNoIntervalSoNoTimes)
{
    const AcousticFigures f = whole(seriesOf({kNone, 74.0f, kNone}), 50.0f);
    EXPECT_EQ(f.leq, 74.0);
    EXPECT_EQ(f.l10, 74.0);
    EXPECT_FALSE(f.spanSeconds);
    EXPECT_FALSE(f.sel);
    EXPECT_FALSE(f.secondsAboveLimit);
    EXPECT_FALSE(nominalSpacing(seriesOf({60.0f, 61.0f}, 0.0)));
}

// Readings of a meter (0.1 dB steps) wandering with gaps, and as many distinct levels as
// points, which the index cannot number.
GraphSeries randomSeries(int n, bool meterSteps, std::uint32_t seed)
{
    std::mt19937 random(seed);
    std::normal_distribution<float> level(70.0f, 12.0f);
    std::uniform_int_distribution<int> gap(0, 40);
    GraphSeries s = seriesOf(std::vector<float>(std::size_t(n)), 0.2);
    for (float& y : s.y) {
        const float v = level(random);
        y = gap(random) == 0 ? kNone : meterSteps ? std::round(v * 10.0f) / 10.0f : v;
    }
    return s;
}

void expectSameFigures(const std::optional<AcousticFigures>& fast, const std::optional<AcousticFigures>& plain,
    const std::string& where)
{
    ASSERT_EQ(fast.has_value(), plain.has_value()) << where;
    if (!plain)
        return;
    AcousticFigures a = *fast;
    // The energy sum may be added up in another order.
    EXPECT_NEAR(a.leq, plain->leq, 1e-9) << where;
    if (a.sel && plain->sel) {
        EXPECT_NEAR(*a.sel, *plain->sel, 1e-9) << where;
    }
    a.leq = plain->leq;
    a.sel = plain->sel;
    EXPECT_EQ(a, *plain) << where;
}

// 20 readings 1 s apart, ten at 70 dB, then a gap of 61 s as a replugged cable leaves, then
// ten at 80 dB.
GraphSeries gapSeries()
{
    GraphSeries s = seriesOf(std::vector<float>(20, 70.0f));
    for (std::size_t i = 10; i < 20; ++i) {
        s.y[i] = 80.0f;
        s.x[i] += 60.0 * kOneSecond;
    }
    return s;
}

// Points at these seconds from kStart.
GraphSeries timedSeries(std::vector<double> seconds)
{
    GraphSeries s;
    for (double t : seconds) {
        s.x.push_back(kStart + t * kOneSecond);
        s.y.push_back(60.0f);
    }
    return s;
}

TEST(AcousticFigures, EachReadingStandsForTheNominalSpacingAndAGapForNoData)
{
    GraphSeries unfilled = seriesOf({60.0f, 61.0f, 62.0f, kNone, kNone}, 2.0);
    unfilled.x[3] = unfilled.x[4] = 0.0;
    struct Case {
        const char* what;
        GraphSeries series;
        std::optional<double> spacing;
    };
    const Case cases[] = {
        {"a rate of 0.5 s", seriesOf(std::vector<float>(10, 80.0f), 0.5), 0.5},
        {"a gap of 61 s", gapSeries(), 1.0},
        {"points without data keep their times", seriesOf({60.0f, kNone, kNone, 62.0f, 63.0f}), 1.0},
        {"of two middle steps the lower", timedSeries({0, 1, 62}), 1.0},
        {"steps back or of no time left out", timedSeries({0, 2, 2, 1, 3, 5}), 2.0},
        {"a tail never filled", unfilled, 2.0},
        {"one reading", seriesOf({kNone, 74.0f}), std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<double> spacing = nominalSpacing(c.series);
        ASSERT_EQ(spacing.has_value(), c.spacing.has_value()) << c.what;
        if (c.spacing) {
            EXPECT_NEAR(*spacing, *c.spacing, kTimeTolerance) << c.what;
        }
    }

    // SEL adds the time the readings cover: 10 lg(10 x 0.5 s) above the level.
    EXPECT_NEAR(*whole(cases[0].series).sel, 80.0 + 10.0 * std::log10(5.0), 1e-6);

    // The gap adds no time: 20 readings cover 20 s, ten of them above the limit.
    const GraphSeries gap = gapSeries();
    const AcousticFigures f = whole(gap, 75.0f);
    EXPECT_EQ(f.readings, 20);
    EXPECT_NEAR(*f.spanSeconds, 20.0, kTimeTolerance);
    EXPECT_NEAR(*f.sel, f.leq + 10.0 * std::log10(20.0), 1e-6);
    EXPECT_NEAR(*f.secondsAboveLimit, 10.0, kTimeTolerance);
    // Between cursors on the last readings, each still stands for one second.
    EXPECT_NEAR(*acousticFigures(gap, 15, 19, 75.0f)->secondsAboveLimit, 5.0, kTimeTolerance);
    const AcousticIndex index(gap);
    EXPECT_NEAR(*index.figures(0, 19, 75.0f)->sel, *f.sel, 1e-9);
    EXPECT_NEAR(*index.figures(15, 19, 75.0f)->spanSeconds, 5.0, kTimeTolerance);
}

TEST(AcousticIndex, GivesTheFiguresOfEverySpan)
{
    for (const bool meterSteps : {true, false}) {
        const int n = meterSteps ? 5000 : 70'000;
        const GraphSeries s = randomSeries(n, meterSteps, 7);
        const AcousticIndex index(s);
        std::mt19937 random(11);
        std::uniform_int_distribution<int> point(-3, n + 3);
        std::vector<std::pair<int, int>> spans = {{0, n - 1}, {256, 511}, {255, 256}, {300, 310}, {0, 0},
            {n - 1, n - 1}, {n - 300, n + 10}, {-5, 3}};
        for (int i = 0; i < (meterSteps ? 200 : 10); ++i)
            spans.emplace_back(point(random), point(random));
        for (auto [a, b] : spans) {
            const PointRange r = cursorRange(a, b);
            const std::optional<float> limit = (a + b) % 3 == 0 ? std::nullopt : std::optional<float>(75.2f);
            const std::string where = (meterSteps ? "steps " : "shades ") + std::to_string(a) + ".." + std::to_string(b);
            expectSameFigures(index.figures(r.first, r.last, limit), acousticFigures(s, r.first, r.last, limit), where);
        }
    }
    EXPECT_FALSE(AcousticIndex(seriesOf({kNone, kNone})).figures(0, 1));
    EXPECT_FALSE(AcousticIndex(GraphSeries{}).figures(0, 0));
}

TEST(AcousticTexts, DurationsAsHoursMinutesSecondsAndTenths)
{
    struct Case {
        double seconds;
        const char* text;
    };
    for (const Case c : {Case{0.0, "0:00:00,0"}, Case{0.2, "0:00:00,2"}, Case{59.96, "0:01:00,0"},
             Case{4000.25, "1:06:40,3"}, Case{200'000.0, "55:33:20,0"}})
        EXPECT_EQ(formatDuration(c.seconds, kGermanFullYear), QString::fromUtf8(c.text)) << c.seconds;
    EXPECT_FALSE(formatDuration(1e300, kGermanFullYear).isEmpty());
}

TEST(AcousticTexts, ClipboardHasLabelValueLinesForSeriesAndCursors)
{
    const GraphSeries s = seriesOf({60.0f, 80.0f, 70.0f, 90.0f}, 0.5);
    const auto series = acousticFigures(s, 0, 3, 85.0f);
    const auto between = acousticFigures(s, 1, 2, 85.0f);
    const QStringList lines = acousticClipboardText(85.0f, series, between, kGermanFullYear).split(u'\n');
    ASSERT_EQ(lines.size(), 2 + 11 + 11 + 1);
    EXPECT_EQ(lines[0], QStringLiteral("Akustik:aus Messwerten berechnet"));
    EXPECT_EQ(lines[1], QStringLiteral("Grenzwert:85,0"));
    EXPECT_EQ(lines[2], QStringLiteral("Leq:") + formatLevel(series->leq, kGermanFullYear));
    EXPECT_EQ(lines[3], QStringLiteral("Lmax:90,0"));
    EXPECT_EQ(lines[4], QStringLiteral("Lmin:60,0"));
    EXPECT_EQ(lines[11], QStringLiteral("Dauer:0:00:02,0"));
    EXPECT_EQ(lines[12], QStringLiteral("Zeit über Grenzwert:0:00:00,5"));
    EXPECT_EQ(lines[13], QStringLiteral("Leq zwischen A und B:") + formatLevel(between->leq, kGermanFullYear));
    EXPECT_EQ(lines[14], QStringLiteral("Lmax zwischen A und B:80,0"));
    EXPECT_EQ(lines[23], QStringLiteral("Zeit über Grenzwert zwischen A und B:0:00:00,0"));
    EXPECT_EQ(lines[24], QString());

    // Without a limit or figures the labels stay, with empty values.
    const QStringList empty = acousticClipboardText(std::nullopt, std::nullopt, std::nullopt, kGermanFullYear).split(u'\n');
    ASSERT_EQ(empty.size(), 25);
    EXPECT_EQ(empty[1], QStringLiteral("Grenzwert:"));
    EXPECT_EQ(empty[7], QStringLiteral("L50:"));
    EXPECT_EQ(empty[18], QStringLiteral("L50 zwischen A und B:"));
}

TEST(AcousticTexts, JsonHoldsNumbersAndNullsWhereNoTimeIsKnown)
{
    const QJsonObject timed = acousticFiguresJson(whole(seriesOf({80.0f, 80.0f}), 79.0f));
    EXPECT_EQ(timed.value(u"readings").toInt(), 2);
    EXPECT_EQ(timed.value(u"leq").toDouble(), 80.0);
    EXPECT_EQ(timed.value(u"l95").toDouble(), 80.0);
    // Levels to 0.1 dB, times to the millisecond.
    EXPECT_EQ(timed.value(u"sel").toDouble(), 83.0);
    EXPECT_EQ(timed.value(u"spanSeconds").toDouble(), 2.0);
    EXPECT_EQ(timed.value(u"secondsAboveLimit").toDouble(), 2.0);
    const QByteArray odd = QJsonDocument(acousticFiguresJson(whole(seriesOf({52.6f, 52.6f})))).toJson(QJsonDocument::Compact);
    for (const char* key : {"\"leq\":52.6,", "\"lmax\":52.6,", "\"l50\":52.6,", "\"sel\":55.6,"})
        EXPECT_TRUE(odd.contains(key)) << key << " in " << odd.constData();

    const QJsonObject single = acousticFiguresJson(whole(seriesOf({66.0f})));
    EXPECT_TRUE(single.value(u"sel").isNull());
    EXPECT_TRUE(single.value(u"spanSeconds").isNull());
    EXPECT_TRUE(single.value(u"secondsAboveLimit").isNull());
    EXPECT_EQ(QJsonDocument(single).toJson(QJsonDocument::Compact).count('\n'), 0);
}

} // namespace
