#include "DataSetView.h"

#include "graphmodel/ChartPreparation.h"

#include <algorithm>

namespace {

QString twoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

} // namespace

QString intervalText(int seconds)
{
    return twoDigits(seconds / 60) + u':' + twoDigits(seconds % 60);
}

DataSetRow dataSetRow(const DataSetStore& store, int p, const SystemFormats& formats)
{
    const DataSet& set = store.sets[std::size_t(p)];
    const QDateTime start = toQDateTime(set.start);
    DataSetRow row;
    row.startInvented = set.startInvented;
    row.cells = {QString::number(p + 1), start.date().toString(formats.shortDateFormat),
        start.time().toString(QStringLiteral("HH:mm:ss")), intervalText(set.interval), QString::number(set.count),
        set.weightingA() ? QStringLiteral("A") : QStringLiteral("C")};
    if (set.startInvented)
        row.cells[2] += kInventedStartMark;
    return row;
}

XRange dataSetXRange(const DataSet& set)
{
    const DateTime start = set.start;
    // A graph needs some width: one second for a data set without a time span.
    if (set.interval == 0 || set.count <= 1)
        return {start, start + kOneSecond};
    // DateTime counts in days. 30 values at 2 s give a width of 60 s, one interval beyond the last
    // value, which lies at 58 s.
    return {start, start + set.count * (set.interval / kSecondsPerDay)};
}

void prepareDataSetChart(ChartModel& chart, const std::optional<ChartLook>& templateLook, DateTime now, int points)
{
    PrepareChart(chart, templateLook, kLevelAxisTop, kLevelAxisBottom, now + points * kOneSecond, now, points);
    chart.look.yAxisLabel = QStringLiteral("dB");
}

void putDataSetIntoChart(ChartModel& chart, const DataSetStore& store, int p)
{
    const DataSet& set = store.sets[std::size_t(p)];
    const XRange x = dataSetXRange(set);
    PrepareChartData(chart, kLevelAxisTop, kLevelAxisBottom, x.end, x.start, set.count);
    const auto first = store.times.begin() + set.firstValue;
    std::copy(first, first + set.count, chart.series.x.begin());
    const auto values = store.values.begin() + set.firstValue;
    std::copy(values, values + set.count, chart.series.y.begin());
    // The logger keeps the frequency weighting of a data set, not its time weighting.
    chart.series.setWeightingFrom(0, {set.weightingA() ? FrequencyWeighting::A : FrequencyWeighting::C, TimeWeighting::Unknown});
}

DataSetSummary dataSetSummary(const DataSetStore& store, int p, const SystemFormats& formats)
{
    const DataSet& set = store.sets[std::size_t(p)];
    DataSetSummary s;
    s.startTime = formatDateTime(set.start, formats);
    s.rate = QString::number(set.interval);
    s.count = QString::number(set.count);
    s.average = formatLevel(set.average, formats);
    // maxIndex and minIndex count from the set's own first value: firstValue 100 and maxIndex 5
    // mean element 105. An empty set has no such element.
    if (set.count > 0) {
        const std::size_t max = std::size_t(set.firstValue + set.maxIndex);
        const std::size_t min = std::size_t(set.firstValue + set.minIndex);
        s.max = formatLevel(store.values[max], formats);
        s.maxTime = formatDateTime(store.times[max], formats);
        s.min = formatLevel(store.values[min], formats);
        s.minTime = formatDateTime(store.times[min], formats);
    }
    // The slider runs over value indices, so 10 values give 0 to 9.
    s.sliderMaximum = std::max(set.count - 1, 0);
    s.thumbs = initialThumbs(set.count);
    return s;
}
