#include "ChartView.h"

#include "graph/ChartDrawing.h"
#include "graph/ChartOverlay.h"
#include "graph/SeriesGraph.h"

#include "graph/DayTimeTicker.h"

#include <QGridLayout>
#include <QPicture>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace {

// Scroll bars count in integers, so the full range of an axis is divided into this many steps,
// whatever its unit. updateScrollBars() and scrollTo() must use the same number, as one undoes the
// mapping of the other.
constexpr int kScrollSteps = 10000;
constexpr int kDesignedHeight = 463;
constexpr double kCursorHitPixels = 3.0;
constexpr double kDataHitPixels = 4.0;
constexpr double kCrossHalfSize = 5.0;
const QString kAnnotationLayer = QStringLiteral("annotations");
const QString kOverlayLayer = QStringLiteral("overlay"); // QCustomPlot's, for the rubber band

QColor toColor(ChartColor color)
{
    return QColor::fromRgba(color);
}

QPen gridPen(GridStyle style, const QColor& color)
{
    switch (style) {
    case GridStyle::Thick:
        return cosmeticPen(color, 2.0);
    case GridStyle::Dot:
        return cosmeticPen(color, 1.0, Qt::DotLine);
    case GridStyle::Dash:
        return cosmeticPen(color, 1.0, Qt::DashLine);
    case GridStyle::Thin:
        break;
    }
    // Reached for Thin, and also for a value outside the enumeration, so a pen comes back in
    // either case. linePen() and fontPoints() are built the same way.
    return cosmeticPen(color);
}

QPen linePen(LineType type, const QColor& color)
{
    switch (type) {
    case LineType::Dash:
        return cosmeticPen(color, 1.0, Qt::DashLine);
    case LineType::Dot:
        return cosmeticPen(color, 1.0, Qt::DotLine);
    case LineType::DashDot:
        return cosmeticPen(color, 1.0, Qt::DashDotLine);
    case LineType::DashDotDot:
        return cosmeticPen(color, 1.0, Qt::DashDotDotLine);
    case LineType::MediumSolid:
        return cosmeticPen(color, 2.0);
    case LineType::ThickSolid:
        return cosmeticPen(color, 3.0);
    case LineType::Solid:
        break;
    }
    return cosmeticPen(color);
}

// Point sizes of labels, sub title and main title for the chart-wide font size.
struct FontPoints {
    double label, subTitle, mainTitle;
};

FontPoints fontPoints(FontSize size)
{
    switch (size) {
    case FontSize::Small:
        return {7.5, 9, 11};
    case FontSize::Large:
        return {11, 13, 16};
    case FontSize::Medium:
        break;
    }
    return {9, 11, 13};
}

QFont makeFont(const ChartFont& font, double points)
{
    QFont f(font.family);
    f.setPointSizeF(points);
    f.setBold(font.bold);
    f.setItalic(font.italic);
    f.setUnderline(font.underline);
    return f;
}

// The same test as the click placement's: both edges belong to the plotting rectangle.
bool insideRect(const QRect& rect, QPointF p)
{
    // Floor matters for negative coordinates: int(-0.5) is 0 and would put a point left of a
    // rectangle starting at 0 inside it, while floor gives -1.
    return rect.contains(QPoint(int(std::floor(p.x())), int(std::floor(p.y()))));
}

} // namespace

ChartView::ChartView(ChartModel& model, const SystemFormats& formats, QWidget* parent)
    : QWidget(parent), m_model(model), m_formats(formats), m_plot(new QCustomPlot(this)),
      m_hScroll(new QScrollBar(Qt::Horizontal, this)), m_vScroll(new QScrollBar(Qt::Vertical, this))
{
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_plot, 0, 0);
    layout->addWidget(m_vScroll, 0, 1);
    layout->addWidget(m_hScroll, 1, 0);
    m_hScroll->hide();
    m_vScroll->hide();

    m_plot->setNoAntialiasingOnDrag(true);
    m_plot->setMouseTracking(true);
    m_plot->addLayer(kAnnotationLayer, m_plot->layer(kOverlayLayer), QCustomPlot::limAbove);
    m_graph = new SeriesGraph(m_plot->xAxis, m_plot->yAxis);
    m_overlay = new ChartOverlay(m_plot, kAnnotationLayer, *this);
    for (QCPAxis* axis : {m_plot->xAxis2, m_plot->yAxis2}) {
        axis->setTicks(false);
        axis->setTickLabels(false);
    }
    m_plot->xAxis->grid()->setSubGridVisible(false);
    m_plot->yAxis->grid()->setSubGridVisible(false);
    m_plot->axisRect()->setMinimumSize(50, kMinPlotRectHeight);

    connect(m_plot->selectionRect(), &QCPSelectionRect::accepted, this,
        [this](const QRect& rect, QMouseEvent*) { zoomToRect(rect); });
    connect(m_plot, &QCustomPlot::mousePress, this, &ChartView::onPress);
    connect(m_plot, &QCustomPlot::mouseRelease, this, &ChartView::onRelease);
    connect(m_plot, &QCustomPlot::mouseMove, this, &ChartView::onMove);
    connect(m_plot, &QCustomPlot::afterReplot, this, [this] {
        m_overlayShown = overlayBounds();
        const QRect rect = plotRect();
        if (rect != m_lastPlotRect) {
            m_lastPlotRect = rect;
            emit plotRectChanged(rect);
        }
    });
    connect(m_hScroll, &QScrollBar::valueChanged, this, [this](int v) { scrollTo(Qt::Horizontal, v); });
    connect(m_vScroll, &QScrollBar::valueChanged, this, [this](int v) { scrollTo(Qt::Vertical, v); });

    reloadSeries();
    redraw();
}

