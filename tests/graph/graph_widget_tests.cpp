#include "FakeGraphHost.h"

#include "graphmodel/GraphFile.h"
#include "graphmodel/ChartPreparation.h"
#include "graph/ChartView.h"
#include "graph/CrossCursor.h"
#include "graphmodel/GraphStatistics.h"
#include "graphmodel/GraphTexts.h"
#include "graph/Legibility.h"
#include "graph/TfrmAnnoEdit.h"
#include "graph/TfrmCustomize.h"
#include "graph/TfrmDelAnno.h"
#include "graph/TwoThumbSlider.h"

#include "core/TextTable.h"
#include "support/TestFormats.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QFontComboBox>
#include <QTabWidget>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QScreen>
#include <QSignalSpy>
#include <QSplitter>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <cmath>
#include <functional>
#include <memory>

namespace {

// The unit is days, so the fraction .5 is noon. Steps of seconds have to be multiplied by
// kOneSecond before they are added.
constexpr DateTime kStart = 45'000.5; // 15.03.2023 12:00:00

// A prepared chart (built-in look, fixed ranges) with one point every stepSeconds.
// A series saved before it was full: n points prepared, only the first `filled` hold
// readings; the others keep x = 0 and the no-data value, as the program leaves them.
void fillChartPartly(ChartModel& model, int n, int filled, double stepSeconds, float level)
{
    // The range is laid out for the whole n points, not for the filled ones, so 500 readings out
    // of 2000 take up the first quarter of the axis.
    PrepareChart(model, std::nullopt, 130.0f, 30.0f, kStart + (n - 1) * stepSeconds * kOneSecond, kStart, n);
    for (int i = 0; i < filled; ++i) {
        model.series.x[std::size_t(i)] = kStart + i * stepSeconds * kOneSecond;
        model.series.y[std::size_t(i)] = level;
    }
}

// Uses the same expression as the fill helpers, in the same order of operations, so a time read
// back from the model can be compared with EXPECT_DOUBLE_EQ.
DateTime pointTime(int i, double stepSeconds)
{
    return kStart + i * stepSeconds * kOneSecond;
}

// Runs once the next modal dialog is open, whatever opens it.
void onNextDialog(std::function<void(QWidget*)> action)
{
    // A zero timer fires in the next event loop to run, which is the nested loop of the modal
    // dialog. It must be set right before the call that opens the dialog: if events are processed
    // in between, it fires with no dialog open and the assertion fails. The action has to close
    // the dialog, or the call that opened it does not return.
    QTimer::singleShot(0, [action = std::move(action)] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        action(dialog);
    });
}

