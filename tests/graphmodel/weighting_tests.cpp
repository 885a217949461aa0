#include "graphmodel/ChartModel.h"
#include "graphmodel/Weighting.h"

#include "core/TextTable.h"
#include "support/TestFormats.h"

#include <gtest/gtest.h>

namespace {

constexpr DateTime kStart = 41925.5; // 13.10.2014 12:00:00
constexpr Weighting kAFast{FrequencyWeighting::A, TimeWeighting::Fast};
constexpr Weighting kCSlow{FrequencyWeighting::C, TimeWeighting::Slow};
constexpr Weighting kAOnly{FrequencyWeighting::A, TimeWeighting::Unknown};

// n readings a second apart, each point's weighting set as an online run sets it.
GraphSeries seriesOf(const std::vector<Weighting>& weightings, double secondsApart = 1.0)
{
    GraphSeries s;
    for (std::size_t i = 0; i < weightings.size(); ++i) {
        s.x.push_back(kStart + double(i) * secondsApart * kOneSecond);
        s.y.push_back(60.0f);
        s.setWeightingFrom(int(i), weightings[i]);
    }
    return s;
}

TEST(Weighting, ReadingsKeepTheWeightingTheyWereTakenWith)
{
    const GraphSeries s = seriesOf({kAFast, kAFast, kCSlow, kCSlow, kAFast});
    EXPECT_EQ(s.weightings, (std::vector<WeightingSpan>{{0, kAFast}, {2, kCSlow}, {4, kAFast}}));
    const Weighting expected[] = {kAFast, kAFast, kCSlow, kCSlow, kAFast};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(s.weightingAt(i), expected[i]) << "point " << i;
    // Past the spans' points the last one goes on; before the first nothing is known.
    EXPECT_EQ(s.weightingAt(100), kAFast);
    GraphSeries late;
    late.reset(3);
    late.setWeightingFrom(2, kCSlow);
    EXPECT_EQ(late.weightingAt(0), Weighting{});
    EXPECT_EQ(late.weightingAt(2), kCSlow);

    // Setting from an earlier point replaces what came after it; a reset forgets all.
    GraphSeries again = s;
    again.setWeightingFrom(1, kAFast);
    EXPECT_EQ(again.weightings, (std::vector<WeightingSpan>{{0, kAFast}}));
    again.setWeightingFrom(0, Weighting{});
    EXPECT_TRUE(again.weightings.empty());
    again = s;
    again.reset(5);
    EXPECT_TRUE(again.weightings.empty());
}

TEST(Weighting, CommonWeightingUnitAndAxisTitle)
{
    struct Case {
        const char* name;
        GraphSeries series;
        Weighting common;
        const char* unit;
    };
    GraphSeries cutShort = seriesOf({kAFast, kAFast});
    cutShort.weightings.push_back({5, kCSlow}); // a span past the points covers nothing
    GraphSeries unknownFirst = seriesOf({Weighting{}, kAFast});
    const Case cases[] = {
        {"one weighting", seriesOf({kAFast, kAFast}), kAFast, "dB(A)"},
        {"data set", seriesOf({kAOnly, kAOnly}), kAOnly, "dB(A)"},
        {"changed", seriesOf({kAFast, kCSlow}), {}, "dB"},
        {"time weighting changed", seriesOf({kAFast, kAOnly, {FrequencyWeighting::A, TimeWeighting::Slow}}), kAOnly, "dB(A)"},
        {"nothing known", seriesOf({{}, {}}), {}, "dB"},
        {"known for some", unknownFirst, {}, "dB"},
        {"span past the end", cutShort, kAFast, "dB(A)"},
        {"no points", GraphSeries{}, {}, "dB"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(commonWeighting(c.series), c.common) << c.name;
        EXPECT_EQ(levelUnit(commonWeighting(c.series)), QString::fromLatin1(c.unit)) << c.name;
    }
    EXPECT_EQ(levelAxisTitle(QStringLiteral("dB"), {FrequencyWeighting::C, TimeWeighting::Fast}), QStringLiteral("dB(C)"));
    EXPECT_EQ(levelAxisTitle(QStringLiteral("Pegel"), kAFast), QStringLiteral("Pegel"));
}

TEST(Weighting, SummaryNamesEachChangeWithItsTime)
{
    setLanguage(Language::English);
    struct Case {
        const char* name;
        GraphSeries series;
        const char* summary;
    };
    GraphSeries overMidnight = seriesOf({kAFast, kCSlow}, 3600.0);
    overMidnight.x[1] = kStart + 0.75; // 13.10.2014 12:00 to 14.10.2014 06:00
    const Case cases[] = {
        {"one weighting", seriesOf({kAFast, kAFast, kAFast}), "A FAST"},
        {"data set", seriesOf({kAOnly}), "A"},
        {"changed twice", seriesOf({kAFast, kAFast, kCSlow, kAFast}), "A FAST; C SLOW from 12:00:02; A FAST from 12:00:03"},
        {"known from the second reading", seriesOf({Weighting{}, kAFast}), "unknown; A FAST from 12:00:01"},
        {"changed on another day", overMidnight, "A FAST; C SLOW from 14.10.2014 06:00:00"},
        {"nothing known", seriesOf({{}, {}}), ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(weightingSummary(c.series, kGermanFullYear), QString::fromLatin1(c.summary)) << c.name;
    setLanguage(Language::German);
    EXPECT_EQ(weightingSummary(seriesOf({kAFast, kCSlow}), kGermanFullYear), QStringLiteral("A FAST; C SLOW ab 12:00:01"));
}

} // namespace