ChartView::~ChartView() = default;

QColor ChartView::cursorColor(int line)
{
    return line == 0 ? QColor(30, 144, 255) : QColor(255, 0, 0);
}

QColor ChartView::limitColor(bool alarm)
{
    return alarm ? QColor(255, 40, 40) : QColor(255, 140, 0);
}

void ChartView::setMarkedSpans(std::vector<std::pair<DateTime, DateTime>> spans)
{
    m_markedSpans = std::move(spans);
    redrawOverlay();
}

// The alarm changes nothing but the overlay, so the series need not be drawn again. Repeating the
// current state costs no repaint at all.
void ChartView::setLimitAlarm(bool on)
{
    if (on == m_limitAlarm)
        return;
    m_limitAlarm = on;
    redrawOverlay();
}

void ChartView::replot()
{
    updateDensity();
    m_plot->replot();
}

void ChartView::updateDensity()
{
    const QCPRange keys = m_plot->xAxis->range();
    const QSharedPointer<QCPGraphDataContainer> data = m_graph->data();
    const qsizetype shown = data->findEnd(keys.upper) - data->findBegin(keys.lower);
    m_graph->setDense(shown > 2 * qsizetype(std::max(1, m_plot->axisRect()->width())));
}

namespace {

// The layer's own buffer and its drawing, which QCPLayer keeps to itself: a moved cursor
// repaints only where the layer changed, not the whole widget.
struct LayerBuffer : QCPLayer {
    static constexpr auto buffer = &LayerBuffer::mPaintBuffer;
    static constexpr auto drawToBuffer = &LayerBuffer::drawToPaintBuffer;
};

struct PlotBuffers : QCustomPlot {
    static constexpr auto invalidated = &PlotBuffers::hasInvalidatedPaintBuffers;
};

} // namespace

// Every paint clears each buffer and composes it over the whole plot, an empty one too: a
// layer has a buffer of its own only while it draws something or a press may start the
// rubber band on it. A layer drawn without one looks the same.
void ChartView::bufferDrawnLayers()
{
    const bool inFront = m_model.look.annotationsInFront;
    const auto mode = [](bool buffered) { return buffered ? QCPLayer::lmBuffered : QCPLayer::lmLogical; };
    m_plot->layer(kAnnotationLayer)->setMode(mode(overlayDrawn() || (inFront && m_pressed)));
    m_plot->layer(kOverlayLayer)->setMode(mode(!inFront && m_pressed));
}

// Erring on the side of drawn: a run's cleared lines stand far off its time axis.
bool ChartView::overlayDrawn() const
{
    const QCPRange keys = m_plot->xAxis->range();
    const QCPRange near(keys.lower - keys.size(), keys.upper + keys.size());
    if (cursorLinesShown())
        for (const VerticalLine& line : m_model.cursorLines)
            if (near.contains(line.x))
                return true;
    if (m_model.limitLevel || m_limitAlarm || !m_markedSpans.empty())
        return true;
    if (!m_model.look.showGraphAnnotations)
        return false;
    for (const auto& [slot, annotation] : m_model.annotations)
        if (!annotation.isEmpty())
            return true;
    return false;
}

void ChartView::redrawOverlay()
{
    bufferDrawnLayers();
    QCPLayer* layer = m_plot->layer(kAnnotationLayer);
    const QSharedPointer<QCPAbstractPaintBuffer> buffer = (layer->*LayerBuffer::buffer).toStrongRef();
    if (layer->mode() != QCPLayer::lmBuffered || !buffer || (m_plot->*PlotBuffers::invalidated)()) {
        layer->replot();
        return;
    }
    buffer->clear(Qt::transparent);
    (layer->*LayerBuffer::drawToBuffer)();
    buffer->setInvalidated(false);
    // One rectangle over the old and the new strokes: a repaint of a region of several
    // rectangles took longer than one of the whole widget.
    const QRect shown = overlayBounds();
    m_plot->update(m_overlayShown.united(shown));
    m_overlayShown = shown;
}