// Delivers the event directly and synchronously, without moving the real pointer. `buttons` is the
// state after the event: LeftButton while dragging, NoButton for a release or for plain hovering.
void sendMouse(QWidget* widget, QEvent::Type type, QPoint pos, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, QPointF(pos), widget->mapToGlobal(QPointF(pos)), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

class ChartViewTest : public ::testing::Test {
protected:
    void show(int n, double stepSeconds, const std::function<float(int)>& level)
    {
        fillChart(model, kStart, n, stepSeconds, level);
        view = std::make_unique<ChartView>(model, formats);
        view->resize(800, 500);
        view->show();
        view->reloadSeries();
        view->redraw();
        settle();
    }

    // Rounds to the nearest whole pixel, so a position found this way can be up to half a pixel
    // off the exact value in each direction.
    QPoint pixelOf(DateTime x, double y) const { return view->plotToPixel({x, y}).toPoint(); }

    ChartModel model;
    SystemFormats formats = kGermanFullYear;
    std::unique_ptr<ChartView> view;
};

// Antialiasing blends the line into the black plot, so any strongly yellow pixel counts.
bool columnHasYellow(const QImage& image, int x, const QRect& plot)
{
    // Starts one row below the top and stops one row above the bottom, which leaves the border
    // rows of the plot out of the search.
    for (int y = plot.top() + 1; y < plot.bottom(); ++y) {
        const QColor c = image.pixelColor(x, y);
        if (c.red() > 150 && c.green() > 150 && c.blue() < 100)
            return true;
    }
    return false;
}

// Checks by pixels that a no-data point leaves a gap instead of being joined to its neighbours.
TEST_F(ChartViewTest, PointsWithoutReadingBreakTheLine)
{
    // The level 80 lies halfway between 30 and 130, far from the frame. Points 4 and 5 are
    // missing, which gives one gap made of three steps: 3 to 4, 4 to 5 and 5 to 6.
    show(10, 10.0, [](int i) { return i == 4 || i == 5 ? float(kNoDataValue) : 80.0f; });
    const QImage image = view->toImage(view->plot()->size());
    const QRect plot = view->plotRect();
    // Gives the column midway between point i and point i + 1: the points are 10 s apart, so 5 s
    // are added. Being away from the points themselves, the column shows just the connecting line.
    auto columnBetween = [&](int i) { return pixelOf(pointTime(i, 10.0) + 5 * kOneSecond, 80).x(); };

    EXPECT_TRUE(columnHasYellow(image, columnBetween(1), plot));
    EXPECT_TRUE(columnHasYellow(image, columnBetween(7), plot));
    // Both neighbours of a missing point, and the step between two missing points, stay dark.
    EXPECT_FALSE(columnHasYellow(image, columnBetween(3), plot));
    EXPECT_FALSE(columnHasYellow(image, columnBetween(4), plot));
    EXPECT_FALSE(columnHasYellow(image, columnBetween(5), plot));
    // The no-data value reaches the plot as NaN, and QCustomPlot interrupts a line at NaN. Passing
    // the raw value on would draw a line to it.
    EXPECT_TRUE(std::isnan(view->plot()->graph(0)->data()->at(4)->value));
}

// A run's series: its readings, then the room up to its count (x = 0, no reading). The plot
// gets the readings alone, gaps included, and draws what a series of just them draws.
TEST(ChartViewRoom, RoomAfterTheLastReadingIsNotHandedToThePlot)
{
    const auto level = [](int i) { return i == 2 ? float(kNoDataValue) : 60.0f + float(i % 7); };
    const auto chartOf = [&](int readings, int room) {
        ChartModel model;
        PrepareChart(model, std::nullopt, 130.0f, 30.0f, kStart + 100 * kOneSecond, kStart, readings + room);
        for (int i = 0; i < readings; ++i) {
            model.series.x[std::size_t(i)] = pointTime(i, 1.0);
            model.series.y[std::size_t(i)] = level(i);
        }
        return model;
    };
    const auto picture = [](ChartModel& model, std::unique_ptr<ChartView>& view) {
        view = std::make_unique<ChartView>(model, kGermanFullYear);
        view->resize(800, 500);
        view->show();
        view->reloadSeries();
        view->redraw();
        settle();
        return view->toImage(view->plot()->size());
    };
    struct Case {
        int readings;
        int room;
        int handed;
    };
    // A full series, one point of room, a fresh run of the largest count ending in a gap and
    // with a single reading, and a run before its first reading.
    for (const Case c : {Case{10, 0, 10}, Case{10, 1, 10}, Case{3, 99'996, 2}, Case{1, 99'998, 1}, Case{0, 200, 0}}) {
        ChartModel withRoom = chartOf(c.readings, c.room);
        ChartModel readingsOnly = chartOf(c.readings, 0);
        std::unique_ptr<ChartView> roomView;
        std::unique_ptr<ChartView> readingsView;
        const QImage drawn = picture(withRoom, roomView);
        EXPECT_EQ(drawn, picture(readingsOnly, readingsView)) << c.readings << " + " << c.room;

        const QCPGraphDataContainer& data = *roomView->plot()->graph(0)->data();
        ASSERT_EQ(data.size(), c.handed) << c.readings << " + " << c.room;
        for (int i = 0; i < c.handed; ++i) {
            EXPECT_EQ(data.at(i)->key, pointTime(i, 1.0)) << i;
            if (i == 2)
                EXPECT_TRUE(std::isnan(data.at(i)->value));
            else
                EXPECT_EQ(data.at(i)->value, double(level(i))) << i;
        }
    }
}

// Checks the corners of the full range first and then the round trip inside a zoomed range, where
// scale and offset of both axes differ from the full view.
TEST_F(ChartViewTest, PixelAndPlotPositionsConvertBothWays)
{
    show(10, 10.0, [](int) { return 60.0f; });
    const QRect plot = view->plotRect();
    // QCustomPlot's axes run from the left edge to one past the right, and from the bottom
    // row to one above the top.
    const QPointF topLeft = view->pixelToPlot(QPointF(plot.left(), plot.top() - 1));
    const QPointF bottomRight = view->pixelToPlot(QPointF(plot.left() + plot.width(), plot.bottom()));
    EXPECT_NEAR(topLeft.x(), kStart, 1e-9);
    EXPECT_NEAR(topLeft.y(), 130.0, 1e-9);
    EXPECT_NEAR(bottomRight.x(), pointTime(9, 10.0), 1e-9);
    EXPECT_NEAR(bottomRight.y(), 30.0, 1e-9);

    // The conversions have to follow the current range, so the round trip is repeated after
    // zooming, with a time between two points and one exactly on a point.
    view->zoomToRect(QRect(plot.left() + 100, plot.top() + 50, 200, 120));
    for (const QPointF value : {QPointF(pointTime(3, 10.0) + 0.7 * kOneSecond, 95.25), QPointF(pointTime(4, 10.0), 101.0)}) {
        const QPointF back = view->pixelToPlot(view->plotToPixel(value));
        EXPECT_NEAR(back.x(), value.x(), 1e-9 * kOneSecond);
        EXPECT_NEAR(back.y(), value.y(), 1e-9);
    }
}

// Fixes which element wins when several lie under the pointer. A data point beats a cursor line
// and a marker, but only while data detection is on; with it off, the line or the marker is
// reported.
TEST_F(ChartViewTest, HitTestTellsTheElementsApart)
{
    // The levels rise by 5 from 40, so point 1 is at 45, point 3 at 55 and point 7 at 75. The
    // positions below rely on these numbers.
    show(10, 10.0, [](int i) { return 40.0f + 5.0f * float(i); });
    model.annotation(5) = {pointTime(2, 10.0), 110.0, AnnotationSymbol::None, QStringLiteral("Notiz"), std::nullopt};
    model.annotation(6) = {pointTime(7, 10.0), 45.0, AnnotationSymbol::Cross, QString(), std::nullopt};
    // Neither symbol nor text: this is what a deleted annotation looks like. It keeps its slot and
    // must not be hit.
    model.annotation(7) = {pointTime(5, 10.0), 120.0, AnnotationSymbol::None, QString(), std::nullopt};
    // Line A goes to point 3 and line B to point 8. The hit on the line is tested at level 70,
    // well away from data point 3 at 55, so that no other element competes.
    placeCursorLines(model, 3, 8, formats);
    view->redraw();

    // The note's text extends to the right of its anchor, so 6 pixels to the right lands on the
    // text.
    const QPoint note = pixelOf(pointTime(2, 10.0), 110.0) + QPoint(6, 0);
    const QPoint cross = pixelOf(pointTime(7, 10.0), 45.0);
    const QPoint line = pixelOf(pointTime(3, 10.0), 70.0);
    const QPoint point1 = pixelOf(pointTime(1, 10.0), 45.0);
    const QPoint pointUnderLineA = pixelOf(pointTime(3, 10.0), 55.0);
    const QPoint pointUnderMarker = pixelOf(pointTime(7, 10.0), 75.0);
    // Sits exactly on data point 7 to make the two compete. It is added after the redraw above,
    // and the redraw in the loop brings it into the view.
    model.annotation(8) = {pointTime(7, 10.0), 75.0, AnnotationSymbol::Cross, QString(), std::nullopt};
    const QPoint deleted = pixelOf(pointTime(5, 10.0), 120.0) + QPoint(2, 0);

    // Each row changes the look, if it has a change, and then tests one pixel. The number in the
    // expected hit is the annotation slot, the line (0 for A) or the point index, and -1 where
    // there is nothing to number.
    const struct {
        const char* name;
        std::function<void(ChartLook&)> look;
        QPoint at;
        ChartHit expected;
    } cases[] = {
        {"note text", {}, note, {ChartHitKind::Annotation, 5}},
        {"marker cross", {}, cross, {ChartHitKind::Annotation, 6}},
        {"on cursor line A", {}, line, {ChartHitKind::CursorLine, 0}},
        {"beside cursor line A", {}, line + QPoint(2, 0), {ChartHitKind::CursorLine, 0}},
        {"clear of cursor line A", {}, line + QPoint(8, 0), {ChartHitKind::PlotArea, -1}},
        {"data point, detection off", {}, point1, {ChartHitKind::PlotArea, -1}},
        {"data point, detection on", [](ChartLook& l) { l.allowDataHotSpots = true; }, point1, {ChartHitKind::DataPoint, 1}},
        {"point under cursor line A, detection off", {}, pointUnderLineA, {ChartHitKind::CursorLine, 0}},
        {"point under cursor line A, detection on", [](ChartLook& l) { l.allowDataHotSpots = true; }, pointUnderLineA, {ChartHitKind::DataPoint, 3}},
        {"point under a marker, detection off", {}, pointUnderMarker, {ChartHitKind::Annotation, 8}},
        {"point under a marker, detection on", [](ChartLook& l) { l.allowDataHotSpots = true; }, pointUnderMarker, {ChartHitKind::DataPoint, 7}},
        {"note, detection off", [](ChartLook& l) { l.allowGraphAnnotHotSpots = false; }, note, {ChartHitKind::PlotArea, -1}},
        {"line, lines hidden", [](ChartLook& l) { l.showVertLineAnnotations = false; }, line, {ChartHitKind::PlotArea, -1}},
        {"deleted slot", {}, deleted, {ChartHitKind::PlotArea, -1}},
        {"desk outside the plot", {}, QPoint(2, 2), {ChartHitKind::Outside, -1}},
    };
    const ChartLook original = model.look;
    for (const auto& c : cases) {
        // Restoring the original look keeps a switch set by one row from carrying over into the
        // next.
        model.look = original;
        if (c.look)
            c.look(model.look);
        view->redraw();
        EXPECT_EQ(view->hitTest(c.at), c.expected) << c.name;
    }
}

// Drags a rectangle with the mouse and follows the zoom through signals, ranges, scroll bars and
// undo.
TEST_F(ChartViewTest, RubberBandZoomsScrollsAndUndoes)
{
    show(100, 1.0, [](int i) { return 50.0f + float(i % 10); });
    QSignalSpy zoomed(view.get(), &ChartView::zoomedIn);
    QSignalSpy clicked(view.get(), &ChartView::clicked);
    const QRect plot = view->plotRect();
    const QPoint from(plot.left() + plot.width() / 4, plot.top() + plot.height() / 4);
    const QPoint to(plot.left() + plot.width() / 2, plot.top() + plot.height() / 2);
    // Taken before the drag, since the zoom changes the conversion. Pixel rows grow downwards
    // while levels grow upwards, so the low corner combines the left column with the lower row.
    const QPointF expectedLow = view->pixelToPlot(QPoint(from.x(), to.y()));
    const QPointF expectedHigh = view->pixelToPlot(QPoint(to.x(), from.y()));

    // The pointer passes through the middle before it reaches the far corner, as in a real drag.
    // The release is sent with no button held.
    sendMouse(view->plot(), QEvent::MouseButtonPress, from, Qt::LeftButton);
    sendMouse(view->plot(), QEvent::MouseMove, (from + to) / 2, Qt::LeftButton);
    sendMouse(view->plot(), QEvent::MouseMove, to, Qt::LeftButton);
    sendMouse(view->plot(), QEvent::MouseButtonRelease, to, Qt::NoButton);
    settle();

    ASSERT_TRUE(view->isZoomed());
    EXPECT_EQ(zoomed.count(), 1);
    // A release that ends a drag must not count as a click as well, or each zoom would also place
    // an annotation in marker or text mode.
    EXPECT_EQ(clicked.count(), 0);
    // The drag works in whole pixels, hence the tolerance of one second, the distance between two
    // points here, and of half a level unit.
    EXPECT_NEAR(view->xRange().lower, expectedLow.x(), kOneSecond);
    EXPECT_NEAR(view->xRange().upper, expectedHigh.x(), kOneSecond);
    EXPECT_NEAR(view->yRange().lower, expectedLow.y(), 0.5);
    EXPECT_NEAR(view->yRange().upper, expectedHigh.y(), 0.5);
    EXPECT_TRUE(view->horizontalScrollBar()->isVisible());
    EXPECT_TRUE(view->verticalScrollBar()->isVisible());

    // Scrolling to the end keeps the zoomed width and stops at the full range's end.
    const double width = view->xRange().size();
    view->horizontalScrollBar()->setValue(view->horizontalScrollBar()->maximum());
    EXPECT_NEAR(view->xRange().size(), width, 1e-9);
    // A scroll bar has integer positions, so the end of the range is met to within a thousandth of
    // the visible width rather than exactly.
    EXPECT_NEAR(view->xRange().upper, pointTime(99, 1.0), width * 1e-3);
    // The vertical bar counts from the top: 0 shows the highest levels, although the axis values
    // grow upwards.
    view->verticalScrollBar()->setValue(0);
    EXPECT_NEAR(view->yRange().upper, 130.0, 0.1);

    view->undoZoom();
    settle();
    EXPECT_FALSE(view->isZoomed());
    // Undo must bring back the full range itself, not a value recalculated from pixels, so these
    // comparisons are exact.
    EXPECT_DOUBLE_EQ(view->xRange().lower, kStart);
    EXPECT_DOUBLE_EQ(view->xRange().upper, pointTime(99, 1.0));
    EXPECT_DOUBLE_EQ(view->yRange().lower, 30.0);
    EXPECT_DOUBLE_EQ(view->yRange().upper, 130.0);
    EXPECT_FALSE(view->horizontalScrollBar()->isVisible());
    EXPECT_FALSE(view->verticalScrollBar()->isVisible());
}

TEST_F(ChartViewTest, AnAutomaticLevelAxisLeavesAOneTwentiethOfTheLevelsAndAtLeastOneDecibelAround)
{
    struct Case {
        const char* name;
        float low, high; // the levels of the series
        AxisScale scale;
        double lower, upper;
    };
    const Case cases[] = {
        {"60 dB of levels: 3 dB", 40.0f, 100.0f, {AxisType::Linear, ScaleControl::Automatic, 0, 0}, 37.0, 103.0},
        {"a fixed minimum", 40.0f, 100.0f, {AxisType::Linear, ScaleControl::ManualMin, 20, 0}, 20.0, 103.0},
        {"a fixed maximum", 40.0f, 100.0f, {AxisType::Linear, ScaleControl::ManualMax, 0, 120}, 37.0, 120.0},
        {"4 dB of levels: 1 dB", 70.0f, 74.0f, {AxisType::Linear, ScaleControl::Automatic, 0, 0}, 69.0, 75.0},
    };
    for (const Case& c : cases) {
        show(100, 1.0, [&](int i) { return i % 2 ? c.high : c.low; });
        model.look.yScale = c.scale;
        view->redraw();
        EXPECT_NEAR(view->yRange().lower, c.lower, 1e-4) << c.name;
        EXPECT_NEAR(view->yRange().upper, c.upper, 1e-4) << c.name;
    }
}

TEST_F(ChartViewTest, ZoomFollowsTheAllowedDirections)
{
    show(100, 1.0, [](int) { return 70.0f; });
    const QRect plot = view->plotRect();
    // The same rectangle serves both modes below, so the difference in the result comes from the
    // mode alone.
    const QRect band(plot.left() + 50, plot.top() + 40, 100, 80);

    model.look.zoomMode = ZoomMode::Horizontal;
    view->redraw();
    view->zoomToRect(band);
    // The full range is 99 s for 100 points. The time axis shrinks, while the level axis keeps 30
    // to 130 and needs no scroll bar.
    EXPECT_LT(view->xRange().size(), 99 * kOneSecond);
    EXPECT_DOUBLE_EQ(view->yRange().lower, 30.0);
    EXPECT_DOUBLE_EQ(view->yRange().upper, 130.0);
    EXPECT_FALSE(view->verticalScrollBar()->isVisible());
    view->undoZoom();

    model.look.zoomMode = ZoomMode::None;
    view->redraw();
    QSignalSpy zoomed(view.get(), &ChartView::zoomedIn);
    // With zooming switched off the call has no effect, and zoomedIn is not emitted either, so a
    // listener such as the undo button is not enabled by mistake.
    view->zoomToRect(band);
    EXPECT_FALSE(view->isZoomed());
    EXPECT_EQ(zoomed.count(), 0);
}

// The printer path records the chart and draws it scaled: text grows with the page, not by
// the printer's resolution on top of it.
TEST_F(ChartViewTest, RenderingScaledKeepsProportions)
{
    show(50, 1.0, [](int) { return 70.0f; });
    model.look.mainTitle = QStringLiteral("Pegelverlauf Halle 3");
    // A white desk makes the title the dark part of the top strip, which is what the width
    // measurement below looks for.
    model.look.deskColor = chartRgb(255, 255, 255);
    view->redraw();
    settle();
    const QSize size = view->plot()->size();

    // Measures from the leftmost to the rightmost dark pixel in the top twelfth of the image, the
    // strip that holds the title. A height of 480 gives 40 rows.
    auto titleWidth = [](const QImage& image) {
        const int rows = image.height() / 12;
        int left = image.width(), right = -1;
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) < 100) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        return right - left;
    };
    const QImage screen = view->toImage(size);
    // The page has four times the widget's width and height, so a title scaled with the page is
    // about four times as wide.
    QImage page(size * 4, QImage::Format_RGB32);
    // 47244 dots per metre times 0.0254 gives 1200 dots per inch. If the font size followed this
    // resolution too, the ratio would be far above 4.
    page.setDotsPerMeterX(47244); // 1200 dpi
    page.setDotsPerMeterY(47244);
    page.fill(Qt::white);
    {
        // The inner block ends the painter before the image is read.
        QPainter painter(&page);
        view->render(painter, QRectF(QPointF(0, 0), QSizeF(page.size())));
    }
    const double ratio = double(titleWidth(page)) / titleWidth(screen);
    // Fonts do not scale perfectly linearly, so 4 is accepted with a margin of 0.6 on either side.
    EXPECT_GT(ratio, 3.4);
    EXPECT_LT(ratio, 4.6);
}

