#include "GraphTexts.h"

#include <algorithm>

namespace {

constexpr ChartColor kMarkerColor = chartRgb(255, 255, 0);

int clipped(int index, const GraphSeries& series)
{
    return std::clamp(index, 0, series.points() - 1);
}

} // namespace

QString formatTime(DateTime value, const SystemFormats& formats)
{
    return toQDateTime(value).toString(formats.longTimeFormat);
}

QString cursorLineLabel(DateTime x, float level, const SystemFormats& formats)
{
    return kCursorLabelPrefix.toString() + formatTime(x, formats) + u'\n' + formatLevel(level, formats)
        + QStringLiteral("dB");
}

void placeCursorLines(ChartModel& model, int cursorA, int cursorB, const SystemFormats& formats)
{
    const GraphSeries& s = model.series;
    if (s.points() < 1)
        return;
    const int indices[2] = {clipped(cursorA, s), clipped(cursorB, s)};
    for (int line = 0; line < 2; ++line) {
        const auto i = std::size_t(indices[line]);
        const QString label = s.hasData(int(i)) ? cursorLineLabel(s.x[i], s.y[i], formats)
                                                : kCursorLabelPrefix.toString() + formatTime(s.x[i], formats);
        model.cursorLines[std::size_t(line)] = {s.x[i], label};
    }
}

void setDataPointMarker(ChartModel& model, int point, const SystemFormats& formats)
{
    const GraphSeries& s = model.series;
    if (point < 0 || point >= s.points())
        return;
    const auto i = std::size_t(point);
    GraphAnnotation& marker = model.annotation(kDataPointMarkerSlot);
    marker.x = s.x[i];
    marker.y = s.y[i];
    marker.symbol = AnnotationSymbol::Cross;
    marker.color = kMarkerColor;
    marker.text = formatTime(s.x[i], formats) + u'\r' + formatLevel(s.y[i], formats) + QStringLiteral(" dB");
}

QString positionReadout(DateTime x, double y, const SystemFormats& formats)
{
    return formatLevel(y, formats) + QStringLiteral("dB@") + formatTime(x, formats);
}
