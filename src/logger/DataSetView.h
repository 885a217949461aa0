#pragma once

#include "DataSets.h"

#include "core/SystemFormats.h"
#include "graphmodel/ChartModel.h"
#include "graphmodel/GraphStatistics.h"

#include <QString>

#include <array>
#include <optional>

// What the data-set graph window shows of the store: the data sets grid and one data set
// in the chart with its info panel.

// "mm:ss", each part with two digits (90 s gives "01:30").
QString intervalText(int seconds);

// Row p + 1 of the data sets grid: number, date, time, interval, count, weighting. A start
// time that stands in for an unreadable one carries kInventedStartMark behind the time.
struct DataSetRow {
    std::array<QString, 6> cells;
    bool startInvented = false;
};
inline constexpr QStringView kInventedStartMark = u" *";
DataSetRow dataSetRow(const DataSetStore& store, int p, const SystemFormats& formats);

// The x range of a data set's graph: start .. start + count × interval, or one second
// wide where that would be empty or a single point.
struct XRange {
    DateTime start = 0.0;
    DateTime end = 0.0;
};
XRange dataSetXRange(const DataSet& set);

// The data-set graph window's chart before a data set is shown: the template's look (or
// the built-in one) labelled as the live graph is, points empty points from now on.
void prepareDataSetChart(ChartModel& chart, const std::optional<ChartLook>& templateLook, DateTime now, int points);

// Readies the chart for data set p (fixed y 30 .. 130 dB, its x range) and puts its values in.
void putDataSetIntoChart(ChartModel& chart, const DataSetStore& store, int p);

// The info panel's texts and the slider for data set p. Maximum and minimum stay empty for
// a data set without values.
struct DataSetSummary {
    QString startTime, rate, count, max, maxTime, min, minTime, average;
    int sliderMaximum = 0;
    SliderThumbs thumbs;
};
DataSetSummary dataSetSummary(const DataSetStore& store, int p, const SystemFormats& formats);