class GraphWindowTest : public ::testing::Test {
protected:
    TfrmGraph* open(GraphRole role, int n = 2000, double stepSeconds = 1.0,
        std::function<float(int)> level = [](int i) { return 40.0f + float(i % 50); })
    {
        return openWith(role, [&](ChartModel& chart) { fillChart(chart, kStart, n, stepSeconds, level); });
    }

    // The chart is filled before RefreshGraphSummary(), because the slider range, the cursor
    // positions and the text fields are derived from the points present at that moment.
    TfrmGraph* openWith(GraphRole role, const std::function<void(ChartModel&)>& fill)
    {
        auto* window = new TfrmGraph(role, host);
        windows.emplace_back(window);
        fill(window->chart());
        window->show();
        window->RefreshGraphSummary();
        settle();
        return window;
    }

    void TearDown() override
    {
        host.answers.assign(20, Answer::No);
        closeGraphWindows(windows);
    }

    static QString text(TfrmGraph* w, GraphField f) { return w->field(f)->text(); }

    FakeGraphHost host;
    std::vector<QPointer<TfrmGraph>> windows;
};

// Checks the state right after opening: the thumbs stand at one third and two thirds of the
// series, and the cursor lines and the statistics agree with them.
TEST_F(GraphWindowTest, SummaryPlacesThumbsAndCursors)
{
    TfrmGraph* w = open(GraphRole::File);
    const ChartModel& m = w->chart();
    const SystemFormats& f = host.systemFormats;

    // The slider counts point indexes, so 2000 points give 0 to 1999, with the thumbs at 666 and
    // 1333.
    EXPECT_EQ(w->slider()->maximum(), 1999);
    EXPECT_EQ(w->slider()->value1(), 666);
    EXPECT_EQ(w->slider()->value2(), 1333);
    EXPECT_EQ(text(w, GraphField::DataNo), QStringLiteral("2000"));
    EXPECT_EQ(text(w, GraphField::StartTime), QStringLiteral("15.03.2023 12:00:00"));
    EXPECT_EQ(w->txtSamplingRate()->currentText(), QStringLiteral("1,0"));
    EXPECT_EQ(text(w, GraphField::Max), QStringLiteral("89,0"));
    // The maximum 89 recurs every 50 points. The time shown is that of its first occurrence, point
    // 49.
    EXPECT_EQ(text(w, GraphField::MaxTime), formatDateTime(pointTime(49, 1.0), f));

    EXPECT_DOUBLE_EQ(m.cursorLines[0].x, pointTime(666, 1.0));
    EXPECT_DOUBLE_EQ(m.cursorLines[1].x, pointTime(1333, 1.0));
    // 666 % 50 is 16, so cursor A reads 56.
    EXPECT_EQ(text(w, GraphField::CursorA), formatLevel(40 + 666 % 50, f));
    EXPECT_EQ(text(w, GraphField::CursorBTime), formatDateTime(pointTime(1333, 1.0), f));
    // Between 666 and 1333 the first 89 is at 699 and the first 40 at 700.
    EXPECT_EQ(text(w, GraphField::MaxABTime), formatDateTime(pointTime(699, 1.0), f));
    EXPECT_EQ(text(w, GraphField::MinAB), QStringLiteral("40,0"));
    EXPECT_EQ(text(w, GraphField::MinABTime), formatDateTime(pointTime(700, 1.0), f));

    // The slider sits exactly under the plotting rectangle.
    const QRect plot = w->view()->plotRect();
    // Slider and plot have different parents, so both positions are mapped to the window before
    // they are compared.
    EXPECT_EQ(w->slider()->mapTo(w, QPoint(0, 0)).x(), w->view()->mapTo(w, plot.topLeft()).x());
    EXPECT_EQ(w->slider()->width(), plot.width());
}

// Covers thumbs that have crossed, thumbs on the same point and a thumb dragged by mouse. The
// cursor line, its label and the text fields must follow in each case.
TEST_F(GraphWindowTest, ThumbsMoveCursorLinesAndStatistics)
{
    TfrmGraph* w = open(GraphRole::File);
    const SystemFormats& f = host.systemFormats;

    // Thumb 1 right of thumb 2: the statistics run from B to A.
    w->slider()->setValue1(1500);
    EXPECT_EQ(w->cursorA(), 1500);
    EXPECT_DOUBLE_EQ(w->chart().cursorLines[0].x, pointTime(1500, 1.0));
    EXPECT_EQ(w->chart().cursorLines[0].label, cursorLineLabel(pointTime(1500, 1.0), 40.0f, f));
    // In the range 1333 to 1500 the first point with i % 50 equal to 49 is 1349.
    EXPECT_EQ(text(w, GraphField::MaxABTime), formatDateTime(pointTime(1349, 1.0), f));
    double sum = 0;
    // Both ends count, which makes 168 points. The sum is 11092, so the average is about 66.02 and
    // is shown as 66,0.
    for (int i = 1333; i <= 1500; ++i)
        sum += 40 + i % 50;
    EXPECT_EQ(text(w, GraphField::AvgAB), formatLevel(sum / 168, f));

    // Both thumbs on one point.
    w->slider()->setValue2(1500);
    EXPECT_EQ(text(w, GraphField::MaxAB), text(w, GraphField::CursorA));
    EXPECT_EQ(text(w, GraphField::MinABTime), formatDateTime(pointTime(1500, 1.0), f));

    // Dragging a thumb with the mouse.
    TwoThumbSlider* s = w->slider();
    // Moves thumb 2 away from thumb 1 again. With both at 1500 a press could not tell which one is
    // meant.
    w->slider()->setValue2(1333);
    const int y = s->height() / 2;
    QTest::mousePress(s, Qt::LeftButton, {}, QPoint(s->positionOf(1333), y));
    // The move states that the left button is held, which is what makes it a drag.
    sendMouse(s, QEvent::MouseMove, QPoint(s->positionOf(200), y), Qt::LeftButton);
    QTest::mouseRelease(s, Qt::LeftButton, {}, QPoint(s->positionOf(200), y));
    // The slider has far fewer pixels than its 2000 values, so one pixel stands for several points
    // and the target is met only approximately. The checks below therefore use the value actually
    // reached.
    EXPECT_NEAR(s->value2(), 200, 2);
    EXPECT_EQ(s->value1(), 1500);
    EXPECT_DOUBLE_EQ(w->chart().cursorLines[1].x, pointTime(s->value2(), 1.0));
    EXPECT_EQ(text(w, GraphField::CursorBTime), formatDateTime(pointTime(s->value2(), 1.0), f));
}

