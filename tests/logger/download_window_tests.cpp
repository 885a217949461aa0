// The windows of the memory download, offscreen: the data-set graph window with its grid,
// the information window and the progress window.
#include "MemoryImages.h"

#include "graph/FakeGraphHost.h"

#include "graph/TfrmScope.h"
#include "graph/TwoThumbSlider.h"
#include "logger/DataSets.h"
#include "logger/DownloadWindows.h"
#include "logger/TfrmInfo.h"

#include "core/VirtualClock.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QHeaderView>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

namespace {

// Counted in days, so .5 is noon; a fixed moment keeps the expected times independent of the real
// clock.
constexpr DateTime kNow = 46'000.5;

struct WindowFixture {
    QMdiArea area;
    FakeGraphHost host;
    QPointer<TfrmGraph> window;

    WindowFixture()
    {
        host.area = &area;
        area.resize(1000, 700);
        area.show();
    }
    ~WindowFixture()
    {
        host.programMarks.unsaved.dataSet = false;
        delete window;
    }
};

// Three data sets of 100, 0 and 50 values, the second with a start time that is no date.
DataSetStore threeDataSets()
{
    MemoryImage m;
    std::vector<int> rising(100);
    // Levels are stored in tenths, so 500 to 599 read as 50,0 to 59,9 and the maximum is the last
    // sample.
    for (int i = 0; i < 100; ++i)
        rising[std::size_t(i)] = 500 + i;
    m.add(dataSet(rising));
    m.add(dataSet().weighting(0x00).at({0x24, 0x13, 0x01, 0x10, 0x00, 0x00}));
    // Constant values make minimum, maximum and average all 70,0, and the interval of 5 seconds
    // differs from the 2 seconds of the other two sets.
    m.add(dataSet(std::vector<int>(50, 700)).interval(0x00, 0x05));
    return DecodeDataSets(m.finish(3), 0xFFFF, kNow).store;
}

} // namespace

TEST(DataSetWindow, OpensAtTheTopLeftAndIsRestoredWithoutPreparingAgain)
{
    WindowFixture f;
    // True means that the window was newly made; the second call below returns false because it
    // finds the window through the same pointer.
    ASSERT_TRUE(OpenDataSetWindow(f.window, f.host, "Messdatenreihe", f.area.size(), kNow));
    TfrmGraph* w = f.window;
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->role(), GraphRole::DataSet);
    EXPECT_EQ(w->windowTitle(), "Messdatenreihe");
    // The full width of the 1000 x 700 area, but 60 less than its height.
    EXPECT_EQ(w->outerWindow()->geometry(), QRect(0, 0, 1000, 640));
    EXPECT_TRUE(w->dataSetsPanel()->isVisible());
    const ChartModel& chart = w->chart();
    EXPECT_EQ(chart.series.points(), 500);
    EXPECT_DOUBLE_EQ(chart.look.xScale.manualMin, kNow);
    // Near and not equal: a day count around 46000 in a double has steps of about 7e-12 day, some
    // 0.6 microseconds, so 500 points one second apart do not subtract to exactly 500.
    EXPECT_NEAR((chart.look.xScale.manualMax - kNow) / kOneSecond, 500.0, 1e-6);
    EXPECT_TRUE(chart.look.allowGraphAnnotHotSpots);

    // A marker in the samples: preparing the window a second time would overwrite it. The later
    // time passed below, kNow + 1, would be a new start in that case.
    w->chart().series.y[0] = 77.0f;
    w->outerWindow()->showMinimized();
    EXPECT_FALSE(OpenDataSetWindow(f.window, f.host, "Messdatenreihe", f.area.size(), kNow + 1));
    EXPECT_EQ(f.window, w);
    EXPECT_FALSE(w->outerWindow()->isMinimized());
    EXPECT_EQ(w->chart().series.y[0], 77.0f) << "not prepared again";
}

