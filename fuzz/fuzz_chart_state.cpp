// The chart state block loader and the graph file reader on arbitrary bytes, and what a
// graph window does at once with a chart it opened: its summary, cursors, delete list and
// the texts of its times.
#include "files/GraphFile.h"
#include "graph/Annotations.h"
#include "graph/ChartModel.h"
#include "graph/GraphStatistics.h"
#include "graph/GraphTexts.h"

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
    const GraphFileRead read = readGraphFile(buffer);
    if (read.chart.has_value() != read.error.isEmpty())
        std::abort();
    return 0;
}