TEST_F(GraphWindowTest, CursorLinesDragByHandAndStepByKeys)
{
    TfrmGraph* w = open(GraphRole::File);
    ChartView* v = w->view();
    const QRect plot = v->plotRect();
    const int y = plot.top() + plot.height() / 2;
    const QPoint lineA = v->plotToPixel({w->chart().cursorLines[0].x, 0}).toPoint();
    const QPoint target = v->plotToPixel({pointTime(400, 1.0), 0}).toPoint();

    // A press on line A drags it onto the reading under the pointer, and zooms nothing.
    sendMouse(v->plot(), QEvent::MouseButtonPress, {lineA.x(), y}, Qt::LeftButton);
    sendMouse(v->plot(), QEvent::MouseMove, {(lineA.x() + target.x()) / 2, y}, Qt::LeftButton);
    sendMouse(v->plot(), QEvent::MouseMove, {target.x(), y}, Qt::LeftButton);
    sendMouse(v->plot(), QEvent::MouseButtonRelease, {target.x(), y}, Qt::NoButton);
    settle();
    EXPECT_FALSE(v->isZoomed());
    EXPECT_NEAR(w->cursorA(), 400, 2);
    EXPECT_EQ(w->cursorB(), 1333);
    EXPECT_DOUBLE_EQ(w->chart().cursorLines[0].x, pointTime(w->cursorA(), 1.0));
    EXPECT_EQ(w->slider()->selectedThumb(), 1);

    // The keys move the cursor dragged last: a reading per arrow, a tenth of the view
    // (2000 points) per page.
    const int a = w->cursorA();
    QTest::keyClick(w, Qt::Key_Right);
    EXPECT_EQ(w->cursorA(), a + 1);
    QTest::keyClick(w, Qt::Key_PageDown);
    EXPECT_EQ(w->cursorA(), a + 201);
    QTest::keyClick(w, Qt::Key_PageUp);
    QTest::keyClick(w, Qt::Key_Left);
    EXPECT_EQ(w->cursorA(), a);
    EXPECT_EQ(w->cursorB(), 1333);

    // Line B now, by hand; a press away from both lines is still the zoom's.
    const QPoint lineB = v->plotToPixel({w->chart().cursorLines[1].x, 0}).toPoint();
    sendMouse(v->plot(), QEvent::MouseButtonPress, {lineB.x() + 1, y}, Qt::LeftButton);
    sendMouse(v->plot(), QEvent::MouseMove, {lineB.x() + 60, y}, Qt::LeftButton);
    sendMouse(v->plot(), QEvent::MouseButtonRelease, {lineB.x() + 60, y}, Qt::NoButton);
    EXPECT_GT(w->cursorB(), 1333);
    QTest::keyClick(w, Qt::Key_Left);
    EXPECT_EQ(w->slider()->selectedThumb(), 2);
    const QPoint from(plot.left() + 10, plot.top() + 10);
    sendMouse(v->plot(), QEvent::MouseButtonPress, from, Qt::LeftButton);
    sendMouse(v->plot(), QEvent::MouseMove, from + QPoint(40, 40), Qt::LeftButton);
    sendMouse(v->plot(), QEvent::MouseMove, from + QPoint(80, 80), Qt::LeftButton);
    sendMouse(v->plot(), QEvent::MouseButtonRelease, from + QPoint(80, 80), Qt::NoButton);
    settle();
    EXPECT_TRUE(v->isZoomed());
}

TEST(Legibility, ColoursKeepTheirHueWhereTheyReadAndLightenOnDark)
{
    const QColor white(Qt::white), dark(45, 45, 45);
    EXPECT_EQ(legibleOn(QColor(0, 0, 255), white), QColor(0, 0, 255)) << "blue on white reads as it is";
    EXPECT_EQ(legibleOn(QColor(255, 0, 0), white), QColor(255, 0, 0));
    for (const QColor ink : {QColor(0, 0, 255), QColor(255, 0, 0), QColor(Qt::black), QColor(0, 128, 0)}) {
        const QColor shown = legibleOn(ink, dark);
        EXPECT_GE(contrastRatio(shown, dark), 3.0) << ink.name().toStdString();
        EXPECT_LE(contrastRatio(shown, ink), contrastRatio(QColor(Qt::white), ink)) << "no further than it takes";
    }
    EXPECT_NEAR(contrastRatio(Qt::black, Qt::white), 21.0, 0.01);
}

// On a dark desktop the cursor fields and the toolbar's pictures stay visible.
TEST_F(GraphWindowTest, ADarkPaletteKeepsCursorColoursAndIconsVisible)
{
    const QPalette before = QApplication::palette();
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(45, 45, 45));
    dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
    dark.setColor(QPalette::Base, QColor(30, 30, 30));
    dark.setColor(QPalette::Text, QColor(230, 230, 230));
    dark.setColor(QPalette::Button, QColor(50, 50, 50));
    QApplication::setPalette(dark);
    TfrmGraph* w = open(GraphRole::File);
    for (GraphField field : {GraphField::CursorA, GraphField::CursorB}) {
        QLineEdit* edit = w->field(field);
        EXPECT_GE(contrastRatio(edit->palette().color(QPalette::Text), edit->palette().color(QPalette::Base)), 3.0);
    }
    for (const char* name : {"ToolButton1", "ToolButton4", "ToolButton5", "ToolButton9"}) {
        const QImage icon = w->toolButton(QString::fromLatin1(name))->icon().pixmap(16, 16).toImage();
        int visible = 0;
        for (int y = 0; y < icon.height(); ++y)
            for (int x = 0; x < icon.width(); ++x) {
                const QColor c = icon.pixelColor(x, y);
                visible += c.alpha() > 200 && contrastRatio(c, dark.color(QPalette::Window)) >= 3.0;
            }
        EXPECT_GT(visible, 8) << name;
    }
    QApplication::setPalette(before);
}

// With the side panel open in a window of the main window's area, no field is squeezed
// below its text; what does not fit is reached by the window's scroll bars.
TEST_F(GraphWindowTest, NoFieldClipsItsTextInANarrowWindow)
{
    TfrmGraph* w = open(GraphRole::File);
    w->toolButton(QStringLiteral("tbtnAcoustics"))->click();
    for (const QSize size : {QSize(1004, 642), QSize(700, 450)}) {
        w->resize(size);
        settle();
        for (QLineEdit* edit : w->findChildren<QLineEdit*>()) {
            if (!edit->isVisibleTo(w) || edit->text().isEmpty())
                continue;
            EXPECT_GE(edit->width(), edit->fontMetrics().horizontalAdvance(edit->text()) + 8)
                << edit->objectName().toStdString() << " \"" << edit->text().toStdString() << "\" at " << size.width();
        }
        EXPECT_EQ(w->size(), size) << "the window keeps the size it was given";
    }
}

// Pixels of cursor A's blue in the plot's columns around a time, antialiasing allowed for.
int bluePixelsAt(const ChartView& view, const QImage& image, DateTime x)
{
    const QRect rect = view.plotRect();
    const int column = int(std::lround(view.plotToPixel(QPointF(x, 0)).x()));
    int count = 0;
    for (int px = column - 1; px <= column + 1; ++px)
        for (int py = rect.top(); py <= rect.bottom(); ++py) {
            const QColor c = image.pixelColor(px, py);
            count += c.blue() > 80 && c.blue() > c.red() + 50 && c.blue() > c.green();
        }
    return count;
}

TEST_F(GraphWindowTest, ThumbMovedRedrawsTheCursorLinesAlone)
{
    TfrmGraph* w = open(GraphRole::File);
    QCustomPlot* plot = w->view()->plot();
    const QRect rect = w->view()->plotRect();
    auto bluePixelsAt = [&](const QImage& image, DateTime x) { return ::bluePixelsAt(*w->view(), image, x); };
    ASSERT_GT(bluePixelsAt(plot->grab().toImage(), pointTime(666, 1.0)), rect.height() / 2);

    QSignalSpy fullReplots(plot, &QCustomPlot::afterReplot);
    w->slider()->setValue1(1500);
    settle();
    EXPECT_EQ(fullReplots.count(), 0) << "the series is not drawn again";
    const QImage shown = plot->grab().toImage();
    EXPECT_GT(bluePixelsAt(shown, pointTime(1500, 1.0)), rect.height() / 2);
    EXPECT_EQ(bluePixelsAt(shown, pointTime(666, 1.0)), 0);

    // What the window shows, not a fresh rendering: the repaint covered the old line too.
    QWidget* top = plot->window();
    const QPoint at = plot->mapTo(top, QPoint(0, 0));
    const QImage screen = top->screen()->grabWindow(top->winId()).toImage().copy(QRect(at, plot->size()));
    EXPECT_GT(bluePixelsAt(screen, pointTime(1500, 1.0)), rect.height() / 2);
    EXPECT_EQ(bluePixelsAt(screen, pointTime(666, 1.0)), 0);
}

