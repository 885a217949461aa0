#include "FakeGraphHost.h"

#include "graphmodel/GraphFile.h"
#include "graph/AcousticsPanel.h"
#include "graphmodel/ChartPreparation.h"
#include "graph/ChartView.h"
#include "graphmodel/GraphStatistics.h"
#include "graph/TwoThumbSlider.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QClipboard>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <qcustomplot.h>
#include <QToolButton>

#include <functional>

namespace {

constexpr DateTime kStart = 45'000.5;

class AcousticsWindowTest : public ::testing::Test {
protected:
    // A file graph window of n points, one every half second.
    TfrmGraph* open(int n, const std::function<float(int)>& level)
    {
        TfrmGraph* window = openFilledGraph(host, kStart, n, 0.5, level);
        windows.emplace_back(window);
        return window;
    }

    // The button toggles, so calling this on a window whose panel is visible would hide it.
    static void showPanel(TfrmGraph* w)
    {
        QTest::mouseClick(w->toolButton(QStringLiteral("tbtnAcoustics")), Qt::LeftButton);
        settle();
    }

    // The chart saved as a graph file and opened again in a window of its own with the panel
    // shown, as a user would see it; null when the file does not read back.
    TfrmGraph* reopen(const ChartModel& chart)
    {
        QByteArray bytes = buildGraphFile(chart);
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        GraphFileRead read = readGraphFile(buffer);
        if (!read.chart)
            return nullptr;
        auto* opened = new TfrmGraph(GraphRole::File, host);
        windows.emplace_back(opened);
        opened->chart() = std::move(*read.chart);
        opened->show();
        opened->RefreshGraphSummary();
        showPanel(opened);
        return opened;
    }

    static QString text(TfrmGraph* w, AcousticFigure figure, AcousticScope scope)
    {
        return w->acousticsPanel()->field(figure, scope)->text();
    }

    static void setLimit(TfrmGraph* w, double level)
    {
        AcousticsPanel* p = w->acousticsPanel();
        // The level goes in before the box is ticked, so the limit takes effect with the wanted
        // value and not with the one the field held before.
        p->edtLimit()->setValue(level);
        // A click toggles the box; without this check a second call would switch the limit off.
        if (!p->chkLimit()->isChecked())
            QTest::mouseClick(p->chkLimit(), Qt::LeftButton);
    }

    void TearDown() override
    {
        closeGraphWindows(windows);
    }

