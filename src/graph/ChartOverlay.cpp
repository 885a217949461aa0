#include "ChartOverlay.h"

#include "graph/ChartDrawing.h"
#include "graph/ChartView.h"

#include "core/SystemFormats.h"
#include "core/TextTable.h"

#include <algorithm>

ChartOverlay::ChartOverlay(QCustomPlot* plot, const QString& layer, ChartView& view)
    : QCPLayerable(plot, layer), m_view(view)
{
}

void ChartOverlay::applyDefaultAntialiasingHint(QCPPainter* painter) const
{
    applyAntialiasingHint(painter, mAntialiased, QCP::aeItems);
}

QRect ChartOverlay::clipRect() const
{
    return m_view.plotRect();
}

void ChartOverlay::draw(QCPPainter* painter)
{
    const ChartModel& model = m_view.m_model;
    drawMarkedSpans(painter);
    if (model.look.showGraphAnnotations) {
        painter->setFont(m_view.labelFont(model.look.graphAnnotationTextSize));
        for (const auto& [slot, annotation] : model.annotations) {
            if (annotation.isEmpty())
                continue;
            const ChartView::AnnotationShape shape = m_view.shapeOf(annotation);
            if (!shape.cross.isEmpty()) {
                painter->setPen(cosmeticPen(shape.color, 2.0));
                painter->drawLine(shape.cross.topLeft(), shape.cross.bottomRight());
                painter->drawLine(shape.cross.bottomLeft(), shape.cross.topRight());
            }
            if (!shape.text.isEmpty()) {
                painter->setPen(cosmeticPen(shape.color));
                painter->drawText(shape.textRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, shape.text);
            }
        }
    }
    if (m_view.cursorLinesShown()) {
        const QRect plot = m_view.plotRect();
        painter->setFont(m_view.labelFont(model.look.lineAnnotationTextSize));
        for (int line = 0; line < 2; ++line) {
            const double px = m_view.cursorLinePixel(line);
            if (px < plot.left() || px > plot.left() + plot.width())
                continue;
            painter->setPen(cosmeticPen(ChartView::cursorColor(line)));
            painter->drawLine(QPointF(px, plot.top()), QPointF(px, plot.top() + plot.height()));
            QString label = model.cursorLines[std::size_t(line)].label;
            if (label.startsWith(u'|'))
                label.remove(0, 2);
            painter->drawText(m_view.cursorLabelRect(line), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip,
                normalisedLineBreaks(label));
        }
    }
    drawLimit(painter);
}

void ChartOverlay::drawMarkedSpans(QCPPainter* painter)
{
    const QRect plot = m_view.plotRect();
    const QCPAxis* x = m_view.m_plot->xAxis;
    painter->setPen(Qt::NoPen);
    painter->setBrush(QColor(255, 140, 0, 60));
    for (const auto& [from, to] : m_view.m_markedSpans) {
        const double left = std::max(x->coordToPixel(from), double(plot.left()));
        // At least two pixels, so a short event still shows in a long series.
        const double right = std::min(std::max(x->coordToPixel(to), left + 2.0), double(plot.left() + plot.width()));
        if (right > left)
            painter->drawRect(QRectF(left, plot.top(), right - left, plot.height()));
    }
    painter->setBrush(Qt::NoBrush);
}

void ChartOverlay::drawLimit(QCPPainter* painter)
{
    const ChartModel& model = m_view.m_model;
    const bool alarm = m_view.m_limitAlarm;
    const QRect plot = m_view.plotRect();
    const QColor color = ChartView::limitColor(alarm);
    painter->setFont(m_view.labelFont());
    const QFontMetricsF metrics(painter->font());
    if (model.limitLevel) {
        const double py = m_view.m_plot->yAxis->coordToPixel(*model.limitLevel);
        if (py >= plot.top() && py <= plot.top() + plot.height()) {
            painter->setPen(cosmeticPen(color, alarm ? 3.0 : 2.0, Qt::DashLine));
            painter->drawLine(QPointF(plot.left(), py), QPointF(plot.left() + plot.width(), py));
            // A tag at the right end, readable over the series.
            const QString text = formatLevel(*model.limitLevel, m_view.m_formats) + QStringLiteral(" dB");
            const QSizeF size(metrics.horizontalAdvance(text) + 8, metrics.height() + 2);
            const QRectF tag(QPointF(plot.left() + plot.width() - size.width() - 2, py - size.height()), size);
            painter->setPen(Qt::NoPen);
            painter->setBrush(color);
            painter->drawRect(tag);
            painter->setBrush(Qt::NoBrush);
            painter->setPen(cosmeticPen(alarm ? Qt::white : Qt::black));
            painter->drawText(tag, Qt::AlignCenter, text);
        }
    }
    if (alarm) {
        const QString text = GetText(u"TfrmGraph.lblLimitAlarm");
        const QSizeF size(metrics.horizontalAdvance(text) + 24, metrics.height() + 10);
        const QRectF banner(QPointF(plot.left() + (plot.width() - size.width()) / 2, plot.top() + 6), size);
        painter->setPen(Qt::NoPen);
        painter->setBrush(color);
        painter->drawRect(banner);
        painter->setBrush(Qt::NoBrush);
        painter->setPen(cosmeticPen(Qt::white));
        painter->drawText(banner, Qt::AlignCenter, text);
    }
}