TEST_F(GraphWindowTest, CursorLinesSwitchedOffAndOnAgainShowAsTheyStand)
{
    TfrmGraph* w = open(GraphRole::File);
    const ChartView& view = *w->view();
    QCustomPlot* plot = w->view()->plot();
    const int height = view.plotRect().height();
    QToolButton* statistic = w->toolButton(QStringLiteral("ToolButton2"));
    statistic->click();
    settle();
    const QImage without = plot->grab().toImage();
    EXPECT_EQ(bluePixelsAt(view, without, pointTime(666, 1.0)), 0);

    statistic->click();
    settle();
    EXPECT_GT(bluePixelsAt(view, plot->grab().toImage(), pointTime(666, 1.0)), height / 2);
    QSignalSpy fullReplots(plot, &QCustomPlot::afterReplot);
    w->slider()->setValue1(1500);
    settle();
    EXPECT_EQ(fullReplots.count(), 0) << "the lines are drawn alone again";
    const QImage moved = plot->grab().toImage();
    EXPECT_GT(bluePixelsAt(view, moved, pointTime(1500, 1.0)), height / 2);
    EXPECT_EQ(bluePixelsAt(view, moved, pointTime(666, 1.0)), 0);
}

// With a single point there is no range to put two cursors in: the fields stay empty and the line
// keeps the time 0.
TEST_F(GraphWindowTest, OnePointSeriesShowsNoCursor)
{
    TfrmGraph* w = open(GraphRole::File, 1);
    EXPECT_EQ(w->slider()->maximum(), 0);
    EXPECT_TRUE(text(w, GraphField::CursorA).isEmpty());
    EXPECT_DOUBLE_EQ(w->chart().cursorLines[0].x, 0.0);
}

TEST_F(GraphWindowTest, CursorOnAPointWithoutReadingShowsNoLevel)
{
    // A series saved before it was full: only the first 500 of 2000 points hold readings.
    TfrmGraph* w = openWith(GraphRole::File, [](ChartModel& chart) { fillChartPartly(chart, 2000, 500, 0.2, 60.0f); });
    // The thumbs start at 666 and 1333, both beyond the 500 readings, so neither the cursors nor
    // the range between them has a value. The sampling rate is still shown, as 0,2.
    EXPECT_EQ(w->txtSamplingRate()->currentText(), QStringLiteral("0,2"));
    EXPECT_EQ(text(w, GraphField::StartTime), QStringLiteral("15.03.2023 12:00:00"));
    for (GraphField f : {GraphField::CursorA, GraphField::CursorATime, GraphField::CursorB, GraphField::CursorBTime,
             GraphField::MaxAB, GraphField::MinAB, GraphField::AvgAB})
        EXPECT_TRUE(text(w, f).isEmpty()) << int(f);
    // The range is now 100 to 1333, with readings up to 499. The average stays at 60,0, so points
    // without a reading are left out rather than counted as some level.
    w->slider()->setValue1(100);
    EXPECT_EQ(text(w, GraphField::CursorA), QStringLiteral("60,0"));
    EXPECT_EQ(text(w, GraphField::AvgAB), QStringLiteral("60,0"));
    EXPECT_TRUE(text(w, GraphField::CursorB).isEmpty());
}

TEST_F(GraphWindowTest, CloseQuestions)
{
    using B = Answer;
    const struct {
        const char* name;
        GraphRole role;
        bool onlineMark, dataSetMark;
        B answer;
        bool saveWrites;
        QString question;
        QString save;
        bool closes, onlineAfter, dataSetAfter;
    } cases[] = {
        {"data set, yes, written", GraphRole::DataSet, false, true, B::Yes, true, "Speichern der Messreihe ?", "SaveDataSetGraph", true, false, false},
        {"data set, yes, save failed", GraphRole::DataSet, false, true, B::Yes, false, "Speichern der Messreihe ?", "SaveDataSetGraph", false, false, true},
        {"data set, no", GraphRole::DataSet, false, true, B::No, true, "Speichern der Messreihe ?", "", true, false, false},
        {"data set, cancel", GraphRole::DataSet, false, true, B::Cancel, true, "Speichern der Messreihe ?", "", false, false, true},
        {"live, yes, written", GraphRole::Live, true, false, B::Yes, true, "Onlinemessung speichern", "SaveGraph", true, false, false},
        {"live, yes, save cancelled", GraphRole::Live, true, false, B::Yes, false, "Onlinemessung speichern", "SaveGraph", false, true, false},
        {"live, no", GraphRole::Live, true, false, B::No, true, "Onlinemessung speichern", "", true, false, false},
        {"live, cancel", GraphRole::Live, true, false, B::Cancel, true, "Onlinemessung speichern", "", false, true, false},
        // Other windows neither ask nor touch the download's mark.
        {"file window, download unsaved", GraphRole::File, true, true, B::Cancel, true, "", "", true, true, true},
        {"live window, download unsaved", GraphRole::Live, false, true, B::Cancel, true, "", "", true, false, true},
        {"data set window, online unsaved", GraphRole::DataSet, true, false, B::Cancel, true, "", "", true, true, false},
    };
    for (const auto& c : cases) {
        FakeGraphHost h;
        h.programMarks.unsaved.online = c.onlineMark;
        h.programMarks.unsaved.dataSet = c.dataSetMark;
        h.answers = {c.answer};
        h.saveWrites = c.saveWrites;
        QPointer<TfrmGraph> w = new TfrmGraph(c.role, h);
        fillChart(w->chart(), kStart, 10, 1.0, [](int) { return 70.0f; });
        w->show();
        w->RefreshGraphSummary();
        const QString before = w->field(GraphField::DataNo)->text();
        const QString title = w->windowTitle();

        w->close();
        settle();

        EXPECT_EQ(h.questions.empty() ? QString() : h.questions.front(), c.question) << c.name;
        if (!h.questionsAbout.empty()) {
            EXPECT_EQ(h.questionsAbout.front(), title) << c.name << ": the box names the window";
        }
        EXPECT_EQ(h.saves.empty() ? QString() : h.saves.front(), c.save) << c.name;
        EXPECT_EQ(w.isNull(), c.closes) << c.name;
        EXPECT_EQ(h.closed.size(), c.closes ? 1u : 0u) << c.name;
        EXPECT_EQ(h.programMarks.unsaved.online, c.onlineAfter) << c.name;
        EXPECT_EQ(h.programMarks.unsaved.dataSet, c.dataSetAfter) << c.name;
        if (w) {
            EXPECT_EQ(w->field(GraphField::DataNo)->text(), before) << c.name;
            EXPECT_EQ(w->chart().series.points(), 10) << c.name;
            h.programMarks.unsaved.online = h.programMarks.unsaved.dataSet = false;
            w->close();
            settle();
        }
    }
}

