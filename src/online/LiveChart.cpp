#include "LiveChart.h"

#include "RunSetup.h"

#include "graphmodel/ChartPreparation.h"

namespace {

constexpr DateTime kClearedSpan = 30 * kOneSecond;
constexpr int kClearedPoints = 200;

} // namespace

void prepareLiveChart(ChartModel& chart, const std::optional<ChartLook>& templateLook, LiveChartStep step,
    DateTime now, float rate)
{
    if (step == LiveChartStep::Cleared) {
        PrepareChart(chart, templateLook, kLevelAxisTop, kLevelAxisBottom, now + kClearedSpan, now, kClearedPoints);
        return;
    }
    PrepareChart(chart, templateLook, kLevelAxisTop, kLevelAxisBottom,
        now + double(rate) * kDefaultCount * kOneSecond, now, kDefaultCount);
    chart.look.yAxisLabel = QStringLiteral("dB");
    // The bar plotting method is not offered on the live graph.
    chart.look.allowBar = false;
}