// Everything ChartOverlay draws lies in this rectangle, with room for the pens.
QRect ChartView::overlayBounds() const
{
    constexpr int kPen = 4;
    const auto around = [](const QRectF& rect) { return rect.toAlignedRect().adjusted(-kPen, -kPen, kPen, kPen); };
    const QRect plot = plotRect();
    QRect bounds;
    if (m_model.look.showGraphAnnotations) {
        for (const auto& [slot, annotation] : m_model.annotations) {
            if (annotation.isEmpty())
                continue;
            const AnnotationShape shape = shapeOf(annotation);
            if (!shape.cross.isEmpty())
                bounds |= around(shape.cross);
            if (!shape.text.isEmpty())
                bounds |= around(shape.textRect);
        }
    }
    if (cursorLinesShown()) {
        for (int line = 0; line < 2; ++line) {
            const double px = cursorLinePixel(line);
            bounds |= around(QRectF(px, plot.top(), 0, plot.height()).united(cursorLabelRect(line)));
        }
    }
    const double textHeight = QFontMetricsF(labelFont()).height();
    if (m_model.limitLevel) {
        const double py = m_plot->yAxis->coordToPixel(*m_model.limitLevel);
        bounds |= around(QRectF(plot.left(), py - textHeight - 2, plot.width(), textHeight + 2));
    }
    if (m_limitAlarm)
        bounds |= around(QRectF(plot.left(), plot.top(), plot.width(), textHeight + 16));
    if (!m_markedSpans.empty())
        bounds |= plot;
    return bounds & plot.adjusted(-kPen, -kPen, kPen, kPen);
}

void ChartView::reloadSeries()
{
    const GraphSeries& s = m_model.series;
    // Room never filled holds x = 0: handed over, it would have the whole series sorted.
    int n = s.points();
    while (n > 0 && !s.hasData(n - 1))
        --n;
    QVector<QCPGraphData> data(n);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    bool sorted = true;
    m_hasData = false;
    for (int i = 0; i < n; ++i) {
        const double key = s.x[std::size_t(i)];
        const double value = double(s.y[std::size_t(i)]);
        const bool drawn = s.hasData(i) && std::isfinite(key) && std::isfinite(value);
        data[i] = QCPGraphData(key, drawn ? value : nan);
        if (i > 0 && key < s.x[std::size_t(i - 1)])
            sorted = false;
        if (!drawn)
            continue;
        if (!m_hasData) {
            m_dataXMin = m_dataXMax = key;
            m_dataYMin = m_dataYMax = value;
            m_hasData = true;
        } else {
            m_dataXMin = std::min(m_dataXMin, key);
            m_dataXMax = std::max(m_dataXMax, key);
            m_dataYMin = std::min(m_dataYMin, value);
            m_dataYMax = std::max(m_dataYMax, value);
        }
    }
    m_graph->data()->set(data, sorted);
}

void ChartView::redraw()
{
    applyModel();
    m_plot->replot();
    // Titles and axis labels take their height from the plot; the window's layout has to
    // know, or it squeezes the plotting rectangle.
    const QSize minimum = m_plot->plotLayout()->minimumOuterSizeHint();
    if (minimum != m_plotMinimum) {
        m_plotMinimum = minimum;
        m_plot->updateGeometry();
    }
}

void ChartView::applyModel()
{
    applyLook();
    if (!m_zoomed)
        applyRanges();
    updateScrollBars();
    updateDensity();
    bufferDrawnLayers();
}

// Prefers at least 463 pixels of height, and more when titles and axis labels raise the minimum
// beyond that.
QSize ChartView::sizeHint() const
{
    return {QWidget::sizeHint().width(), std::max(kDesignedHeight, minimumSizeHint().height())};
}

QFont ChartView::labelFont(double percent) const
{
    // The percentage scales the label size of the chart-wide setting: 150 percent of the medium 9
    // points gives 13.5 points, hence fractional point sizes in makeFont().
    return makeFont(m_model.look.labelFont, fontPoints(m_model.look.fontSize).label * percent / 100.0);
}

// Picks black or white by the lightness of the background, so that an annotation without a colour
// of its own stays readable. Monochrome needs no test, as applyLook() paints that background
// white.
QColor ChartView::annotationDefaultColor() const
{
    if (m_model.look.viewingStyle == ViewingStyle::Monochrome)
        return Qt::black;
    return toColor(m_model.look.graphBackColor).lightness() < 128 ? Qt::white : Qt::black;
}