TEST(DataSetWindow, GridRowsAndTheirClicks)
{
    WindowFixture f;
    OpenDataSetWindow(f.window, f.host, "Messdatenreihe", f.area.size(), kNow);
    const DataSetStore store = threeDataSets();
    fillDataSetsGrid(*f.window, store, f.host.formats());
    QTableWidget* grid = f.window->grid2();
    ASSERT_EQ(grid->rowCount(), 3);
    const QStringList first = {"1", "13.10.2014", "09:05:30", "00:02", "100", "A"};
    for (int c = 0; c < 6; ++c)
        EXPECT_EQ(grid->item(0, c)->text(), first[c]) << c;
    EXPECT_EQ(grid->item(1, 5)->text(), "C");
    EXPECT_EQ(grid->item(2, 3)->text(), "00:05");
    // Filling the grid also selects the first row.
    EXPECT_EQ(grid->selectedRanges().first().topRow(), 0);
    // No date, time or header cut short, and no column narrower than designed.
    const QFontMetrics metrics(grid->font());
    for (int c = 0; c < 6; ++c) {
        // Row 1 is measured because its start time carries the extra mark and so needs more room
        // than the plain ones.
        EXPECT_GE(grid->columnWidth(c), metrics.horizontalAdvance(grid->item(1, c)->text())) << c;
        EXPECT_GE(grid->columnWidth(c), grid->horizontalHeader()->sectionSizeHint(c)) << c;
    }
    EXPECT_GE(grid->columnWidth(0), 25);

    // The start time that stands in for an unreadable one is marked, with a word why.
    EXPECT_TRUE(grid->item(1, 2)->text().endsWith(" *"));
    EXPECT_TRUE(grid->item(1, 1)->font().italic());
    EXPECT_FALSE(grid->item(1, 1)->toolTip().isEmpty());
    EXPECT_FALSE(grid->item(0, 1)->font().italic());
    EXPECT_TRUE(grid->item(0, 1)->toolTip().isEmpty());

    // Item rectangles are in viewport coordinates and the viewport receives the mouse events, so
    // the click goes there and not to the grid itself.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->item(2, 1)).center());
    // The list holds exactly one entry, so filling the grid and selecting row 0 did not ask the
    // host to show a data set; the click did.
    EXPECT_EQ(f.host.dataSetsShown, std::vector<int>{2}) << "the data set of the row";
}

TEST(DataSetWindow, ShowDataSet)
{
    WindowFixture f;
    OpenDataSetWindow(f.window, f.host, "Messdatenreihe", f.area.size(), kNow);
    TfrmGraph& w = *f.window;
    const DataSetStore store = threeDataSets();

    ShowDataSet(w, store, 0, f.host.formats());
    EXPECT_EQ(w.chart().series.points(), 100);
    EXPECT_EQ(w.field(GraphField::Max)->text(), "59,9");
    // Sample 99 at 2 seconds each lies 198 seconds, or 3:18, after the start at 09:05:30.
    EXPECT_EQ(w.field(GraphField::MaxTime)->text(), "13.10.2014 09:08:48");
    EXPECT_EQ(w.field(GraphField::Min)->text(), "50,0");
    EXPECT_EQ(w.slider()->maximum(), 99);
    // The thumbs start at one third and two thirds of the range: 99 / 3 = 33 and 66.
    EXPECT_EQ(w.slider()->value1(), 33);
    EXPECT_EQ(w.slider()->value2(), 66);
    EXPECT_EQ(w.cursorA(), 33);
    // The cursor follows the first thumb: sample 33 is 500 + 33 = 533 tenths.
    EXPECT_EQ(w.field(GraphField::CursorA)->text(), "53,3");

    ShowDataSet(w, store, 2, f.host.formats());
    // The store keeps the samples of all data sets in one row, so set 2 begins after the 100 of
    // set 0 and the none of set 1.
    EXPECT_EQ(w.chart().series.x, std::vector<DateTime>(store.times.begin() + 100, store.times.end()))
        << "its samples from position 100";
    EXPECT_EQ(w.field(GraphField::StartTime)->text(), "13.10.2014 09:05:30");
    EXPECT_EQ(w.txtSamplingRate()->currentText(), "5");
    EXPECT_EQ(w.field(GraphField::DataNo)->text(), "50");
    EXPECT_EQ(w.field(GraphField::AvgAll)->text(), "70,0");
    // All 50 values are equal, and the first of them gives the time of the minimum.
    EXPECT_EQ(w.field(GraphField::MinTime)->text(), "13.10.2014 09:05:30");

    // No values: an empty graph, rate and count shown, average 0, the slider at 0 .. 0.
    ShowDataSet(w, store, 1, f.host.formats());
    EXPECT_EQ(w.chart().series.points(), 0);
    EXPECT_EQ(w.field(GraphField::DataNo)->text(), "0");
    EXPECT_EQ(w.txtSamplingRate()->currentText(), "2");
    EXPECT_EQ(w.field(GraphField::AvgAll)->text(), "0,0");
    EXPECT_TRUE(w.field(GraphField::Max)->text().isEmpty());
    EXPECT_TRUE(w.field(GraphField::CursorA)->text().isEmpty()) << "no cursor left from the data set before";
    EXPECT_EQ(w.slider()->maximum(), 0);
    EXPECT_EQ(w.slider()->value2(), 0);

    // Valid numbers are 0 to 2. The fields keep what set 1 left in them, hence the count of 0.
    ShowDataSet(w, store, 3, f.host.formats());
    EXPECT_EQ(w.field(GraphField::DataNo)->text(), "0") << "a number outside the store changes nothing";
}

