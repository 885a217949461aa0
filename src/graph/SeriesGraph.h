#pragma once

#include <qcustomplot.h>

// The series' line. Where the series is denser than the pixel columns, QCustomPlot's
// adaptive sampling hands over each column as its minimum and maximum, joined maximum to the
// next column's minimum: every column is traced twice. Taken in turns, minimum to maximum in
// one column and maximum to minimum in the next, each is traced once, over the same pixels.
// Smoothing those strokes shows nothing either, and took half the replot of a million points.
class SeriesGraph final : public QCPGraph {
public:
    using QCPGraph::QCPGraph;

    void setDense(bool dense)
    {
        m_dense = dense;
        setAntialiased(!dense);
    }

protected:
    void drawLinePlot(QCPPainter* painter, const QVector<QPointF>& lines) const override;

private:
    bool m_dense = false;
};