void ChartView::applyLook()
{
    const ChartLook& look = m_model.look;
    const bool mono = look.viewingStyle == ViewingStyle::Monochrome;
    const QColor desk = mono ? Qt::white : toColor(look.deskColor);
    const QColor back = mono ? Qt::white : toColor(look.graphBackColor);
    const QColor fore = mono ? Qt::black : toColor(look.graphForeColor);
    const QColor text = mono ? Qt::black : toColor(look.textColor);
    const QColor yColor = mono ? Qt::black : toColor(look.yAxisColor);
    const QColor lineColor = mono ? Qt::black : toColor(look.subsets[0].color);

    m_plot->setBackground(desk);
    m_plot->axisRect()->setBackground(back);

    const QFont label = labelFont();
    auto styleAxis = [&](QCPAxis* axis, const QColor& lines, const QColor& texts) {
        axis->setBasePen(cosmeticPen(lines));
        axis->setTickPen(cosmeticPen(lines));
        axis->setSubTickPen(cosmeticPen(lines));
        axis->setTickLabelColor(texts);
        axis->setLabelColor(texts);
        axis->setTickLabelFont(label);
        axis->setLabelFont(label);
    };
    styleAxis(m_plot->xAxis, fore, text);
    styleAxis(m_plot->yAxis, yColor, yColor);
    styleAxis(m_plot->xAxis2, fore, text);
    styleAxis(m_plot->yAxis2, fore, text);
    m_plot->xAxis->setLabel(look.xAxisLabel);
    m_plot->yAxis->setLabel(levelAxisTitle(look.yAxisLabel, commonWeighting(m_model.series)));
    const bool frame = look.borderType != BorderType::NoBorder;
    m_plot->xAxis2->setVisible(frame);
    m_plot->yAxis2->setVisible(frame);

    const QPen grid = gridPen(look.gridStyle, fore);
    m_plot->xAxis->grid()->setPen(grid);
    m_plot->yAxis->grid()->setPen(grid);
    m_plot->xAxis->grid()->setZeroLinePen(grid);
    m_plot->yAxis->grid()->setZeroLinePen(grid);
    m_plot->xAxis->grid()->setVisible(look.gridLines == GridLines::Both || look.gridLines == GridLines::XOnly);
    m_plot->yAxis->grid()->setVisible(look.gridLines == GridLines::Both || look.gridLines == GridLines::YOnly);

    if (look.xDateTime != m_dateTicker) {
        m_dateTicker = look.xDateTime;
        if (m_dateTicker)
            m_plot->xAxis->setTicker(QSharedPointer<QCPAxisTicker>(new DayTimeTicker(m_formats)));
        else
            m_plot->xAxis->setTicker(QSharedPointer<QCPAxisTicker>(new QCPAxisTicker));
    }
    m_plot->xAxis->setScaleType(look.xScale.type == AxisType::Log ? QCPAxis::stLogarithmic : QCPAxis::stLinear);
    m_plot->yAxis->setScaleType(look.yScale.type == AxisType::Log ? QCPAxis::stLogarithmic : QCPAxis::stLinear);
    m_plot->yAxis->setNumberFormat(QStringLiteral("f"));
    m_plot->yAxis->setNumberPrecision(0);

    m_graph->setPen(linePen(look.subsets[0].lineType, lineColor));
    m_graph->setBrush(Qt::NoBrush);
    m_graph->setScatterStyle(QCPScatterStyle::ssNone);
    switch (look.plottingMethod) {
    case PlottingMethod::Point:
        m_graph->setLineStyle(QCPGraph::lsNone);
        m_graph->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssDisc, lineColor, lineColor, 3));
        break;
    case PlottingMethod::PointsPlusLine:
        m_graph->setLineStyle(QCPGraph::lsLine);
        m_graph->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssDisc, lineColor, lineColor, 3));
        break;
    case PlottingMethod::Area: {
        m_graph->setLineStyle(QCPGraph::lsLine);
        QColor fill = lineColor;
        fill.setAlpha(110);
        m_graph->setBrush(fill);
        break;
    }
    case PlottingMethod::Bar:
        m_graph->setLineStyle(QCPGraph::lsImpulse);
        break;
    case PlottingMethod::Line:
        m_graph->setLineStyle(QCPGraph::lsLine);
        break;
    }

    applyZoomGesture();
    m_plot->selectionRect()->setPen(cosmeticPen(back.lightness() < 128 ? Qt::white : Qt::black, 1.0, Qt::DashLine));

    // In front, the annotations are the topmost layer and carry the rubber band too; behind
    // the series, the rubber band keeps a layer of its own above everything.
    QCPLayer* annotations = m_plot->layer(kAnnotationLayer);
    QCPLayer* main = m_plot->layer(QStringLiteral("main"));
    QCPLayer* overlay = m_plot->layer(kOverlayLayer);
    const bool inFront = annotations->index() > main->index();
    if (look.annotationsInFront != inFront) {
        if (look.annotationsInFront)
            m_plot->moveLayer(annotations, overlay, QCustomPlot::limAbove);
        else
            m_plot->moveLayer(annotations, main, QCustomPlot::limBelow);
    }
    m_plot->selectionRect()->setLayer(look.annotationsInFront ? annotations : overlay);

    applyTitles();
    for (QCPTextElement* title : {m_mainTitle, m_subTitle})
        if (title)
            title->setTextColor(text);
}