TEST(TfrmInfo, ShowsItsTextAndGoes)
{
    QMdiArea area;
    area.resize(800, 600);
    area.show();
    // The QPointer turns null when the window is destroyed, which is how the test sees the
    // deletion at the end.
    QPointer<TfrmInfo> info = new TfrmInfo(&area);
    EXPECT_EQ(info->windowTitle(), "Information");
    EXPECT_EQ(info->lblInfo()->text(), "Vorbereitung zum Laden...");
    EXPECT_TRUE(info->isVisible());
    const QRect frame = info->parentWidget()->geometry();
    // Dividing by 10 allows a few pixels of rounding: the area's middle is at 399, so 390 to 399
    // pass.
    EXPECT_EQ(frame.center().x() / 10, area.rect().center().x() / 10) << "in the middle";
    info->dismiss();
    EXPECT_FALSE(info->isVisible());
    // dismiss hides the window at once but leaves the deletion to a posted event. No event loop
    // runs here, so that event has to be delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(info.isNull());
}

TEST(TfrmScope, RangeDialog)
{
    TfrmScope scope;
    // execRange blocks in its own event loop, so the checks are queued beforehand and run while
    // the dialog is open. The click at their end closes it; without that the test would hang.
    QTimer::singleShot(0, [&] {
        EXPECT_TRUE(scope.isModal());
        EXPECT_EQ(scope.windowTitle(), "Daten speichern");
        EXPECT_TRUE(scope.findChild<QRadioButton*>("radAll")->isChecked());
        EXPECT_EQ(scope.findChild<QLineEdit*>("edtSelFrom")->text(), "1");
        EXPECT_EQ(scope.findChild<QLineEdit*>("edtSelTo")->text(), "42");
        EXPECT_FALSE(scope.progress1()->isVisible());
        EXPECT_FALSE(scope.sText1()->isVisible());
        // Each visible control that can take the focus needs a name for screen readers; group
        // boxes are left out.
        for (QWidget* control : scope.findChildren<QWidget*>()) {
            const bool focusable = control->isVisible() && !qobject_cast<QGroupBox*>(control)
                && control->focusPolicy() != Qt::NoFocus;
            EXPECT_TRUE(!focusable || !control->accessibleName().isEmpty()) << control->objectName().toStdString();
        }
        scope.findChild<QRadioButton*>("radNo")->setChecked(true);
        // A number below the range is entered on purpose: the dialog accepts it and hands the text
        // back as typed, so judging it is up to the caller.
        scope.findChild<QLineEdit*>("edtSelFrom")->setText("-5");
        scope.findChild<QLineEdit*>("edtSelTo")->setText("2");
        scope.findChild<QPushButton*>("BitBtn1")->click();
    });
    EXPECT_EQ(scope.execRange(42), QDialog::Accepted);
    EXPECT_FALSE(scope.allChosen());
    EXPECT_EQ(scope.fromText(), "-5");
    EXPECT_EQ(scope.toText(), "2");

    // The same dialog object is shown again after a choice of a range, so a choice kept from the
    // first time would show up here.
    QTimer::singleShot(0, [&] { scope.cancelButton()->click(); });
    EXPECT_EQ(scope.execRange(42), QDialog::Rejected);
    EXPECT_TRUE(scope.allChosen()) << "every showing starts with Alle";
}

