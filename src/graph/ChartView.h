#pragma once

#include "core/SystemFormats.h"
#include "graphmodel/ChartModel.h"

#include <qcustomplot.h>

#include <QWidget>

#include <utility>
#include <vector>

class QScrollBar;
class ChartOverlay;
class SeriesGraph;

enum class ChartHitKind { Outside, PlotArea, Annotation, CursorLine, DataPoint };

// What lies under a pixel. index is the annotation slot, the cursor line (0 or 1) or the
// point index; -1 for the plot area and outside.
struct ChartHit {
    ChartHitKind kind = ChartHitKind::Outside;
    int index = -1;

    friend bool operator==(const ChartHit&, const ChartHit&) = default;
};

// Draws a plot as its widget shows it, scaled into target. It is recorded into a picture
// first, so fonts and cosmetic pens keep their size at printer resolution.
void renderPlot(QCustomPlot& plot, QPainter& painter, const QRectF& target);

// Draws a ChartModel with QCustomPlot: the series with gaps at no-data points, the axes and
// grid of the look, the two cursor lines with their labels and the graph annotations.
// Pixel positions are in the plot widget's coordinates, which are the view's own (the plot
// sits at the view's top-left; the zoom scroll bars are right of and below it).
class ChartView : public QWidget {
    Q_OBJECT
public:
    ChartView(ChartModel& model, const SystemFormats& formats, QWidget* parent = nullptr);
    ~ChartView() override;

    ChartModel& model() { return m_model; }
    const ChartModel& model() const { return m_model; }
    const SystemFormats& formats() const { return m_formats; }
    QCustomPlot* plot() const { return m_plot; }

    // After the series changed: hands the points up to the last reading to the plot; those
    // after it are the room a run still has to fill. Costs a pass over them.
    void reloadSeries();
    // After anything changed: look, ranges, cursor lines and annotations, then repaint.
    void redraw();
    // The same without the screen's repaint, for a view only rendered (render lays the plot
    // out and draws it itself).
    void applyModel();
    // After only the cursor lines, the annotations or the limit changed: their layer is
    // drawn again, the series and axes are not.
    void redrawOverlay();

    QRect plotRect() const;
    // Both edges belong to the plotting rectangle.
    bool insidePlotRect(QPointF pixel) const;
    QPoint lastMousePos() const { return m_lastMousePos; }
    // (x date-time, y dB) of a pixel, and back.
    QPointF pixelToPlot(QPointF pixel) const;
    QPointF plotToPixel(QPointF value) const;
    // Only elements whose hit detection the look switches on are reported, data points
    // before annotations and cursor lines; the rest of the plotting rectangle is the plot
    // area.
    ChartHit hitTest(QPoint pixel) const;

    bool isZoomed() const { return m_zoomed; }
    // Zooms to a pixel rectangle in the directions the look allows; what the rubber band
    // does on release.
    void zoomToRect(const QRect& pixels);
    void undoZoom();
    QCPRange xRange() const;
    QCPRange yRange() const;
    QScrollBar* horizontalScrollBar() const { return m_hScroll; }
    QScrollBar* verticalScrollBar() const { return m_vScroll; }

    void setPointer(const QCursor& cursor);

    // The shown cursor line (0 or 1) within a few pixels of a pixel column, the nearer one
    // where both are; -1 for none. A press there drags the line instead of zooming.
    int cursorLineAt(QPointF pixel) const;

    // The cursor lines are drawn while the look shows them and the window lets them show
    // (its statistics panel is shown).
    bool cursorLinesShown() const;
    void setCursorLinesAllowed(bool allowed);

    // Renders the chart as the screen shows it, scaled into target. The chart is recorded
    // into a picture first, so fonts and cosmetic pens keep their size at printer
    // resolution.
    void render(QPainter& painter, const QRectF& target);
    QImage toImage(const QSize& size);

    // The colours of the cursor lines and their labels (A, B).
    static QColor cursorColor(int line);

    // The plotting rectangle never gets lower than this, whatever the titles and axis
    // labels take; the view's minimum height grows with them.
    static constexpr int kMinPlotRectHeight = 150;
    // The chart's height in the designed window (709 px less toolbar, panels and splitter).
    QSize sizeHint() const override;

    // The model's limit level is drawn as a line across the plot; while the alarm is on,
    // in the alarm colour, with a banner over the plot.
    void setLimitAlarm(bool on);
    bool limitAlarm() const { return m_limitAlarm; }
    static QColor limitColor(bool alarm);

    // Spans of time (from, to) shaded across the plot, the events of the assessment; none
    // by default.
    void setMarkedSpans(std::vector<std::pair<DateTime, DateTime>> spans);
    const std::vector<std::pair<DateTime, DateTime>>& markedSpans() const { return m_markedSpans; }

signals:
    // A left press released within 3 px of where it started; pixel is the press position.
    void clicked(QPoint pixel);
    void mouseMoved(QPoint pixel);
    // A cursor line pressed and dragged to the x value (a date-time) under the pointer.
    void cursorLineDragged(int line, double x);
    void zoomedIn();
    void plotRectChanged(QRect rect);

private:
    friend class ChartOverlay;

    struct AnnotationShape {
        QPointF anchor;
        QRectF cross; // empty without a cross
        QRectF textRect;
        QString text;
        QColor color;
    };

    void replot();
    void updateDensity();
    void applyLook();
    void applyTitles();
    void applyRanges();
    void applyZoomGesture();
    void updateScrollBars();
    void scrollTo(Qt::Orientation orientation, int value);
    QCPRange fullXRange() const;
    QCPRange fullYRange() const;

    QFont labelFont(double percent = 100.0) const;
    QColor annotationDefaultColor() const;
    AnnotationShape shapeOf(const GraphAnnotation& annotation) const;
    double cursorLinePixel(int line) const;
    QRectF cursorLabelRect(int line) const;
    QRect overlayBounds() const;
    void bufferDrawnLayers();
    bool overlayDrawn() const;
    int hitDataPoint(QPointF pixel) const;

    void onPress(QMouseEvent* event);
    void onRelease(QMouseEvent* event);
    void onMove(QMouseEvent* event);

    ChartModel& m_model;
    SystemFormats m_formats;
    std::vector<std::pair<DateTime, DateTime>> m_markedSpans;
    QCustomPlot* m_plot;
    SeriesGraph* m_graph;
    ChartOverlay* m_overlay;
    QScrollBar* m_hScroll;
    QScrollBar* m_vScroll;
    QCPTextElement* m_mainTitle = nullptr;
    QCPTextElement* m_subTitle = nullptr;
    QString m_titlesShown; // main, sub title and fonts the layout was built for

    QRect m_overlayShown; // where the screen shows the overlay layer's strokes
    bool m_cursorLinesAllowed = true;
    bool m_limitAlarm = false;
    bool m_zoomed = false;
    bool m_updatingScrollBars = false;
    QPoint m_lastMousePos;
    QPoint m_pressPos;
    bool m_pressed = false;
    int m_draggedLine = -1;
    QCursor m_pointer;
    QRect m_lastPlotRect;
    QSize m_plotMinimum; // what the titles and axes need, as the layout was last told

    // Extents of the points that hold data, found when the series is reloaded.
    bool m_hasData = false;
    double m_dataXMin = 0, m_dataXMax = 0, m_dataYMin = 0, m_dataYMax = 0;
    bool m_dateTicker = false;
};
