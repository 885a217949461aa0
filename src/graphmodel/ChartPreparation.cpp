#include "ChartPreparation.h"

void PrepareChartData(ChartModel& model, float yMax, float yMin, DateTime xEnd, DateTime xStart, int points)
{
    model.series.noDataValue = kNoDataValue;
    model.series.reset(points);
    model.look.yScale.control = ScaleControl::ManualMinMax;
    model.look.yScale.manualMin = yMin;
    model.look.yScale.manualMax = yMax;
    if (xStart != 0.0) {
        model.look.xScale.control = ScaleControl::ManualMinMax;
        model.look.xScale.manualMin = xStart;
        model.look.xScale.manualMax = xEnd;
    } else {
        model.look.xScale.control = ScaleControl::Automatic;
    }
}

void applyBuiltInLook(ChartLook& look)
{
    look.showVertLineAnnotations = true;
    look.allowVertLineAnnotHotSpots = true;
    look.lineAnnotationTextSize = 100;
    look.showGraphAnnotations = true;
    look.graphAnnotationTextSize = 100;
    look.gridStyle = GridStyle::Dot;
    look.mainTitle.clear();
    look.subTitle = QStringLiteral(" ");
    look.xDateTime = true;
    look.xAxisLabel = QStringLiteral("Time");
    look.zoomMode = ZoomMode::HorizontalAndVertical;
    look.scrollingHorzZoom = true;
    look.scrollingVertZoom = true;
    look.graphForeColor = chartRgb(190, 190, 190);
    look.graphBackColor = chartRgb(0, 0, 0);
    look.deskColor = chartRgb(190, 190, 190);
    look.textColor = chartRgb(0, 0, 0);
    look.subsets[0] = {chartRgb(255, 255, 0), LineType::Solid};
    look.subsets[1] = {chartRgb(255, 0, 0), LineType::Solid};
    look.yAxisColor = chartRgb(255, 0, 0);
}

void PrepareChart(ChartModel& model, const std::optional<ChartLook>& templateLook, float yMax, float yMin,
    DateTime xEnd, DateTime xStart, int points)
{
    if (templateLook)
        model.look = *templateLook;
    else
        applyBuiltInLook(model.look);
    PrepareChartData(model, yMax, yMin, xEnd, xStart, points);
    model.look.allowGraphAnnotHotSpots = true;
}

ChartModel preparedChart(int points, DateTime start, DateTime end)
{
    ChartModel chart;
    PrepareChart(chart, std::nullopt, kLevelAxisTop, kLevelAxisBottom, end, start, points);
    chart.look.yAxisLabel = QStringLiteral("dB");
    return chart;
}
