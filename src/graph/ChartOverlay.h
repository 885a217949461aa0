#pragma once

#include <qcustomplot.h>

class ChartView;

// Draws the graph annotations and the cursor lines from the model, on a layer of its own
// so they can stand in front of or behind the series.
class ChartOverlay : public QCPLayerable {
public:
    ChartOverlay(QCustomPlot* plot, const QString& layer, ChartView& view);

protected:
    void applyDefaultAntialiasingHint(QCPPainter* painter) const override;
    QRect clipRect() const override;
    void draw(QCPPainter* painter) override;

private:
    void drawMarkedSpans(QCPPainter* painter);
    void drawLimit(QCPPainter* painter);

    ChartView& m_view;
};
