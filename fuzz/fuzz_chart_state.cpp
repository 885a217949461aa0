// The chart state block loader and the graph file reader on arbitrary bytes, and what a
// graph window does at once with a chart it opened: its summary, cursors, delete list and
// the texts of its times.
#include "graphmodel/GraphFile.h"
#include "graphmodel/Annotations.h"
#include "graphmodel/ChartModel.h"
#include "graphmodel/GraphStatistics.h"
#include "graphmodel/GraphTexts.h"
#include "graphmodel/Weighting.h"

#include <QBuffer>

#include <cstdlib>

namespace {

void useLikeAGraphWindow(ChartModel& chart)
{
    SystemFormats formats;
    formats.shortDateFormat = QStringLiteral("dd.MM.yyyy");
    formats.longTimeFormat = QStringLiteral("HH:mm:ss");
    if (const auto summary = summarizeGraph(chart.series)) {
        formatDateTime(summary->startTime, formats);
        formatLevel(summary->samplingRate, formats);
        const SliderThumbs thumbs = initialThumbs(summary->points);
        placeCursorLines(chart, thumbs.first, thumbs.second, formats);
        cursorStatistics(chart.series, thumbs.first, thumbs.second);
        setDataPointMarker(chart, thumbs.second, formats);
    }
    weightingSummary(chart.series, formats);
    levelUnit(commonWeighting(chart.series));
    for (const DeleteListRow& row : deleteListRows(chart))
        formatDateTime(row.x, formats);
    formatDateTime(chart.look.xScale.manualMin, formats);
    formatDateTime(chart.look.xScale.manualMax, formats);
    AnnotationState state;
    accountForLoadedAnnotations(state, chart);
    AddAnnotation(chart, state, AnnotationSymbol::Cross, chart.look.xScale.manualMin, chart.look.yScale.manualMax);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    if (auto model = loadChartState(bytes)) {
        // Every block has exactly one reading, so an accepted one is stored back unchanged.
        if (storeChartState(*model) != bytes)
            std::abort();
        useLikeAGraphWindow(*model);
    }

    QByteArray file = bytes;
    QBuffer buffer(&file);
    buffer.open(QIODevice::ReadOnly);
    // A chart or a reason, never both, never neither.
    GraphFileRead read = readGraphFile(buffer);
    if (read.chart.has_value() != read.error.isEmpty())
        std::abort();
    if (read.chart) {
        // The weightings read are ones a run could have written: each at a point, rising,
        // and written again they read back the same.
        const GraphSeries& series = read.chart->series;
        for (std::size_t i = 0; i < series.weightings.size(); ++i)
            if (series.weightings[i].first >= series.points() || (i > 0 && series.weightings[i].first <= series.weightings[i - 1].first))
                std::abort();
        QByteArray again = buildGraphFile(*read.chart);
        QBuffer rebuilt(&again);
        rebuilt.open(QIODevice::ReadOnly);
        const GraphFileRead reread = readGraphFile(rebuilt);
        if (!reread.chart || reread.chart->series.weightings != series.weightings
            || reread.chart->limitLevel != read.chart->limitLevel)
            std::abort();
        useLikeAGraphWindow(*read.chart);
    }
    return 0;
}