TEST(TfrmScope, ProgressWindows)
{
    {
        TfrmScope scope;
        scope.showProgress("Speichervorgang", "speichert?", 10);
        EXPECT_FALSE(scope.isModal());
        EXPECT_TRUE(scope.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        EXPECT_FALSE(scope.groupBox1()->isVisible());
        EXPECT_TRUE(scope.progress1()->isVisible());
        EXPECT_EQ(scope.progress1()->maximum(), 10);
        EXPECT_EQ(scope.sText1()->text(), "speichert?");
        EXPECT_FALSE(scope.receivedCount()->isVisible());
        for (int i = 0; i < 3; ++i)
            scope.step();
        EXPECT_EQ(scope.progress1()->value(), 3);
        EXPECT_FALSE(scope.cancelled());
        scope.cancelButton()->click();
        EXPECT_TRUE(scope.cancelled());
        EXPECT_EQ(scope.result(), QDialog::Rejected);
        EXPECT_TRUE(scope.isVisible()) << "the operation closes it";
    }
    {
        TfrmScope scope;
        scope.showProgress("Open Progress", "0", -1);
        EXPECT_FALSE(scope.progress1()->isVisible());
        scope.setText("12");
        EXPECT_EQ(scope.sText1()->text(), "12");
    }
    QPointer<TfrmScope> bytes = openDownloadProgress(nullptr);
    EXPECT_EQ(bytes->windowTitle(), "Datenabfrageprozess");
    EXPECT_TRUE(bytes->isVisible());
    EXPECT_EQ(bytes->windowModality(), Qt::ApplicationModal);
    EXPECT_EQ(bytes->progress1()->maximum(), 0) << "a busy bar over the preparation";
    EXPECT_TRUE(bytes->cancelButton()->isVisible());
    EXPECT_FALSE(bytes->receivedCount()->isVisible());
    bytes->showByteCounts(1088);
    EXPECT_EQ(bytes->progress1()->maximum(), 1088);
    EXPECT_EQ(bytes->progress1()->value(), 0);
    EXPECT_EQ(bytes->totalCount()->text(), "1088");
    EXPECT_EQ(bytes->receivedCount()->text(), "0");
    EXPECT_TRUE(bytes->findChild<QLabel*>("lblReceived")->isVisible());
    EXPECT_EQ(bytes->findChild<QLabel*>("lblReceived")->text(), "Daten erhalten");
    EXPECT_EQ(bytes->findChild<QLabel*>("lblTotal")->text(), "Gesamtdaten");
    EXPECT_TRUE(bytes->cancelButton()->isVisible());
    EXPECT_FALSE(bytes->sText1()->isVisible());
    bytes->setReceived(64);
    EXPECT_EQ(bytes->receivedCount()->text(), "64");
    EXPECT_EQ(bytes->progress1()->value(), 64);
    bytes->cancelButton()->click();
    EXPECT_TRUE(bytes->cancelled());
    EXPECT_FALSE(bytes->isVisible());
    delete bytes;
}

TEST(DownloadWindows, TheProgressWindowTakesTheCancelAndEachWindowClosesOnce)
{
    WindowFixture f;
    VirtualClock clock(1000);
    QWidget mainWindow;
    DownloadWindows shown(f.host, mainWindow, clock);
    EXPECT_FALSE(shown.cancelled()) << "no download under way";
    for (const bool hiddenByEscape : {false, true}) {
        SCOPED_TRACE(hiddenByEscape ? "hidden" : "Cancel");
        shown.showPreparing();
        auto* info = f.area.findChild<TfrmInfo*>();
        ASSERT_NE(info, nullptr) << "the information window in the area";
        auto* progress = mainWindow.findChild<TfrmScope*>();
        ASSERT_NE(progress, nullptr) << "the progress window over the main window";
        shown.closePreparing();
        shown.closePreparing();
        shown.showTransferProgress(1088);
        shown.showTransferReceived(64);
        EXPECT_EQ(progress->receivedCount()->text(), "64");
        EXPECT_FALSE(shown.cancelled());
        if (hiddenByEscape)
            progress->hide();
        else
            progress->cancelButton()->click();
        EXPECT_TRUE(shown.cancelled());
        shown.closeTransferProgress();
        shown.closeTransferProgress();
        EXPECT_FALSE(shown.cancelled()) << "the next download starts uncancelled";
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(mainWindow.findChild<TfrmScope*>(), nullptr);
    }
}

TEST(DownloadWindows, TheDataSetWindowIsSavedThroughTheHostAndLetGoWhenItCloses)
{
    WindowFixture f;
    VirtualClock clock(1000);
    QWidget mainWindow;
    DownloadWindows shown(f.host, mainWindow, clock);
    EXPECT_FALSE(shown.saveDataSetWindow()) << "no window, nothing saved";
    EXPECT_TRUE(f.host.saves.empty());
    ASSERT_TRUE(shown.OpenDataSetWindow("Messdatenreihe"));
    f.window = shown.dataSetGraph();
    ASSERT_NE(f.window, nullptr);
    EXPECT_EQ(f.window->outerWindow()->geometry(), QRect(0, 0, 1000, 640)) << "sized to the host's area";
    EXPECT_TRUE(shown.saveDataSetWindow());
    EXPECT_EQ(f.host.saves, std::vector<QString>{"SaveDataSetGraph"});

    TfrmGraph other(GraphRole::File, f.host);
    shown.graphWindowClosed(other);
    EXPECT_EQ(shown.dataSetGraph(), f.window);
    shown.graphWindowClosed(*f.window);
    EXPECT_EQ(shown.dataSetGraph(), nullptr);
    EXPECT_FALSE(shown.saveDataSetWindow());
}