// Goes through marker, text and standard mode with real clicks. The counter holds the last slot
// given out; it starts at 4, so the first annotation goes to slot 5.
TEST_F(GraphWindowTest, ClicksPlaceAnnotationsAtTheModeHotSpot)
{
    TfrmGraph* w = open(GraphRole::File, 100);
    ChartView* v = w->view();
    const QRect plot = v->plotRect();
    const QPoint at(plot.left() + 100, plot.top() + 60);

    QTest::mouseClick(w->toolButton(QStringLiteral("ToolButton5")), Qt::LeftButton);
    EXPECT_EQ(host.annotations.clickMode, ClickMode::Marker);
    EXPECT_EQ(v->plot()->cursor().shape(), Qt::BitmapCursor);
    QTest::mouseClick(v->plot(), Qt::LeftButton, {}, at);
    ASSERT_NE(w->chart().findAnnotation(5), nullptr);
    // Copied, so the checks do not depend on the pointer staying valid when more annotations are
    // added.
    const GraphAnnotation marker = *w->chart().findAnnotation(5);
    // The cursor's hot spot is its top left corner, while its X is drawn around (15, 15). The
    // marker belongs under the visible X, hence the shift.
    const QPointF expected = v->pixelToPlot(at + QPoint(15, 15));
    EXPECT_EQ(marker.symbol, AnnotationSymbol::Cross);
    EXPECT_NEAR(marker.x, expected.x(), 1e-9);
    EXPECT_NEAR(marker.y, expected.y(), 1e-9);
    EXPECT_TRUE(marker.text.isEmpty());

    // A click on the marker just placed places nothing.
    QTest::mouseClick(v->plot(), Qt::LeftButton, {}, v->plotToPixel({marker.x, marker.y}).toPoint());
    EXPECT_EQ(host.annotations.counter, 5);

    // Text mode: the dialog's text at (1, 7) from the pointer; Cancel places nothing.
    QTest::mouseClick(w->toolButton(QStringLiteral("ToolButton9")), Qt::LeftButton);
    const QPoint noteAt(plot.left() + 300, plot.top() + 200);
    onNextDialog([](QWidget* d) {
        auto* edit = d->findChild<QLineEdit*>(QStringLiteral("Edit1"));
        ASSERT_NE(edit, nullptr);
        EXPECT_TRUE(edit->text().isEmpty());
        // insert() adds to what is there, so the check for an empty field before it matters: text
        // left from an earlier note would end up in this one.
        edit->insert(QStringLiteral("Lüfter an"));
        static_cast<QDialog*>(d)->accept();
    });
    QTest::mouseClick(v->plot(), Qt::LeftButton, {}, noteAt);
    ASSERT_NE(w->chart().findAnnotation(6), nullptr);
    const GraphAnnotation note = *w->chart().findAnnotation(6);
    EXPECT_EQ(note.symbol, AnnotationSymbol::None);
    EXPECT_EQ(note.text, QStringLiteral("Lüfter an"));
    EXPECT_NEAR(note.x, v->pixelToPlot(noteAt + QPoint(1, 7)).x(), 1e-9);
    EXPECT_NEAR(note.y, v->pixelToPlot(noteAt + QPoint(1, 7)).y(), 1e-9);

    onNextDialog([](QWidget* d) { static_cast<QDialog*>(d)->reject(); });
    // 80 pixels below the note, clear of it, so that the click does open the dialog and the
    // unchanged counter is due to the rejection.
    QTest::mouseClick(v->plot(), Qt::LeftButton, {}, noteAt + QPoint(0, 80));
    EXPECT_EQ(host.annotations.counter, 6);

    // Shifted past the plotting rectangle, and Standard mode: nothing.
    QTest::mouseClick(w->toolButton(QStringLiteral("ToolButton5")), Qt::LeftButton);
    // The pointer is 5 pixels inside the right edge, but the shift of 15 puts the marker 10 pixels
    // beyond it, so none is placed.
    QTest::mouseClick(v->plot(), Qt::LeftButton, {}, QPoint(plot.left() + plot.width() - 5, plot.top() + 100));
    QTest::mouseClick(w->toolButton(QStringLiteral("ToolButton4")), Qt::LeftButton);
    QTest::mouseClick(v->plot(), Qt::LeftButton, {}, at + QPoint(50, 50));
    EXPECT_EQ(host.annotations.counter, 6);
    EXPECT_EQ(w->chart().highestSlot(), 6);
}

TEST_F(GraphWindowTest, NoteThatCannotBePlacedIsSaidBeforeTyping)
{
    TfrmGraph* w = open(GraphRole::File, 100);
    ChartView* v = w->view();
    const QPoint at = v->plotRect().center();
    host.annotations.counter = kMaxAnnotationSlot;
    for (const char* mode : {"ToolButton9", "ToolButton5"}) {
        host.messagesShown.clear();
        bool dialogOpened = false;
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [&] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                dialogOpened = true;
                dialog->reject();
            }
        });
        guard.start(0);
        QTest::mouseClick(w->toolButton(QString::fromLatin1(mode)), Qt::LeftButton);
        QTest::mouseClick(v->plot(), Qt::LeftButton, {}, at);
        EXPECT_FALSE(dialogOpened) << mode;
        ASSERT_EQ(host.messagesShown.size(), 1u) << mode;
        EXPECT_EQ(host.messagesShown[0], QStringLiteral("Es kann kein weiterer Vermerk gesetzt werden.")) << mode;
        EXPECT_EQ(w->chart().highestSlot(), -1) << mode;
    }
}

// Click mode and counter belong to the host, not to a window. The second window therefore receives
// slot 5 and the first slot 6, and the first has no slot 5 of its own.
TEST_F(GraphWindowTest, ModeChosenInOneWindowPlacesInAnother)
{
    TfrmGraph* first = open(GraphRole::File, 100);
    TfrmGraph* second = open(GraphRole::File, 100);
    const QPoint at = second->view()->plotRect().center();

    QTest::mouseClick(first->toolButton(QStringLiteral("ToolButton5")), Qt::LeftButton);
    QTest::mouseClick(second->view()->plot(), Qt::LeftButton, {}, at);
    QTest::mouseClick(first->view()->plot(), Qt::LeftButton, {}, at);

    ASSERT_NE(second->chart().findAnnotation(5), nullptr);
    ASSERT_NE(first->chart().findAnnotation(6), nullptr);
    EXPECT_EQ(first->chart().findAnnotation(5), nullptr);
}

// Clicking a data point uses one fixed slot again and again, so the marker moves instead of
// multiplying.
TEST_F(GraphWindowTest, ClickOnDataPointMovesTheOneMarker)
{
    TfrmGraph* w = open(GraphRole::File, 20, 1.0, [](int i) { return 50.0f + float(i); });
    w->chart().look.allowDataHotSpots = true;
    ChartView* v = w->view();
    // Points 6 and 13 lie under the cursor lines.
    ASSERT_EQ(w->cursorA(), 6);
    ASSERT_EQ(w->cursorB(), 13);
    for (int point : {4, 11, 6, 13}) {
        QTest::mouseClick(v->plot(), Qt::LeftButton, {}, v->plotToPixel({pointTime(point, 1.0), 50.0 + point}).toPoint());
        const GraphAnnotation* marker = w->chart().findAnnotation(kDataPointMarkerSlot);
        ASSERT_NE(marker, nullptr);
        EXPECT_EQ(marker->symbol, AnnotationSymbol::Cross);
        EXPECT_EQ(marker->color, chartRgb(255, 255, 0));
        EXPECT_DOUBLE_EQ(marker->x, pointTime(point, 1.0));
        EXPECT_TRUE(marker->text.contains(u'\r'));
    }
    // The fixed slot lies outside the numbering, so the counter keeps its starting value of 4.
    EXPECT_EQ(host.annotations.counter, 4);
}

TEST_F(GraphWindowTest, PositionReadoutShowsOnlyTheValueUnderThePointer)
{
    TfrmGraph* w = open(GraphRole::File, 100);
    ChartView* v = w->view();
    const QPoint inside = v->plotRect().center();
    const QPointF value = v->pixelToPlot(inside);
    const QString readout = positionReadout(value.x(), value.y(), host.systemFormats);
    const auto pointerInside = [&] { sendMouse(v->plot(), QEvent::MouseMove, inside, Qt::NoButton); };
    EXPECT_EQ(w->panel12()->geometry(), QRect(0, 0, 167, 21));

    const struct {
        const char* name;
        std::function<void()> then;
    } cases[] = {
        {"onto the desk", [&] { sendMouse(v->plot(), QEvent::MouseMove, QPoint(2, 2), Qt::NoButton); }},
        {"out of the chart", [&] {
             QEvent leave(QEvent::Leave);
             QApplication::sendEvent(v->plot(), &leave);
         }},
        {"series prepared anew", [&] {
             fillChart(w->chart(), kStart, 100, 1.0, [](int) { return 70.0f; });
             w->seriesReset();
         }},
    };
    for (const auto& c : cases) {
        pointerInside();
        EXPECT_EQ(w->panel12()->text(), readout) << c.name;
        c.then();
        EXPECT_TRUE(w->panel12()->text().isEmpty()) << c.name;
    }
}

// seriesReset() rebuilds the slider from the new point count: 200 points give 0 to 199 and thumbs
// at 66 and 133. The points exist but hold no readings yet, so the fields stay empty.
TEST_F(GraphWindowTest, SeriesPreparedAnewGetsTheSliderOfItsPoints)
{
    TfrmGraph* w = open(GraphRole::Live, 2000);
    ASSERT_EQ(w->slider()->maximum(), 1999);
    PrepareChart(w->chart(), std::nullopt, 130.0f, 30.0f, kStart + 30 * kOneSecond, kStart, 200);
    w->seriesReset();
    EXPECT_EQ(w->slider()->maximum(), 199);
    EXPECT_EQ(w->slider()->value1(), 66);
    EXPECT_EQ(w->slider()->value2(), 133);
    EXPECT_EQ(w->cursorB(), 133);
    EXPECT_TRUE(text(w, GraphField::CursorA).isEmpty()) << "no point holds a reading yet";
    EXPECT_TRUE(text(w, GraphField::AvgAB).isEmpty());
}

TEST_F(GraphWindowTest, CursorsPastAShorterSeriesShowItsLastPoint)
{
    // The series shrank without the slider being told: the thumbs still reach 1999.
    TfrmGraph* w = open(GraphRole::File, 2000);
    fillChart(w->chart(), kStart, 10, 1.0, [](int i) { return 50.0f + float(i); });
    w->refreshChart();
    ASSERT_EQ(w->slider()->maximum(), 1999);
    w->slider()->setValue1(1500);
    w->slider()->setValue2(1800);
    const SystemFormats& f = host.systemFormats;
    EXPECT_EQ(text(w, GraphField::CursorA), QStringLiteral("59,0"));
    EXPECT_EQ(text(w, GraphField::CursorBTime), formatDateTime(pointTime(9, 1.0), f));
    EXPECT_DOUBLE_EQ(w->chart().cursorLines[0].x, pointTime(9, 1.0));
    EXPECT_EQ(w->chart().cursorLines[1].label, cursorLineLabel(pointTime(9, 1.0), 59.0f, f));
    EXPECT_EQ(text(w, GraphField::MaxAB), QStringLiteral("59,0"));
    EXPECT_EQ(text(w, GraphField::AvgAB), QStringLiteral("59,0"));
}