// Rebuilds the title rows when a text or font has changed, and otherwise keeps the existing
// elements. Either pointer is null when its title is empty, which the caller has to check.
void ChartView::applyTitles()
{
    const ChartLook& look = m_model.look;
    const FontPoints points = fontPoints(look.fontSize);
    const QFont mainFont = makeFont(look.mainTitleFont, points.mainTitle);
    const QFont subFont = makeFont(look.subTitleFont, points.subTitle);
    // The separators keep the parts apart: a main title "AB" with no sub title gives another key
    // than a main title "A" with the sub title "B".
    const QString key = look.mainTitle + u'\x1f' + look.subTitle + u'\x1f' + mainFont.toString() + u'\x1f' + subFont.toString();
    if (key == m_titlesShown)
        return;
    m_titlesShown = key;
    QCPLayoutGrid* layout = m_plot->plotLayout();
    for (QCPTextElement** title : {&m_mainTitle, &m_subTitle}) {
        if (*title) {
            // Removing an element from the layout also deletes it, so the pointer must be cleared
            // at once.
            layout->remove(*title);
            *title = nullptr;
        }
    }
    // Drops the rows emptied above. Without it each change of title would leave another empty row
    // behind.
    layout->simplify();
    // The sub title goes in first because both are inserted at row 0: the main title then pushes
    // it down, giving main title, sub title, plot from top to bottom.
    if (!look.subTitle.isEmpty()) {
        layout->insertRow(0);
        m_subTitle = new QCPTextElement(m_plot, look.subTitle, subFont);
        layout->addElement(0, 0, m_subTitle);
    }
    if (!look.mainTitle.isEmpty()) {
        layout->insertRow(0);
        m_mainTitle = new QCPTextElement(m_plot, look.mainTitle, mainFont);
        layout->addElement(0, 0, m_mainTitle);
    }
}

QCPRange ChartView::fullXRange() const
{
    const double unit = m_model.look.xDateTime ? kOneSecond : 1.0;
    const auto data = m_hasData ? std::optional(DataExtent{m_dataXMin, m_dataXMax}) : std::nullopt;
    const AxisRange range = axisRange(m_model.look.xScale, data, 0.0, unit);
    return QCPRange(range.lower, range.upper);
}

QCPRange ChartView::fullYRange() const
{
    // Levels that follow the data keep a little room above and below the line.
    const double pad = m_hasData ? std::max(1.0, (m_dataYMax - m_dataYMin) * 0.05) : 0.0;
    const auto data = m_hasData ? std::optional(DataExtent{m_dataYMin, m_dataYMax}) : std::nullopt;
    const AxisRange range = axisRange(m_model.look.yScale, data, pad, 1.0);
    return QCPRange(range.lower, range.upper);
}

void ChartView::applyRanges()
{
    m_plot->xAxis->setRange(fullXRange());
    m_plot->yAxis->setRange(fullYRange());
    // Nothing links the opposite axes to the main ones, so every place that sets a range has to
    // copy it, as zoomToRect() and scrollTo() do.
    m_plot->xAxis2->setRange(m_plot->xAxis->range());
    m_plot->yAxis2->setRange(m_plot->yAxis->range());
}

QCPRange ChartView::xRange() const
{
    return m_plot->xAxis->range();
}

QCPRange ChartView::yRange() const
{
    return m_plot->yAxis->range();
}

// Reflects the layout of the last replot; a change of titles or fonts shows up here after the next
// one.
QRect ChartView::plotRect() const
{
    return m_plot->axisRect()->rect();
}

QPointF ChartView::pixelToPlot(QPointF pixel) const
{
    return {m_plot->xAxis->pixelToCoord(pixel.x()), m_plot->yAxis->pixelToCoord(pixel.y())};
}

QPointF ChartView::plotToPixel(QPointF value) const
{
    return {m_plot->xAxis->coordToPixel(value.x()), m_plot->yAxis->coordToPixel(value.y())};
}

