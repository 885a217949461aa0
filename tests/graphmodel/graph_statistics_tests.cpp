#include "graphmodel/GraphStatistics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

constexpr float kNone = 9999.0f;
constexpr DateTime kStart = 41925.5; // 13.10.2014 12:00:00

// A series with one point per second from kStart.
GraphSeries seriesOf(std::vector<float> levels)
{
    GraphSeries s;
    s.y = std::move(levels);
    for (std::size_t i = 0; i < s.y.size(); ++i)
        s.x.push_back(kStart + double(i) * kOneSecond);
    return s;
}

TEST(GraphSummary, RateIsTheTimeBetweenPoints)
{
    struct Case {
        int points;
        double secondsApart;
    };
    for (const Case c : {Case{2, 1.0}, Case{2000, 0.2}, Case{500, 30.0}}) {
        GraphSeries s = seriesOf(std::vector<float>(std::size_t(c.points), 60.0f));
        for (int i = 0; i < c.points; ++i)
            s.x[std::size_t(i)] = kStart + i * c.secondsApart * kOneSecond;
        const auto summary = summarizeGraph(s);
        ASSERT_TRUE(summary);
        EXPECT_NEAR(summary->samplingRate, c.secondsApart, 1e-6) << c.points << " points";
        EXPECT_EQ(summary->points, c.points);
        EXPECT_EQ(summary->startTime, kStart);
    }
    // A minute with the cable out leaves the rate as it was.
    GraphSeries gap = seriesOf(std::vector<float>(20, 60.0f));
    for (std::size_t i = 10; i < 20; ++i)
        gap.x[i] += 60.0 * kOneSecond;
    EXPECT_NEAR(summarizeGraph(gap)->samplingRate, 1.0, 1e-6);
}

TEST(GraphSummary, OnePointHasRateZeroAndIsItsOwnExtreme)
{
    const auto summary = summarizeGraph(seriesOf({72.5f}));
    ASSERT_TRUE(summary);
    EXPECT_EQ(summary->samplingRate, 0.0);
    EXPECT_EQ(summary->levels.maximum, (LevelPoint{72.5f, kStart, 0}));
    EXPECT_EQ(summary->levels.minimum, (LevelPoint{72.5f, kStart, 0}));
    EXPECT_EQ(summary->levels.average, 72.5);
}

TEST(GraphSummary, FirstOfEqualExtremesWinsAndNoDataIsLeftOut)
{
    const auto summary = summarizeGraph(seriesOf({kNone, 50.0f, 80.0f, kNone, 40.0f, 80.0f, 40.0f, kNone}));
    ASSERT_TRUE(summary);
    EXPECT_EQ(summary->levels.maximum->index, 2);
    EXPECT_EQ(summary->levels.maximum->level, 80.0f);
    EXPECT_EQ(summary->levels.maximum->time, kStart + 2 * kOneSecond);
    EXPECT_EQ(summary->levels.minimum->index, 4);
    EXPECT_DOUBLE_EQ(*summary->levels.average, (50.0 + 80 + 40 + 80 + 40) / 5);
    // Points 1 to 6 hold data: five gaps of one second.
    EXPECT_NEAR(summary->samplingRate, 1.0, 1e-6);
}

TEST(GraphSummary, RateComesFromThePointsThatHoldData)
{
    // As the program leaves a series that is not full: the first points filled, the rest
    // at x = 0 with the no-data value.
    struct Case {
        int points, filled;
        double secondsApart, rate;
    };
    for (const Case c : {Case{2000, 500, 0.2, 0.2}, Case{2000, 2, 1.0, 1.0}, Case{200, 199, 30.0, 30.0},
             Case{2000, 1, 1.0, 0.0}, Case{10, 0, 1.0, 0.0}, Case{500, 500, 2.0, 2.0}}) {
        GraphSeries s;
        s.reset(c.points);
        for (int i = 0; i < c.filled; ++i) {
            s.x[std::size_t(i)] = kStart + i * c.secondsApart * kOneSecond;
            s.y[std::size_t(i)] = 60.0f;
        }
        const auto summary = summarizeGraph(s);
        ASSERT_TRUE(summary);
        EXPECT_NEAR(summary->samplingRate, c.rate, 1e-6) << c.filled << " of " << c.points;
        EXPECT_EQ(summary->points, c.points);
    }
}

TEST(GraphSummary, WithoutDataTheLevelsStayEmpty)
{
    const auto summary = summarizeGraph(seriesOf({kNone, kNone, kNone}));
    ASSERT_TRUE(summary);
    EXPECT_FALSE(summary->levels.maximum);
    EXPECT_FALSE(summary->levels.minimum);
    EXPECT_FALSE(summary->levels.average);
    EXPECT_FALSE(summarizeGraph(GraphSeries{}));
}

TEST(GraphSummary, LevelsBeyondTheOldStartValuesAreFound)
{
    // Running extremes that start at +-9999 would miss these.
    const auto summary = summarizeGraph(seriesOf({-20000.0f, 20000.0f}));
    EXPECT_EQ(summary->levels.maximum->index, 1);
    EXPECT_EQ(summary->levels.minimum->index, 0);
}