// The list skips empty annotations and the data point marker, so a row number does not give the
// slot directly. The dialog has to remember which slot each row stands for.
TEST_F(GraphWindowTest, DeleteListRemovesTheChosenRows)
{
    TfrmGraph* w = open(GraphRole::File, 100);
    ChartModel& m = w->chart();
    // These calls fill slots 5 to 9. Slot 7 has neither symbol nor text and counts as deleted.
    AddAnnotation(m, host.annotations, AnnotationSymbol::Cross, pointTime(10, 1.0), 60.0);
    AddAnnotation(m, host.annotations, AnnotationSymbol::None, pointTime(20, 1.0), 70.0, QStringLiteral("a"));
    AddAnnotation(m, host.annotations, AnnotationSymbol::None, pointTime(25, 1.0), 70.0, QString());
    AddAnnotation(m, host.annotations, AnnotationSymbol::None, pointTime(30, 1.0), 80.0, QStringLiteral("b"));
    AddAnnotation(m, host.annotations, AnnotationSymbol::None, pointTime(40, 1.0), 90.0, QStringLiteral("c"));
    setDataPointMarker(m, 50, host.systemFormats);

    onNextDialog([&](QWidget* d) {
        auto* grid = d->findChild<QTableWidget*>(QStringLiteral("StringGrid1"));
        ASSERT_NE(grid, nullptr);
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Vermerk löschen"));
        EXPECT_EQ(grid->horizontalHeaderItem(2)->text(), QStringLiteral("Kommentar"));
        // Rows 0 to 3 stand for slots 5, 6, 8 and 9. A marker without text is listed as X.
        ASSERT_EQ(grid->rowCount(), 4);
        EXPECT_EQ(grid->item(0, 0)->text(), QStringLiteral("1"));
        EXPECT_EQ(grid->item(0, 1)->text(), formatDateTime(pointTime(10, 1.0), host.systemFormats));
        EXPECT_EQ(grid->item(0, 2)->text(), QStringLiteral("X"));
        EXPECT_EQ(grid->item(2, 2)->text(), QStringLiteral("b"));
        grid->clearSelection();
        // Rows 1 and 2 are slots 6 and 8. Counting on from slot 5 would wrongly give 6 and 7 and
        // leave note b in place.
        grid->setRangeSelected(QTableWidgetSelectionRange(1, 0, 2, 2), true);
        auto* button = d->findChild<QPushButton*>(QStringLiteral("btnDelete"));
        ASSERT_TRUE(button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton);
    });
    w->DeleteAnnotations();

    // Deleting empties a slot but does not remove it, so findAnnotation() still returns a pointer
    // and the other slots keep their numbers.
    EXPECT_TRUE(m.findAnnotation(6)->isEmpty());
    EXPECT_TRUE(m.findAnnotation(8)->isEmpty());
    EXPECT_EQ(m.findAnnotation(5)->symbol, AnnotationSymbol::Cross);
    EXPECT_EQ(m.findAnnotation(9)->text, QStringLiteral("c"));
    EXPECT_EQ(m.findAnnotation(kDataPointMarkerSlot)->symbol, AnnotationSymbol::Cross);
}

TEST_F(GraphWindowTest, DeleteListWithoutAnnotationsOffersOnlyCancel)
{
    TfrmGraph* w = open(GraphRole::File, 100);
    // A copy of the whole model, so the comparison at the end covers any change and not just the
    // annotations.
    const ChartModel before = w->chart();
    onNextDialog([](QWidget* d) {
        auto* grid = d->findChild<QTableWidget*>(QStringLiteral("StringGrid1"));
        // An empty list still has one row, but no cell items in it, so item() returns null.
        EXPECT_EQ(grid->rowCount(), 1);
        EXPECT_EQ(grid->item(0, 0), nullptr);
        EXPECT_FALSE(d->findChild<QPushButton*>(QStringLiteral("btnDelete"))->isEnabled());
        QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("btnCancel")), Qt::LeftButton);
    });
    w->DeleteAnnotations();
    EXPECT_EQ(w->chart(), before);
}

TEST_F(GraphWindowTest, RateListInTheLiveWindow)
{
    TfrmGraph* w = open(GraphRole::Live, 10);
    QComboBox* rate = w->txtSamplingRate();
    ASSERT_EQ(rate->count(), 9);
    EXPECT_EQ(rate->itemText(0), QStringLiteral("0,1"));
    EXPECT_EQ(rate->itemText(8), QStringLiteral("30,0"));
    EXPECT_FALSE(rate->isEditable());
    EXPECT_TRUE(rate->isEnabled());

    // Set by the program: nothing is triggered; at 30.5 s and above the selection stays.
    w->selectRateEntry(0.2);
    EXPECT_EQ(rate->currentIndex(), 1);
    w->selectRateEntry(45.0);
    EXPECT_EQ(rate->currentIndex(), 1);
    EXPECT_FLOAT_EQ(host.rate, 0.2f);

    rate->setCurrentIndex(4);
    emit rate->activated(4);
    EXPECT_FLOAT_EQ(host.rate, 2.0f);
    EXPECT_TRUE(host.messagesShown.empty());

    host.programMarks.runActive = true;
    rate->setCurrentIndex(7);
    emit rate->activated(7);
    EXPECT_EQ(rate->currentIndex(), 4);
    EXPECT_FLOAT_EQ(host.rate, 2.0f);
    ASSERT_EQ(host.messagesShown.size(), 1u);
    EXPECT_EQ(host.messagesShown[0], QStringLiteral("Die Messrate kann während der Onlinemessung nicht geändert werden."));
}

TEST_F(GraphWindowTest, RoleDecidesCaptionAndExtras)
{
    TfrmGraph* live = open(GraphRole::Live, 10);
    TfrmGraph* dataSet = open(GraphRole::DataSet, 10);
    TfrmGraph* file = open(GraphRole::File, 10);
    EXPECT_EQ(live->windowTitle(), QStringLiteral("Onlinemessung"));
    EXPECT_EQ(dataSet->windowTitle(), QStringLiteral("Messdatenreihe"));
    EXPECT_TRUE(live->toolButton(QStringLiteral("tbntClr"))->isVisible());
    EXPECT_FALSE(file->toolButton(QStringLiteral("tbntClr"))->isVisible());
    EXPECT_TRUE(dataSet->dataSetsPanel()->isVisible());
    EXPECT_FALSE(live->dataSetsPanel()->isVisible());
    EXPECT_FALSE(file->txtSamplingRate()->isEnabled());

    QTableWidget* grid = dataSet->grid2();
    EXPECT_EQ(grid->horizontalHeaderItem(0)->text(), QStringLiteral("Reihe"));
    EXPECT_EQ(grid->horizontalHeaderItem(5)->text(), QStringLiteral("Bewertung"));
    EXPECT_EQ(grid->columnWidth(3), 65);
    // An empty "Datum" cell shows nothing; a listed data set is shown.
    const QPoint cell = grid->visualRect(grid->model()->index(0, 0)).center();
    // Row 0 is there but has no date, so clicking it must not ask the host for a data set.
    grid->selectRow(0);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell);
    EXPECT_TRUE(host.dataSetsShown.empty());
    grid->setRowCount(2);
    grid->setItem(1, 1, new QTableWidgetItem(QStringLiteral("01.02.2024")));
    // The item rectangle is in viewport coordinates, so the click goes to the viewport and not to
    // the table itself.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->item(1, 1)).center());
    EXPECT_EQ(host.dataSetsShown, std::vector<int>{1});
}

TEST_F(GraphWindowTest, StatisticButtonHidesPanelAndCursorLines)
{
    TfrmGraph* w = open(GraphRole::File, 100);
    ChartView* v = w->view();
    const QPoint onLineA(int(std::lround(v->plotToPixel({w->chart().cursorLines[0].x, 0.0}).x())), v->plotRect().center().y());
    const int statisticHeight = w->statisticPanel()->height();
    QTest::mouseClick(w->toolButton(QStringLiteral("ToolButton2")), Qt::LeftButton);
    EXPECT_FALSE(w->statisticPanel()->isVisible());
    EXPECT_FALSE(v->cursorLinesShown());
    EXPECT_EQ(v->hitTest(onLineA).kind, ChartHitKind::PlotArea);
    // The button is the window's, not the look's: a template saved now keeps its lines,
    // and a chart prepared anew (as the live graph's Clear does) keeps them hidden.
    EXPECT_TRUE(w->chart().look.showVertLineAnnotations);
    fillChart(w->chart(), kStart, 100, 1.0, [](int) { return 60.0f; });
    w->refreshChart();
    EXPECT_FALSE(v->cursorLinesShown());
    QTest::mouseClick(w->toolButton(QStringLiteral("ToolButton2")), Qt::LeftButton);
    settle();
    EXPECT_TRUE(w->statisticPanel()->isVisible());
    EXPECT_EQ(w->statisticPanel()->height(), statisticHeight) << "back at the height it had";
    EXPECT_TRUE(v->cursorLinesShown());
    EXPECT_EQ(v->hitTest(onLineA), (ChartHit{ChartHitKind::CursorLine, 0}));
    // Lines switched off in the look stay off with the panel shown.
    w->chart().look.showVertLineAnnotations = false;
    w->refreshChart();
    EXPECT_FALSE(v->cursorLinesShown());
    QTest::mouseClick(w->toolButton(QStringLiteral("ToolButton1")), Qt::LeftButton);
    EXPECT_FALSE(w->infoPanel()->isVisible());
}