// The one place where an annotation's geometry is worked out. Drawing, repaint area and hit test
// all use it, so what can be clicked is what is seen.
ChartView::AnnotationShape ChartView::shapeOf(const GraphAnnotation& annotation) const
{
    AnnotationShape shape;
    shape.anchor = plotToPixel({annotation.x, annotation.y});
    shape.text = normalisedLineBreaks(annotation.text);
    shape.color = annotation.color ? toColor(*annotation.color) : annotationDefaultColor();
    double textLeft = shape.anchor.x();
    if (annotation.symbol == AnnotationSymbol::Cross) {
        shape.cross = QRectF(shape.anchor - QPointF(kCrossHalfSize, kCrossHalfSize),
            QSizeF(2 * kCrossHalfSize, 2 * kCrossHalfSize));
        // Moves the text clear of the cross: an anchor at x 100 has a cross from 95 to 105 and its
        // text from 108.
        textLeft += kCrossHalfSize + 3;
    }
    if (!shape.text.isEmpty()) {
        const QFontMetricsF metrics(labelFont(m_model.look.graphAnnotationTextSize));
        // The huge rectangle keeps the text from being wrapped, so only its own line breaks count.
        const QRectF bounds = metrics.boundingRect(QRectF(0, 0, 1e6, 1e6), Qt::AlignLeft | Qt::AlignTop, shape.text);
        shape.textRect = QRectF(QPointF(textLeft, shape.anchor.y() - bounds.height() / 2), bounds.size());
    }
    return shape;
}

// Both the caller's permission and the look setting must agree. Drawing, repaint area and hit test
// ask here, so hidden lines cannot be hit.
bool ChartView::cursorLinesShown() const
{
    return m_cursorLinesAllowed && m_model.look.showVertLineAnnotations;
}

void ChartView::setCursorLinesAllowed(bool allowed)
{
    m_cursorLinesAllowed = allowed;
    redrawOverlay();
}

double ChartView::cursorLinePixel(int line) const
{
    return m_plot->xAxis->coordToPixel(m_model.cursorLines[std::size_t(line)].x);
}

// Computes where a cursor's label goes, without the placement mark. The line must be 0 or 1, and
// the position of the second label depends on the first.
QRectF ChartView::cursorLabelRect(int line) const
{
    const QRect plot = plotRect();
    const QFontMetricsF metrics(labelFont(m_model.look.lineAnnotationTextSize));
    auto rectOf = [&](int i) {
        QString label = m_model.cursorLines[std::size_t(i)].label;
        const bool bottom = label.startsWith(QStringLiteral("|b"));
        if (label.startsWith(u'|'))
            label.remove(0, 2);
        const QSizeF size = metrics.boundingRect(QRectF(0, 0, 1e6, 1e6), Qt::AlignLeft | Qt::AlignTop,
                                       normalisedLineBreaks(label))
                                .size();
        const double px = cursorLinePixel(i);
        double left = px + 3;
        // A label that would cross the right edge goes to the left of its line. With the edge at
        // 450, a line at 430 and a 40 pixel label, 433 + 40 is too far, so it starts at 387.
        if (left + size.width() > plot.left() + plot.width())
            left = px - 3 - size.width();
        const double top = bottom ? plot.top() + plot.height() - size.height() - 2 : plot.top() + 2;
        return QRectF(QPointF(left, top), size);
    };
    QRectF rect = rectOf(line);
    // Two cursors close together: B's label steps below A's so both stay readable.
    if (line == 1) {
        const QRectF other = rectOf(0);
        if (rect.intersects(other))
            rect.moveTop(other.bottom() + 2);
    }
    return rect;
}

