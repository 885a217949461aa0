#include "graphmodel/ChartPreparation.h"
#include "graphmodel/GraphTexts.h"
#include "support/TestFormats.h"

#include <gtest/gtest.h>

namespace {

constexpr DateTime kNow = 41925.5;

ChartLook customLook()
{
    ChartLook look;
    look.mainTitle = QStringLiteral("Werkhalle 3");
    look.graphBackColor = chartRgb(0, 0, 80);
    look.subsets[0].color = chartRgb(0, 255, 0);
    look.gridStyle = GridStyle::Dash;
    look.yScale = {AxisType::Log, ScaleControl::Automatic, 0.0, 0.0};
    return look;
}

TEST(PrepareChart, WithoutTemplateTheBuiltInLookApplies)
{
    ChartModel chart;
    PrepareChart(chart, std::nullopt, 130.0f, 30.0f, kNow + 400 * kOneSecond, kNow, 2000);
    const ChartLook& l = chart.look;
    EXPECT_EQ(l.graphBackColor, chartRgb(0, 0, 0));
    EXPECT_EQ(l.subsets[0].color, chartRgb(255, 255, 0));
    EXPECT_EQ(l.gridStyle, GridStyle::Dot);
    EXPECT_EQ(l.mainTitle, QString());
    EXPECT_EQ(l.subTitle, QStringLiteral(" "));
    EXPECT_EQ(l.xAxisLabel, QStringLiteral("Time"));
    EXPECT_TRUE(l.xDateTime);
    EXPECT_EQ(l.zoomMode, ZoomMode::HorizontalAndVertical);
    EXPECT_EQ(l.graphAnnotationTextSize, 100);
    EXPECT_TRUE(l.allowGraphAnnotHotSpots);
    EXPECT_FALSE(l.allowDataHotSpots);
}

TEST(PrepareChart, TemplateGivesItsLookOnly)
{
    ChartModel chart;
    chart.annotation(5).text = QStringLiteral("own note");
    PrepareChart(chart, customLook(), 130.0f, 30.0f, kNow + 400 * kOneSecond, kNow, 2000);

    EXPECT_EQ(chart.look.mainTitle, QStringLiteral("Werkhalle 3"));
    EXPECT_EQ(chart.look.graphBackColor, chartRgb(0, 0, 80));
    EXPECT_EQ(chart.look.subsets[0].color, chartRgb(0, 255, 0));
    EXPECT_EQ(chart.look.gridStyle, GridStyle::Dash);
    // The data settings still apply on top.
    EXPECT_EQ(chart.look.yScale, (AxisScale{AxisType::Log, ScaleControl::ManualMinMax, 30.0, 130.0}));
    EXPECT_TRUE(chart.look.allowGraphAnnotHotSpots);
    EXPECT_EQ(chart.annotations.size(), 1u);
}

TEST(PrepareChart, DataHalfGivesEmptyPointsAndRanges)
{
    ChartModel chart;
    chart.series.noDataValue = -1.0;
    PrepareChartData(chart, 130.0f, 30.0f, kNow + 400 * kOneSecond, kNow, 2000);
    EXPECT_EQ(chart.series.points(), 2000);
    EXPECT_EQ(chart.series.noDataValue, kNoDataValue);
    for (int i = 0; i < 2000; ++i)
        ASSERT_FALSE(chart.series.hasData(i)) << i;
    EXPECT_EQ(chart.series.x[1999], 0.0);
    EXPECT_EQ(chart.look.xScale.control, ScaleControl::ManualMinMax);
    EXPECT_EQ(chart.look.xScale.manualMin, kNow);
    EXPECT_NEAR((chart.look.xScale.manualMax - kNow) * kSecondsPerDay, 400.0, 1e-6);

    PrepareChartData(chart, 130.0f, 30.0f, 0.0, 0.0, 200);
    EXPECT_EQ(chart.look.xScale.control, ScaleControl::Automatic);
    EXPECT_EQ(chart.series.points(), 200);
}

TEST(GraphTexts, CursorLabelsMarkerAndReadout)
{
    const SystemFormats f = kGermanFullYear;
    ChartModel chart;
    chart.series.x = {kNow, kNow + 90 * kOneSecond + 0.0001 * kOneSecond};
    chart.series.y = {85.34f, 61.0f};

    placeCursorLines(chart, 1, 0, f);
    EXPECT_EQ(chart.cursorLines[0].label, QStringLiteral("|t12:01:30\n61,0dB"));
    EXPECT_EQ(chart.cursorLines[0].x, chart.series.x[1]);
    EXPECT_EQ(chart.cursorLines[1].label, QStringLiteral("|t12:00:00\n85,3dB"));
    // A point without a reading gives its time alone.
    chart.series.y[1] = 9999.0f;
    placeCursorLines(chart, 1, 0, f);
    EXPECT_EQ(chart.cursorLines[0].label, QStringLiteral("|t12:01:30"));

    setDataPointMarker(chart, 0, f);
    const GraphAnnotation* marker = chart.findAnnotation(kDataPointMarkerSlot);
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->symbol, AnnotationSymbol::Cross);
    EXPECT_EQ(marker->color, chartRgb(255, 255, 0));
    EXPECT_EQ(marker->text, QStringLiteral("12:00:00\r85,3 dB"));

    EXPECT_EQ(positionReadout(kNow + 3 * kOneSecond, 85.26, f), QStringLiteral("85,3dB@12:00:03"));
}

} // namespace
