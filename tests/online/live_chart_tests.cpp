#include "online/LiveChart.h"

#include "graphmodel/ChartPreparation.h"

#include <gtest/gtest.h>

namespace {

constexpr DateTime kNow = 41925.5;

ChartLook barLook()
{
    ChartLook look;
    look.mainTitle = QStringLiteral("Werkhalle 3");
    look.yAxisLabel = QStringLiteral("Pegel");
    look.plottingMethod = PlottingMethod::Bar;
    look.allowBar = true;
    return look;
}

TEST(LiveChart, StepAndRateGiveTheAxesAndRoom)
{
    struct Case {
        LiveChartStep step;
        float rate;
        std::optional<ChartLook> look;
        double spanSeconds;
        int points;
        QString yLabel;
        bool allowBar;
    };
    const Case cases[] = {
        {LiveChartStep::Created, 0.2f, std::nullopt, 400.0, 2000, QStringLiteral("dB"), false},
        {LiveChartStep::Created, 0.1f, std::nullopt, 200.0, 2000, QStringLiteral("dB"), false},
        {LiveChartStep::Created, 3600.0f, std::nullopt, 7'200'000.0, 2000, QStringLiteral("dB"), false},
        // A template gives the look, but the live graph stays a line labelled in dB.
        {LiveChartStep::Created, 1.0f, barLook(), 2000.0, 2000, QStringLiteral("dB"), false},
        // A clear's room does not follow the rate, and the template's look stands as it is.
        {LiveChartStep::Cleared, 0.2f, std::nullopt, 30.0, 200, QStringLiteral("dB"), false},
        {LiveChartStep::Cleared, 60.0f, barLook(), 30.0, 200, QStringLiteral("Pegel"), true},
    };
    for (const Case& c : cases) {
        const QString row = QStringLiteral("step %1 rate %2 %3")
                                .arg(int(c.step))
                                .arg(double(c.rate))
                                .arg(c.look ? QStringLiteral("template") : QStringLiteral("built-in"));
        ChartModel chart;
        // What the live graph had before a clear.
        chart.look.yAxisLabel = QStringLiteral("dB");
        chart.look.allowBar = false;
        chart.series.x = {kNow - 1.0, kNow};
        chart.series.y = {60.0f, 61.0f};
        prepareLiveChart(chart, c.look, c.step, kNow, c.rate);

        const ChartLook& l = chart.look;
        EXPECT_EQ(l.yScale.control, ScaleControl::ManualMinMax) << row.toStdString();
        EXPECT_EQ(l.yScale.manualMin, double(kLevelAxisBottom)) << row.toStdString();
        EXPECT_EQ(l.yScale.manualMax, double(kLevelAxisTop)) << row.toStdString();
        EXPECT_EQ(l.xScale.control, ScaleControl::ManualMinMax) << row.toStdString();
        EXPECT_EQ(l.xScale.manualMin, kNow) << row.toStdString();
        EXPECT_NEAR((l.xScale.manualMax - kNow) / kOneSecond, c.spanSeconds, 1e-3)
            << row.toStdString();
        ASSERT_EQ(chart.series.points(), c.points) << row.toStdString();
        EXPECT_FALSE(chart.series.hasData(0)) << row.toStdString();
        EXPECT_FALSE(chart.series.hasData(c.points - 1)) << row.toStdString();
        EXPECT_EQ(l.yAxisLabel, c.yLabel) << row.toStdString();
        EXPECT_EQ(l.allowBar, c.allowBar) << row.toStdString();
        EXPECT_EQ(l.mainTitle, c.look ? QStringLiteral("Werkhalle 3") : QString()) << row.toStdString();
    }
}

} // namespace