// Returns the index of the nearest point within 4 pixels, or -1. It goes through the model's
// series, not the graph's container, because the container may have been sorted and its positions
// would no longer match the model's.
int ChartView::hitDataPoint(QPointF pixel) const
{
    const GraphSeries& s = m_model.series;
    const QCPAxis* x = m_plot->xAxis;
    // The pixel tolerance expressed in key units, so most points can be rejected by one
    // subtraction. With 100 units over 400 pixels it is 1 unit.
    const double tolerance = std::abs(x->pixelToCoord(pixel.x() + kDataHitPixels) - x->pixelToCoord(pixel.x()));
    const double key = x->pixelToCoord(pixel.x());
    int best = -1;
    double bestDistance = kDataHitPixels;
    for (int i = 0; i < s.points(); ++i) {
        if (std::abs(s.x[std::size_t(i)] - key) > tolerance || !s.hasData(i))
            continue;
        const QPointF p = plotToPixel({s.x[std::size_t(i)], double(s.y[std::size_t(i)])});
        const double distance = std::hypot(p.x() - pixel.x(), p.y() - pixel.y());
        // A point exactly 4 pixels away still counts, and of two equally near points the later one
        // wins.
        if (distance <= bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return best;
}

// Returns the first match in a fixed order: data point, annotation, cursor line, and finally the
// bare plot area. The index means something different for each kind: point index, annotation slot
// or line number. Outside the plot the result is a default ChartHit.
ChartHit ChartView::hitTest(QPoint pixel) const
{
    const QRect plot = plotRect();
    if (!insideRect(plot, pixel))
        return {};
    const ChartLook& look = m_model.look;
    // Data points first: the points under the cursor lines are the ones a user wants marked.
    if (look.allowDataHotSpots) {
        const int point = hitDataPoint(pixel);
        if (point >= 0)
            return {ChartHitKind::DataPoint, point};
    }
    if (look.showGraphAnnotations && look.allowGraphAnnotHotSpots) {
        // Annotations are drawn in forward order, so going backwards finds the topmost of several
        // overlapping ones first.
        for (auto it = m_model.annotations.rbegin(); it != m_model.annotations.rend(); ++it) {
            if (it->second.isEmpty())
                continue;
            const AnnotationShape shape = shapeOf(it->second);
            // Either part may be missing; united() ignores a null rectangle, so the area is then
            // that of the other part. Two extra pixels around it make it easier to hit.
            const QRectF area = shape.cross.united(shape.textRect).adjusted(-2, -2, 2, 2);
            if (area.contains(pixel))
                return {ChartHitKind::Annotation, it->first};
        }
    }
    if (cursorLinesShown() && look.allowVertLineAnnotHotSpots) {
        for (int line = 0; line < 2; ++line) {
            const double px = cursorLinePixel(line);
            if (px < plot.left() || px > plot.left() + plot.width())
                continue;
            if (std::abs(pixel.x() - px) <= kCursorHitPixels || cursorLabelRect(line).contains(pixel))
                return {ChartHitKind::CursorLine, line};
        }
    }
    return {ChartHitKind::PlotArea, -1};
}

bool ChartView::insidePlotRect(QPointF pixel) const
{
    return insideRect(plotRect(), pixel);
}

// Applies a finished rubber band to the axes the zoom mode allows. Each direction is judged on its
// own: with both allowed, a band of 200 by 2 pixels changes the x range and leaves the levels
// alone. When no direction qualifies, nothing changes and no signal is sent.
void ChartView::zoomToRect(const QRect& pixels)
{
    const ZoomMode mode = m_model.look.zoomMode;
    // Limited to the plot, since the band can be drawn beyond it and would otherwise zoom to
    // values outside the visible range.
    const QRect rect = pixels.normalized().intersected(plotRect());
    const bool horizontal = mode == ZoomMode::Horizontal || mode == ZoomMode::HorizontalAndVertical;
    const bool vertical = mode == ZoomMode::Vertical || mode == ZoomMode::HorizontalAndVertical;
    const bool wide = rect.width() >= 3;
    const bool high = rect.height() >= 3;
    if (!((horizontal && wide) || (vertical && high)))
        return;
    if (horizontal && wide) {
        QCPRange range(m_plot->xAxis->pixelToCoord(rect.left()), m_plot->xAxis->pixelToCoord(rect.right()));
        range.normalize();
        m_plot->xAxis->setRange(range);
        m_plot->xAxis2->setRange(range);
    }
    if (vertical && high) {
        QCPRange range(m_plot->yAxis->pixelToCoord(rect.bottom()), m_plot->yAxis->pixelToCoord(rect.top()));
        range.normalize();
        m_plot->yAxis->setRange(range);
        m_plot->yAxis2->setRange(range);
    }
    // From here on redraw() leaves the ranges alone, until undoZoom() clears the flag.
    m_zoomed = true;
    updateScrollBars();
    replot();
    emit zoomedIn();
}

// Goes straight back to the full range, however many zooms were made one after another.
void ChartView::undoZoom()
{
    m_zoomed = false;
    applyRanges();
    updateScrollBars();
    replot();
}

// Fits both bars to the shown part of the full range. For 20 to 45 out of 0 to 100, the page is
// 2500 steps, the bar runs from 0 to 7500 and stands at 2000.
void ChartView::updateScrollBars()
{
    // Setting range and value emits valueChanged. Without this flag scrollTo() would answer by
    // moving the axis to the rounded position and replotting in the middle of the update.
    m_updatingScrollBars = true;
    auto setUp = [this](QScrollBar* bar, bool allowed, const QCPRange& full, const QCPRange& shown, bool fromTop) {
        // The small margin keeps a bar from appearing when the shown range equals the full one
        // except for rounding.
        const bool show = m_zoomed && allowed && shown.size() < full.size() * 0.999;
        if (show) {
            const int page = std::clamp(int(std::lround(shown.size() / full.size() * kScrollSteps)), 1, kScrollSteps);
            // A vertical bar has its zero at the top, where the highest level is, so its offset is
            // measured downwards from the upper end.
            const double offset = fromTop ? full.upper - shown.upper : shown.lower - full.lower;
            bar->setRange(0, kScrollSteps - page);
            bar->setPageStep(page);
            bar->setSingleStep(std::max(1, page / 10));
            bar->setValue(int(std::lround(offset / full.size() * kScrollSteps)));
        }
        bar->setVisible(show);
    };
    const ChartLook& look = m_model.look;
    setUp(m_hScroll, look.scrollingHorzZoom, fullXRange(), xRange(), false);
    setUp(m_vScroll, look.scrollingVertZoom, fullYRange(), yRange(), true);
    m_updatingScrollBars = false;
}

// Moves the shown range to a bar position and keeps its size. This reverses updateScrollBars(): a
// horizontal value of 2000 is a fraction of 0.2, which puts the lower end of a 0 to 100 range at
// 20.
void ChartView::scrollTo(Qt::Orientation orientation, int value)
{
    if (m_updatingScrollBars)
        return;
    const double fraction = double(value) / kScrollSteps;
    if (orientation == Qt::Horizontal) {
        const QCPRange full = fullXRange();
        const double size = xRange().size();
        const double lower = full.lower + fraction * full.size();
        m_plot->xAxis->setRange(lower, lower + size);
        m_plot->xAxis2->setRange(lower, lower + size);
    } else {
        const QCPRange full = fullYRange();
        const double size = yRange().size();
        const double upper = full.upper - fraction * full.size();
        m_plot->yAxis->setRange(upper - size, upper);
        m_plot->yAxis2->setRange(upper - size, upper);
    }
    replot();
}

void ChartView::applyZoomGesture()
{
    m_plot->setSelectionRectMode(m_model.look.zoomMode == ZoomMode::None ? QCP::srmNone : QCP::srmCustom);
}

void ChartView::setPointer(const QCursor& cursor)
{
    m_pointer = cursor;
    if (m_draggedLine < 0)
        m_plot->setCursor(cursor);
}

int ChartView::cursorLineAt(QPointF pixel) const
{
    if (!cursorLinesShown() || !insidePlotRect(pixel))
        return -1;
    int nearest = -1;
    double nearestDistance = kCursorHitPixels;
    for (int line = 0; line < 2; ++line) {
        const double distance = std::abs(pixel.x() - cursorLinePixel(line));
        if (distance <= nearestDistance) {
            nearest = line;
            nearestDistance = distance;
        }
    }
    return nearest;
}

void ChartView::onPress(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_pressed = true;
    bufferDrawnLayers();
    m_pressPos = event->position().toPoint();
    m_lastMousePos = m_pressPos;
    // QCustomPlot starts its rubber band after this signal, so turning it off here keeps
    // this one press from zooming.
    m_draggedLine = cursorLineAt(m_pressPos);
    if (m_draggedLine >= 0) {
        m_plot->setSelectionRectMode(QCP::srmNone);
        m_plot->setCursor(Qt::SplitHCursor);
    }
}

void ChartView::onRelease(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_pressed)
        return;
    m_pressed = false;
    const QPoint pos = event->position().toPoint();
    m_lastMousePos = pos;
    if (m_draggedLine >= 0) {
        m_draggedLine = -1;
        applyZoomGesture();
        m_plot->setCursor(m_pointer);
    }
    // The same slack QCustomPlot allows before a press becomes a rubber band.
    if ((pos - m_pressPos).manhattanLength() <= 3)
        emit clicked(m_pressPos);
}

void ChartView::onMove(QMouseEvent* event)
{
    m_lastMousePos = event->position().toPoint();
    if (m_draggedLine >= 0 && (m_lastMousePos - m_pressPos).manhattanLength() > 3)
        emit cursorLineDragged(m_draggedLine, pixelToPlot(m_lastMousePos).x());
    emit mouseMoved(m_lastMousePos);
}

void renderPlot(QCustomPlot& plot, QPainter& painter, const QRectF& target)
{
    const int width = std::max(1, plot.width());
    const int height = std::max(1, plot.height());
    QPicture picture;
    {
        QCPPainter recorder(&picture);
        plot.toPainter(&recorder, width, height);
    }
    // A picture plays back at the device's resolution; undo that, so only the fit to the
    // target scales it.
    const double resolution = painter.device() ? double(picture.logicalDpiX()) / painter.device()->logicalDpiX() : 1.0;
    const double scale = std::min(target.width() / width, target.height() / height) * resolution;
    painter.save();
    painter.translate(target.topLeft());
    painter.scale(scale, scale);
    painter.drawPicture(0, 0, picture);
    painter.restore();
}

void ChartView::render(QPainter& painter, const QRectF& target)
{
    renderPlot(*m_plot, painter, target);
}

// Lays the plot out anew for the given size instead of scaling the screen picture, so a larger
// image gains room while its fonts keep their size.
QImage ChartView::toImage(const QSize& size)
{
    return m_plot->toPixmap(size.width(), size.height()).toImage();
}
