#include "graphmodel/ChartModel.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

AxisScale scale(ScaleControl control, double min = 0.0, double max = 0.0)
{
    AxisScale s;
    s.control = control;
    s.manualMin = min;
    s.manualMax = max;
    return s;
}

TEST(AxisRange, FollowsFixedLimitsAndData)
{
    const auto none = std::optional<DataExtent>{};
    const auto levels = std::optional(DataExtent{40.0, 80.0});
    const auto one = std::optional(DataExtent{50.0, 50.0});
    struct Case {
        const char* what;
        AxisScale scale;
        std::optional<DataExtent> data;
        double padding;
        double unit;
        AxisRange expected;
    };
    const Case cases[] = {
        {"automatic", scale(ScaleControl::Automatic), levels, 0.0, 1.0, {40.0, 80.0}},
        {"padded", scale(ScaleControl::Automatic), levels, 2.0, 1.0, {38.0, 82.0}},
        {"single point", scale(ScaleControl::Automatic), one, 0.0, 1.0, {50.0, 51.0}},
        {"single point in time", scale(ScaleControl::Automatic), one, 0.0, kOneSecond, {50.0, 50.0 + kOneSecond}},
        {"constant series padded", scale(ScaleControl::Automatic), one, 1.0, 1.0, {49.0, 51.0}},
        {"no points", scale(ScaleControl::Automatic), none, 0.0, kOneSecond, {0.0, kOneSecond}},
        {"fixed both ignore data", scale(ScaleControl::ManualMinMax, 30.0, 130.0), levels, 2.0, 1.0, {30.0, 130.0}},
        {"fixed both without data", scale(ScaleControl::ManualMinMax, 30.0, 130.0), none, 0.0, 1.0, {30.0, 130.0}},
        {"fixed min, padded max", scale(ScaleControl::ManualMin, 30.0), levels, 2.0, 1.0, {30.0, 82.0}},
        {"fixed max, padded min", scale(ScaleControl::ManualMax, 0.0, 130.0), levels, 2.0, 1.0, {38.0, 130.0}},
        {"fixed min without data", scale(ScaleControl::ManualMin, 30.0), none, 0.0, 1.0, {30.0, 31.0}},
        {"fixed max without data", scale(ScaleControl::ManualMax, 0.0, 130.0), none, 0.0, 1.0, {129.0, 130.0}},
        {"fixed min above the data", scale(ScaleControl::ManualMin, 100.0), levels, 0.0, 1.0, {100.0, 101.0}},
        {"fixed limits equal", scale(ScaleControl::ManualMinMax, 50.0, 50.0), levels, 0.0, 1.0, {50.0, 51.0}},
        {"fixed limits reversed", scale(ScaleControl::ManualMinMax, 90.0, 20.0), none, 0.0, 1.0, {90.0, 91.0}},
    };
    for (const Case& c : cases) {
        const AxisRange range = axisRange(c.scale, c.data, c.padding, c.unit);
        EXPECT_DOUBLE_EQ(range.lower, c.expected.lower) << c.what;
        EXPECT_DOUBLE_EQ(range.upper, c.expected.upper) << c.what;
    }
}

} // namespace