    FakeGraphHost host;
    std::vector<QPointer<TfrmGraph>> windows;
};

// Rises from 50 to 89 and starts again every 40 points, so 400 points hold ten full teeth and each
// level occurs ten times.
float sawtooth(int i)
{
    return 50.0f + float(i % 40);
}

TEST_F(AcousticsWindowTest, ButtonShowsThePanelBesideEveryDescribedField)
{
    TfrmGraph* w = open(400, sawtooth);
    QToolButton* button = w->toolButton(QStringLiteral("tbtnAcoustics"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->toolTip(), QStringLiteral("Ein-/Ausblenden Akustik"));
    EXPECT_FALSE(w->acousticsPanel()->isVisible());
    // Filled only once shown.
    EXPECT_TRUE(text(w, AcousticFigure::Leq, AcousticScope::Series).isEmpty());

    // Texts are noted before the panel opens, to prove that showing it neither hides nor changes
    // the fields that were there already.
    std::vector<std::pair<QLineEdit*, QString>> before;
    for (QWidget* panel : {w->infoPanel(), w->statisticPanel()})
        for (QLineEdit* field : panel->findChildren<QLineEdit*>())
            before.emplace_back(field, field->text());
    showPanel(w);
    EXPECT_TRUE(w->acousticsPanel()->isVisible());
    for (const auto& [field, shown] : before) {
        EXPECT_TRUE(field->isVisible()) << field->objectName().toStdString();
        EXPECT_EQ(field->text(), shown) << field->objectName().toStdString();
    }

    const SystemFormats& f = host.systemFormats;
    const auto series = acousticFigures(w->chart().series, 0, 399);
    EXPECT_EQ(text(w, AcousticFigure::Leq, AcousticScope::Series), formatLevel(series->leq, f));
    EXPECT_EQ(text(w, AcousticFigure::L90, AcousticScope::Series), formatLevel(series->l90, f));
    // 400 readings at half a second make 200 seconds, which is 3 minutes 20.
    EXPECT_EQ(text(w, AcousticFigure::Span, AcousticScope::Series), QStringLiteral("0:03:20,0"));
    // The arithmetic mean stays where it was; the energy mean lies above it.
    EXPECT_EQ(w->field(GraphField::AvgAll)->text(), QStringLiteral("69,5"));
    // Loud readings dominate the energy mean: for this series it comes to about 79.85, against an
    // arithmetic mean of 69.5.
    EXPECT_GT(series->leq, 72.0);

    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_FALSE(w->acousticsPanel()->isVisible());
}

TEST_F(AcousticsWindowTest, FiguresBetweenTheCursorsFollowTheThumbs)
{
    TfrmGraph* w = open(400, sawtooth);
    showPanel(w);
    const GraphSeries& s = w->chart().series;
    const SystemFormats& f = host.systemFormats;
    // Works out the figures afresh from the series and compares the texts, so it holds for either
    // order of the cursors. The duration is the number of readings times the half second between
    // them.
    const auto expectBetween = [&](int a, int b) {
        const PointRange r = cursorRange(a, b);
        const auto between = acousticFigures(s, r.first, r.last);
        EXPECT_EQ(text(w, AcousticFigure::Leq, AcousticScope::Between), formatLevel(between->leq, f)) << a << ".." << b;
        EXPECT_EQ(text(w, AcousticFigure::L10, AcousticScope::Between), formatLevel(between->l10, f)) << a << ".." << b;
        EXPECT_EQ(text(w, AcousticFigure::Lmin, AcousticScope::Between), formatLevel(between->lmin, f)) << a << ".." << b;
        EXPECT_EQ(text(w, AcousticFigure::Span, AcousticScope::Between), formatDuration(between->readings * 0.5, f))
            << a << ".." << b;
    };
    // Nothing has moved the thumbs yet: they start at one third and two thirds of the last index,
    // 399.
    expectBetween(133, 266);
    w->slider()->setValue1(10);
    w->slider()->setValue2(20);
    expectBetween(10, 20);
    // Points 10 to 20 hold the levels 60 to 70.
    EXPECT_EQ(text(w, AcousticFigure::Lmax, AcousticScope::Between), QStringLiteral("70,0"));
    // A right of B.
    w->slider()->setValue1(35);
    expectBetween(35, 20);
    // Both cursors on point 35 leave one reading, 50 + 35 = 85, which still covers one interval of
    // half a second.
    w->slider()->setValue2(35);
    EXPECT_EQ(text(w, AcousticFigure::L50, AcousticScope::Between), QStringLiteral("85,0"));
    EXPECT_EQ(text(w, AcousticFigure::Span, AcousticScope::Between), QStringLiteral("0:00:00,5"));

    // A run start empties them with the other cursor fields.
    w->clearCursorFields();
    EXPECT_TRUE(text(w, AcousticFigure::Leq, AcousticScope::Between).isEmpty());
    EXPECT_FALSE(text(w, AcousticFigure::Leq, AcousticScope::Series).isEmpty());
}

// Strong limit-line colour in a pixel row of the plot.
int limitPixelsInRow(const QImage& image, int y, const QRect& plot, bool alarm)
{
    const QColor want = ChartView::limitColor(alarm);
    int count = 0;
    for (int x = plot.left() + 1; x < plot.left() + plot.width() - 60; ++x) {
        const QColor c = image.pixelColor(x, y);
        // Each channel may differ by up to 39, so pixels blended slightly with their surroundings
        // still count.
        if (std::abs(c.red() - want.red()) < 40 && std::abs(c.green() - want.green()) < 40 && std::abs(c.blue() - want.blue()) < 40)
            ++count;
    }
    return count;
}

TEST_F(AcousticsWindowTest, LimitLineAcrossThePlotAndTheTimeAboveIt)
{
    // Levels 50 .. 89 over and over; above 80 are 81 .. 89, nine readings in forty.
    TfrmGraph* w = open(400, sawtooth);
    showPanel(w);
    setLimit(w, 80.0);
    ASSERT_EQ(w->chart().limitLevel, 80.0f);
    // Nine of forty readings, ten times over, are 90 readings of half a second: 45 seconds.
    EXPECT_EQ(text(w, AcousticFigure::TimeAboveLimit, AcousticScope::Series), QStringLiteral("0:00:45,0"));

    ChartView* view = w->view();
    const QRect plot = view->plotRect();
    // The position is fractional and the line may be drawn in a neighbouring row, so the best of
    // three rows is taken below.
    const int y = int(std::lround(view->plotToPixel({kStart, 80.0}).y()));
    // Rendered at the plot's own size, so that plotRect and plotToPixel fit the image.
    const QImage drawn = view->toImage(view->plot()->size());
    const int onLine = std::max({limitPixelsInRow(drawn, y - 1, plot, false), limitPixelsInRow(drawn, y, plot, false),
        limitPixelsInRow(drawn, y + 1, plot, false)});
    EXPECT_GT(onLine, plot.width() / 4);
    // Another row without any limit colour shows that the match above came from the line and not
    // from the background or the curve.
    EXPECT_EQ(limitPixelsInRow(drawn, y - 40, plot, false), 0);

    w->acousticsPanel()->edtLimit()->setValue(60.0);
    EXPECT_EQ(w->chart().limitLevel, 60.0f);
    // 61 .. 89: 29 readings in forty.
    EXPECT_EQ(text(w, AcousticFigure::TimeAboveLimit, AcousticScope::Series), QStringLiteral("0:02:25,0"));

    QTest::mouseClick(w->acousticsPanel()->chkLimit(), Qt::LeftButton);
    EXPECT_EQ(w->chart().limitLevel, std::nullopt);
    EXPECT_TRUE(text(w, AcousticFigure::TimeAboveLimit, AcousticScope::Series).isEmpty());
    const QImage without = view->toImage(view->plot()->size());
    // Looks at the row of 60, the last limit set, because that is where a line left behind would
    // be.
    const int y60 = int(std::lround(view->plotToPixel({kStart, 60.0}).y()));
    EXPECT_EQ(limitPixelsInRow(without, y60, plot, false), 0);
}

TEST_F(AcousticsWindowTest, AlarmWhileTheLatestReadingOfARunIsAboveTheLimit)
{
    TfrmGraph* w = open(400, sawtooth);
    ChartView* view = w->view();
    AcousticsPanel* panel = w->acousticsPanel();
    showPanel(w);

    // The reading is kept although there is nothing to compare it with yet. Setting a limit of 85
    // afterwards therefore raises the alarm without a new reading.
    w->onlineReadingTaken(95.0f); // no limit yet
    EXPECT_FALSE(view->limitAlarm());
    setLimit(w, 85.0);
    EXPECT_TRUE(view->limitAlarm());
    EXPECT_TRUE(panel->lblLimitAlarm()->isVisible());
    EXPECT_EQ(panel->lblLimitAlarm()->text(), QStringLiteral("Grenzwert überschritten"));

    struct Step {
        float reading;
        bool alarm;
    };
    // The limit is 85. A reading of exactly 85.0 ends the alarm, as the level has to lie above it,
    // and each reading replaces the one before.
    for (const Step s : {Step{85.0f, false}, Step{85.1f, true}, Step{60.0f, false}, Step{99.9f, true}}) {
        w->onlineReadingTaken(s.reading);
        EXPECT_EQ(view->limitAlarm(), s.alarm) << s.reading;
        EXPECT_EQ(panel->alarmShown(), s.alarm) << s.reading;
    }
    // Raising the limit over the latest reading ends the alarm at once.
    panel->edtLimit()->setValue(100.0);
    EXPECT_FALSE(view->limitAlarm());
    // The latest reading is still 99.9, so a limit of 100 clears the alarm and one of 90 brings it
    // back.
    panel->edtLimit()->setValue(90.0);
    EXPECT_TRUE(view->limitAlarm());

    // With the panel hidden the plot still shows it, as a banner in the alarm colour.
    QTest::mouseClick(w->toolButton(QStringLiteral("tbtnAcoustics")), Qt::LeftButton);
    const QRect plot = view->plotRect();
    const QImage image = view->toImage(view->plot()->size());
    // Samples one row just below the upper edge of the plot and asks for more than 40 pixels in
    // the alarm colour.
    EXPECT_GT(limitPixelsInRow(image, plot.top() + 12, plot, true), 40);

    // 99.9 is still above 90, so it is the end of the run that clears the alarm here, not a level.
    w->onlineRunEnded();
    EXPECT_FALSE(view->limitAlarm());
    EXPECT_FALSE(panel->alarmShown());
}

TEST_F(AcousticsWindowTest, CopyPutsTheFiguresOnTheClipboardAndLeavesDatenExport)
{
    TfrmGraph* w = open(400, sawtooth);
    showPanel(w);
    setLimit(w, 80.0);
    // Emptied first, so that text left by an earlier copy cannot make the comparison pass.
    QApplication::clipboard()->clear();
    QTest::mouseClick(w->acousticsPanel()->btnCopyAcoustics(), Qt::LeftButton);

    const GraphSeries& s = w->chart().series;
    // The cursors are read from the window, so the expected text follows wherever they stand.
    const PointRange r = cursorRange(w->cursorA(), w->cursorB());
    const QString expected = acousticClipboardText(80.0f, acousticFigures(s, 0, 399, 80.0f),
        acousticFigures(s, r.first, r.last, 80.0f), host.systemFormats);
    EXPECT_EQ(QApplication::clipboard()->text(), expected);
    EXPECT_TRUE(expected.startsWith(QStringLiteral("Akustik:aus Messwerten berechnet\nGrenzwert:80,0\nLeq:")));
    // The host counts exports of the graph. Copying the figures must not cause one, while the
    // click on Button2 below must cause exactly one.
    EXPECT_EQ(host.exports, 0);

    QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("Button2")), Qt::LeftButton);
    EXPECT_EQ(host.exports, 1);
}

