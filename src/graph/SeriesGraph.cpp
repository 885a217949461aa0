#include "SeriesGraph.h"

#include <cmath>
#include <utility>

void SeriesGraph::drawLinePlot(QCPPainter* painter, const QVector<QPointF>& lines) const
{
    if (!m_dense || lineStyle() != lsLine) {
        QCPGraph::drawLinePlot(painter, lines);
        return;
    }
    QVector<QPointF> turned = lines;
    bool turn = false;
    for (qsizetype i = 0; i + 1 < turned.size();) {
        if (std::floor(turned[i].x()) != std::floor(turned[i + 1].x())) {
            ++i;
            continue;
        }
        if (turn)
            std::swap(turned[i], turned[i + 1]);
        turn = !turn;
        i += 2;
    }
    QCPGraph::drawLinePlot(painter, turned);
}