// Dragging the splitter hands the height from one side to the other; nothing may be lost in
// between.
TEST_F(GraphWindowTest, SplitterMovesTheRoomBetweenPlotAndStatistics)
{
    TfrmGraph* w = open(GraphRole::File, 100);
    w->resize(1275, 709);
    settle();
    EXPECT_EQ(w->statisticPanel()->height(), 139);
    QSplitter* splitter = nullptr;
    // The window may contain splitters in both directions. The vertical orientation identifies the
    // one between plot and statistics.
    for (QSplitter* s : w->findChildren<QSplitter*>())
        if (s->orientation() == Qt::Vertical)
            splitter = s;
    ASSERT_NE(splitter, nullptr);
    const int plotBefore = w->view()->plotRect().height();
    // Qt keeps handle 0 hidden; handle 1 is the one between the first and the second widget.
    QWidget* handle = splitter->handle(1);
    const QPoint grip(handle->width() / 2, 1);
    QTest::mousePress(handle, Qt::LeftButton, {}, grip);
    sendMouse(handle, QEvent::MouseMove, grip + QPoint(0, 20), Qt::LeftButton);
    QTest::mouseRelease(handle, Qt::LeftButton, {}, grip + QPoint(0, 20));
    settle();
    // Dragging down by 20 makes the statistics smaller by that amount, give or take a pixel. The
    // plot must then gain exactly what the panel lost.
    const int moved = 139 - w->statisticPanel()->height();
    EXPECT_NEAR(moved, 20, 1);
    EXPECT_EQ(w->view()->plotRect().height(), plotBefore + moved);
}

// The button is enabled by the zoom itself, even one started from code, and disables itself again
// when the zoom is undone.
TEST_F(GraphWindowTest, UndoZoomButtonFollowsTheZoom)
{
    TfrmGraph* w = open(GraphRole::File, 100);
    EXPECT_FALSE(w->undoZoomButton()->isEnabled());
    const QRect plot = w->view()->plotRect();
    w->view()->zoomToRect(QRect(plot.left() + 20, plot.top() + 20, 100, 100));
    EXPECT_TRUE(w->undoZoomButton()->isEnabled());
    QTest::mouseClick(w->undoZoomButton(), Qt::LeftButton);
    EXPECT_FALSE(w->undoZoomButton()->isEnabled());
    EXPECT_FALSE(w->view()->isZoomed());
}

TEST_F(GraphWindowTest, CustomisationTakenOverAndKeptAsTemplateOnYes)
{
    QTemporaryDir folder;
    host.folder = folder.path() + QStringLiteral("/template");
    TfrmGraph* w = open(GraphRole::File, 100);

    const struct {
        const char* name;
        bool ok;
        Answer answer;
        bool asked, templateWritten;
        QString title;
    } cases[] = {
        {"cancel", false, Answer::Yes, false, false, QString()},
        {"ok, no", true, Answer::No, true, false, QStringLiteral("Halle 3")},
        {"ok, yes", true, Answer::Yes, true, true, QStringLiteral("Halle 4")},
    };
    for (const auto& c : cases) {
        host.questions.clear();
        host.answers = {c.answer};
        const QString before = w->chart().look.mainTitle;
        const QString title = c.title;
        const bool ok = c.ok;
        onNextDialog([title, ok](QWidget* d) {
            if (auto* edit = d->findChild<QLineEdit*>(QStringLiteral("edtMainTitle")))
                edit->setText(title.isEmpty() ? QStringLiteral("verworfen") : title);
            if (ok)
                static_cast<QDialog*>(d)->accept();
            else
                static_cast<QDialog*>(d)->reject();
        });
        const int result = w->showCustomizeDialog();
        EXPECT_EQ(result, c.ok ? 1 : 0) << c.name;
        EXPECT_EQ(w->chart().look.mainTitle, c.ok ? c.title : before) << c.name;
        EXPECT_EQ(!host.questions.empty(), c.asked) << c.name;
        if (c.asked) {
            EXPECT_EQ(host.questions.front(), QStringLiteral("Möchten Sie die Änderungen speichern?")) << c.name;
        }
        EXPECT_EQ(QFileInfo::exists(graphTemplatePath(host.folder)), c.templateWritten) << c.name;
    }
    const std::optional<ChartLook> kept = LoadGraphTemplate(host.folder);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->mainTitle, QStringLiteral("Halle 4"));
}

// The third argument lists the pages to hide, so the style page, which is not in it, stays
// visible.
TEST_F(GraphWindowTest, PrintingShowsOnlyTheStylePage)
{
    TfrmCustomize dialog(ChartLook{}, nullptr,
        {TfrmCustomize::Page::Fonts, TfrmCustomize::Page::Titles, TfrmCustomize::Page::Plot, TfrmCustomize::Page::Subsets});
    for (auto page : {TfrmCustomize::Page::Fonts, TfrmCustomize::Page::Titles, TfrmCustomize::Page::Plot, TfrmCustomize::Page::Subsets})
        EXPECT_FALSE(dialog.isPageShown(page));
    EXPECT_TRUE(dialog.isPageShown(TfrmCustomize::Page::Style));
}

// A choice has to be read by its position in the list and not by its text, otherwise a dialog in
// another language would return a different look.
TEST_F(GraphWindowTest, CustomizeDialogInEitherLanguageKeepsEveryChoice)
{
    ChartLook look;
    look.plottingMethod = PlottingMethod::Area;
    look.gridLines = GridLines::None;
    look.zoomMode = ZoomMode::HorizontalAndVertical;
    look.fontSize = FontSize::Large;
    look.borderType = BorderType::Inset;
    look.subsets[1].lineType = LineType::ThickSolid;
    struct Case {
        Language language;
        const char* firstTab;
        const char* noZoom;
    };
    for (const Case c : {Case{Language::German, "Titel", "Kein Zoom"}, Case{Language::English, "Titles", "No Zoom"}}) {
        // The texts are fetched while the dialog is built, so the language is needed just for the
        // constructor. It is global, and a failed assertion leaves the test at once, hence the
        // immediate reset.
        setLanguage(c.language);
        TfrmCustomize dialog(look, nullptr);
        setLanguage(Language::German); // before anything that may end the test
        auto* tabs = dialog.findChild<QTabWidget*>();
        ASSERT_NE(tabs, nullptr);
        EXPECT_EQ(tabs->tabText(0), c.firstTab);
        bool zoomFound = false;
        for (QComboBox* box : dialog.findChildren<QComboBox*>()) {
            // The font list depends on the fonts installed on the machine, so it is left out of
            // the count.
            if (qobject_cast<QFontComboBox*>(box))
                continue;
            EXPECT_GT(box->count(), 1);
            zoomFound = zoomFound || box->itemText(0) == c.noZoom;
        }
        EXPECT_TRUE(zoomFound);
        // Every choice is the entry of its index, in either language.
        EXPECT_EQ(dialog.look(), look);
    }
}

TEST_F(GraphWindowTest, ActivationInTheMdiAreaDisablesOutputToGraph)
{
    QMdiArea area;
    area.resize(1300, 800);
    host.area = &area;
    area.show();
    TfrmGraph* first = open(GraphRole::File, 10);
    TfrmGraph* second = open(GraphRole::Live, 10);
    ASSERT_NE(first->outerWindow(), first);
    host.outputToGraph.clear();
    area.setActiveSubWindow(static_cast<QMdiSubWindow*>(first->outerWindow()));
    settle();
    ASSERT_FALSE(host.outputToGraph.empty());
    EXPECT_FALSE(host.outputToGraph.back());

    // A refused close keeps the child window frame too.
    host.programMarks.unsaved.online = true;
    host.answers = {Answer::Cancel};
    second->outerWindow()->close();
    settle();
    EXPECT_EQ(area.subWindowList().size(), 2);
    host.answers = {Answer::No};
    second->outerWindow()->close();
    settle();
    EXPECT_EQ(area.subWindowList().size(), 1);
    EXPECT_EQ(host.closed.size(), 1u);
    first->outerWindow()->close();
    settle();
    host.area = nullptr;
}

TEST_F(GraphWindowTest, InAnAreaSmallerThanItselfItTakesTheArea)
{
    QMdiArea area;
    area.resize(700, 450);
    host.area = &area;
    area.show();
    TfrmGraph* w = open(GraphRole::File, 10);
    EXPECT_EQ(w->outerWindow()->geometry(), area.viewport()->rect());
    w->outerWindow()->close();
    settle();
    host.area = nullptr;
}

// Ties the drawing of the cursor to the shift of (15, 15) used when a marker is placed. If the X
// moved within the bitmap, markers would land beside the visible cross.
TEST(CrossCursorTest, XIsCentredOnItsHotSpotOffset)
{
    const QImage bitmap = crossCursorBitmap().toImage();
    ASSERT_EQ(bitmap.size(), QSize(32, 32));
    int left = 32, right = -1;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            if (bitmap.pixel(x, y) == qRgb(0, 0, 0)) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    EXPECT_NEAR((left + right) / 2.0, 15.0, 1.0);
    // Also catches a bitmap without any black pixel. The start values 32 and -1 would give a
    // centre of 15.5, which passes the check above, but a width of -32, which fails here.
    EXPECT_NEAR(right - left + 1, 20, 2);
    EXPECT_EQ(crossCursor().hotSpot(), QPoint(0, 0));
}

} // namespace