TEST_F(AcousticsWindowTest, LimitComesBackFromTheGraphFile)
{
    TfrmGraph* saved = open(400, sawtooth);
    showPanel(saved);
    setLimit(saved, 77.5);
    TfrmGraph* opened = reopen(saved->chart());
    ASSERT_NE(opened, nullptr);
    EXPECT_TRUE(opened->acousticsPanel()->chkLimit()->isChecked());
    EXPECT_EQ(opened->acousticsPanel()->edtLimit()->value(), 77.5);
    EXPECT_EQ(opened->acousticsPanel()->edtLimit()->text(), QStringLiteral("77,5 dB"));
    EXPECT_EQ(text(opened, AcousticFigure::TimeAboveLimit, AcousticScope::Series),
        text(saved, AcousticFigure::TimeAboveLimit, AcousticScope::Series));
}

TEST_F(AcousticsWindowTest, WeightingOfTheReadingsNamesTheFieldsAxisAndFigures)
{
    const Weighting aFast{FrequencyWeighting::A, TimeWeighting::Fast};
    const Weighting cSlow{FrequencyWeighting::C, TimeWeighting::Slow};
    const struct {
        const char* name;
        std::vector<WeightingSpan> spans;
        const char* field;
        const char* axis;
        const char* leq;
        const char* lmax;
    } cases[] = {
        {"A FAST throughout", {{0, aFast}}, "A FAST", "dB(A)", "LAeq", "LAFmax"},
        {"a data set", {{0, {FrequencyWeighting::C, TimeWeighting::Unknown}}}, "C", "dB(C)", "LCeq", "LCmax"},
        {"changed mid-run", {{0, aFast}, {200, cSlow}}, "A FAST; C SLOW ab 12:01:40", "dB", "Leq", "Lmax"},
        {"unknown", {}, "", "dB", "Leq", "Lmax"},
    };
    for (const auto& c : cases) {
        auto* saved = new TfrmGraph(GraphRole::File, host);
        windows.emplace_back(saved);
        ChartModel& m = saved->chart();
        PrepareChart(m, std::nullopt, 130.0f, 30.0f, kStart + 200 * kOneSecond, kStart, 400);
        m.look.yAxisLabel = QStringLiteral("dB");
        for (int i = 0; i < 400; ++i) {
            m.series.x[std::size_t(i)] = kStart + i * 0.5 * kOneSecond;
            m.series.y[std::size_t(i)] = sawtooth(i);
        }
        m.series.weightings = c.spans;
        TfrmGraph* opened = reopen(m);
        ASSERT_NE(opened, nullptr) << c.name;
        QLineEdit* field = opened->field(GraphField::Weighting);
        EXPECT_EQ(field->text(), QString::fromUtf8(c.field)) << c.name;
        EXPECT_EQ(field->toolTip(), QString::fromUtf8(c.field)) << c.name;
        EXPECT_EQ(opened->view()->plot()->yAxis->label(), QString::fromUtf8(c.axis)) << c.name;
        const AcousticsPanel* panel = opened->acousticsPanel();
        EXPECT_EQ(panel->field(AcousticFigure::Leq, AcousticScope::Series)->accessibleName(),
            QString::fromUtf8(c.leq) + QStringLiteral(" Messreihe")) << c.name;
        EXPECT_EQ(panel->field(AcousticFigure::Lmax, AcousticScope::Between)->accessibleName(),
            QString::fromUtf8(c.lmax) + QStringLiteral(" zwischen A und B")) << c.name;
        bool captionShown = false;
        for (const QLabel* label : panel->findChildren<QLabel*>())
            captionShown = captionShown || label->text() == QString::fromUtf8(c.lmax);
        EXPECT_TRUE(captionShown) << c.name;
    }
}

TEST_F(AcousticsWindowTest, EveryControlOfThePanelHasAnAccessibleName)
{
    TfrmGraph* w = open(10, sawtooth);
    showPanel(w);
    // Collects the names of all controls that fail, so that one run reports them together.
    QStringList nameless;
    for (QWidget* widget : w->acousticsPanel()->findChildren<QWidget*>()) {
        const bool control = qobject_cast<QAbstractButton*>(widget) || qobject_cast<QLineEdit*>(widget)
            || qobject_cast<QAbstractSpinBox*>(widget);
        // Labels and plain containers are passed over, as are controls that cannot be seen at the
        // moment.
        if (!control || !widget->isVisible())
            continue;
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
        // A control without any accessible interface counts as nameless too, as does a name made
        // up of blanks.
        if (!accessible || accessible->text(QAccessible::Name).trimmed().isEmpty())
            nameless << widget->objectName() + " (" + widget->metaObject()->className() + ")";
    }
    EXPECT_TRUE(nameless.isEmpty()) << nameless.join(", ").toStdString();
    EXPECT_EQ(w->acousticsPanel()->field(AcousticFigure::L95, AcousticScope::Between)->accessibleName(),
        QStringLiteral("L95 zwischen A und B"));
}

} // namespace