TEST(CursorStatistics, CoverBothCursorsInEitherOrder)
{
    const GraphSeries s = seriesOf({10.0f, 90.0f, 30.0f, 70.0f, 20.0f, 95.0f});
    for (const auto& [a, b] : {std::pair{4, 1}, std::pair{1, 4}}) {
        const LevelStatistics st = cursorStatistics(s, a, b);
        EXPECT_EQ(st.maximum, (LevelPoint{90.0f, s.x[1], 1})) << a << "," << b;
        EXPECT_EQ(st.minimum, (LevelPoint{20.0f, s.x[4], 4}));
        EXPECT_DOUBLE_EQ(*st.average, (90.0 + 30 + 70 + 20) / 4);
    }
}

TEST(CursorStatistics, BothOnOnePoint)
{
    const GraphSeries s = seriesOf({10.0f, 64.2f, 30.0f});
    const LevelStatistics st = cursorStatistics(s, 1, 1);
    EXPECT_EQ(st.maximum, (LevelPoint{64.2f, s.x[1], 1}));
    EXPECT_EQ(st.minimum, st.maximum);
    EXPECT_DOUBLE_EQ(*st.average, double(64.2f));
}

TEST(CursorStatistics, EarlierOfEqualMaximaIsShown)
{
    const GraphSeries s = seriesOf({50.0f, 88.0f, 60.0f, 88.0f, 50.0f});
    EXPECT_EQ(cursorStatistics(s, 4, 0).maximum->time, s.x[1]);
    EXPECT_EQ(cursorStatistics(s, 4, 0).minimum->time, s.x[0]);
}

TEST(CursorStatistics, NoDataPointsTakeNoPart)
{
    const GraphSeries s = seriesOf({kNone, 40.0f, kNone, 60.0f, kNone});
    const LevelStatistics st = cursorStatistics(s, 0, 4);
    EXPECT_EQ(st.maximum->level, 60.0f);
    EXPECT_EQ(st.minimum->level, 40.0f);
    EXPECT_DOUBLE_EQ(*st.average, 50.0);
    const LevelStatistics empty = cursorStatistics(s, 2, 2);
    EXPECT_FALSE(empty.maximum || empty.minimum || empty.average);
}

TEST(CursorStatistics, OnePointSeriesAndIndicesPastTheEnd)
{
    const GraphSeries one = seriesOf({77.0f});
    EXPECT_EQ(cursorStatistics(one, 0, 0).maximum->level, 77.0f);
    EXPECT_EQ(cursorStatistics(one, 0, 100).average, 77.0);
    const GraphSeries s = seriesOf({10.0f, 90.0f, 30.0f});
    EXPECT_EQ(cursorStatistics(s, 1500, 1800).maximum, (LevelPoint{30.0f, s.x[2], 2}));
    EXPECT_EQ(cursorStatistics(s, -5, 1).minimum, (LevelPoint{10.0f, s.x[0], 0}));
    EXPECT_FALSE(cursorStatistics(GraphSeries{}, 0, 0).average);
}

TEST(SliderThumbs, StartAtAThirdAndTwoThirds)
{
    struct Case {
        int points;
        SliderThumbs thumbs;
    };
    for (const Case c : {Case{2000, {666, 1333}}, Case{500, {166, 333}}, Case{3, {1, 2}}, Case{2, {0, 1}},
             Case{1, {0, 0}}, Case{0, {0, 0}},
             Case{std::numeric_limits<int>::max(), {715827882, 1431655764}}})
        EXPECT_EQ(initialThumbs(c.points), c.thumbs) << c.points << " points";
}

TEST(RateEntry, EachRateShowsItsEntry)
{
    struct Case {
        double rate;
        std::optional<int> entry;
    };
    const Case cases[] = {{0.0, 0}, {0.1, 0}, {0.149, 0}, {0.15, 1}, {0.2, 1}, {0.25, 2}, {0.5, 2},
        {0.549, 2}, {0.55, 3}, {1.0, 3}, {1.5, 4}, {2.0, 4}, {2.5, 5}, {5.0, 5}, {5.5, 6}, {10.5, 7},
        {20.0, 7}, {20.5, 8}, {30.0, 8}, {30.49, 8}, {30.5, std::nullopt}, {45.0, std::nullopt},
        {std::nan(""), std::nullopt}};
    for (const Case& c : cases)
        EXPECT_EQ(rateEntryIndex(c.rate), c.entry) << c.rate;
    EXPECT_EQ(kRateEntries[*rateEntryIndex(0.2f)], 0.2); // RealTimeRate is a float
}

} // namespace

TEST(GraphStatistics, NearestPointAndPageStep)
{
    GraphSeries s;
    s.x = {10.0, 20.0, 0.0, 30.0, 40.0};
    s.y = {50.0f, 51.0f, float(kNoDataValue), 53.0f, 54.0f};
    EXPECT_EQ(nearestPoint(s, 24.0), 1);
    EXPECT_EQ(nearestPoint(s, 25.0), 1) << "the first of equally near ones";
    EXPECT_EQ(nearestPoint(s, 1.0), 0) << "a point without reading is never chosen";
    EXPECT_EQ(nearestPoint(s, 99.0), 4);
    EXPECT_EQ(nearestPoint(GraphSeries{}, 1.0), -1);
    EXPECT_EQ(pageStep(s, 10.0, 40.0), 1);
    GraphSeries many;
    many.reset(1000);
    for (int i = 0; i < 1000; ++i)
        many.x[std::size_t(i)] = i;
    EXPECT_EQ(pageStep(many, 100.0, 299.0), 20);
}
