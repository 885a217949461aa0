// The single stored values, the erase, the setup window and the calibration dialog from the
// main window, against the meter model in virtual time. A program of its own: the modal
// boxes here need an application that no test has told to quit.
#include "MainWindowFixture.h"

#include "logger/TfrmCali.h"
#include "logger/TfrmDataCapture.h"
#include "logger/TfrmSetup.h"
#include "sim/LoggerMemory.h"
#include "support/TestFormats.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>

namespace {

MeterOptions withSingleValues(int count)
{
    MeterOptions options;
    options.loggerMemory = buildLoggerMemory(demoDataSets(2, 4, 41925.3));
    // The memory image has to exist first; the single values are then written into it beside the
    // two data sets.
    for (const StoredSingleValue& v : demoSingleValues(count, 9, 41925.5))
        storeSingleValue(options.loggerMemory, v);
    return options;
}


// A cell that was not filled has no item, and reads here as empty text instead of a null pointer.
QString cell(QTableWidget* grid, int row, int column)
{
    const QTableWidgetItem* item = grid->item(row, column);
    return item ? item->text() : QString();
}

// Runs fn once the modal dialog of type T is up.
template <typename T>
void whenModal(std::function<void(T*)> fn)
{
    // The timer lives on the heap because this function returns before the dialog opens. It ticks
    // in the dialog's own event loop while the call that opened the dialog is still blocked.
    auto* poll = new QTimer;
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, [poll, fn] {
        if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
            // The timer stops before fn is called, as fn may open a box of its own whose event
            // loop would let it tick again. It is deleted later because its own signal is still
            // being handled.
            poll->stop();
            poll->deleteLater();
            fn(dialog);
        }
    });
    poll->start();
}

} // namespace

TEST(TfrmMain, ServiceEntriesShowOnlyWithTheServiceSwitch)
{
    {
        MainWindowFixture f;
        TfrmMain& w = f.start();
        EXPECT_FALSE(w.action("Setup1")->isVisible());
        EXPECT_FALSE(w.action("Cali1")->isVisible());
        EXPECT_TRUE(w.action("EraseMemory1")->isEnabled());
        EXPECT_TRUE(w.action("RECALL1")->isEnabled());
    }
    MainWindowFixture f;
    // The switch has to be set before start(), which makes the window and its menus.
    f.service = true;
    TfrmMain& w = f.start();
    EXPECT_TRUE(w.action("Setup1")->isVisible());
    EXPECT_TRUE(w.action("Setup1")->isEnabled());
    EXPECT_EQ(w.action("Setup1")->text(), "Setup");
    EXPECT_TRUE(w.action("Cali1")->isVisible());
    EXPECT_EQ(w.action("Cali1")->text(), "Cali");
}

TEST(TfrmMain, SingleValuesListTheMetersValuesAndAFailedReadKeepsThem)
{
    MainWindowFixture f(true, withSingleValues(7));
    TfrmMain& w = f.start();
    ASSERT_TRUE(w.link().connected());
    w.action("RECALL1")->trigger();

    TfrmDataCapture* capture = w.captureWindow();
    ASSERT_NE(capture, nullptr);
    EXPECT_EQ(capture->windowTitle(), "Data Capture");
    QTableWidget* grid = capture->grid();
    EXPECT_EQ(grid->rowCount(), 100);
    EXPECT_EQ(grid->columnCount(), 6);
    EXPECT_EQ(grid->horizontalHeaderItem(4)->text(), "Wei.");
    EXPECT_EQ(grid->columnWidth(2), 94);
    EXPECT_EQ(cell(grid, 0, 0), "01");
    EXPECT_EQ(cell(grid, 99, 0), "100");
    // The same arguments as in the fixture give the same seven values, so the expected texts come
    // from the generator and not from the window under test.
    const std::vector<StoredSingleValue> stored = demoSingleValues(7, 9, 41925.5);
    for (int r = 0; r < 7; ++r)
        EXPECT_EQ(cell(grid, r, 1), formatLevel(stored[std::size_t(r)].tenths / 10.0, kGerman)) << r;
    // The grid has 100 numbered rows whatever the meter holds; from the eighth on, the value
    // column stays empty.
    EXPECT_EQ(cell(grid, 7, 1), "");
    const QList<QStringList> rows = capture->rows();
    ASSERT_EQ(rows.size(), 100);
    EXPECT_EQ(rows[0].size(), 6);
    EXPECT_EQ(rows[0][1], cell(grid, 0, 1));
    EXPECT_TRUE(f.mainTimer.isActive());

    // Unplugged: the next read has no meter, and the values stay where they are.
    f.port.unplug("ttyUSB0");
    // The loss shows only after some time without an answer, so the clock has to run before the
    // link reports it.
    f.clock.runFor(4000);
    ASSERT_FALSE(w.link().connected());
    BoxAnswer answer;
    answer.answerWith(QMessageBox::Ok);
    w.action("RECALL1")->trigger();
    EXPECT_EQ(answer.text, "Keine Verbindung zum Kelvra SLM.");
    EXPECT_EQ(w.captureWindow(), capture) << "the same window, restored";
    // The seventh value is the last one of the first read; it is still there, so the failed read
    // did not clear the grid.
    EXPECT_EQ(cell(grid, 6, 1), formatLevel(stored[6].tenths / 10.0, kGerman));
}

TEST(TfrmMain, EraseAsksWithYesAsTheDefault)
{
    MainWindowFixture f(true, withSingleValues(3));
    TfrmMain& w = f.start();
    {
        BoxAnswer answer;
        // Escape has to mean No although Ja is the default button, so the key cannot erase
        // anything.
        answer.answerWith([](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Escape); });
        w.action("EraseMemory1")->trigger();
        EXPECT_EQ(answer.text, "Möchten Sie sicher die Daten löschen ?");
        EXPECT_EQ(answer.defaultButton, "Ja");
        EXPECT_EQ(f.meter.state().storedTenths.size(), 3u) << "Escape answers No";
    }
    BoxAnswer answer;
    answer.answerWith(QMessageBox::Yes);
    w.action("EraseMemory1")->trigger();
    EXPECT_TRUE(f.meter.state().storedTenths.empty());
    EXPECT_EQ(f.meter.loggerMemory()[10], 0);
    EXPECT_TRUE(f.mainTimer.isActive());
}

TEST(TfrmMain, SetupWindowSetsTheIntervalAndReadsItBack)
{
    MainWindowFixture f;
    f.service = true;
    TfrmMain& w = f.start();
    w.action("Setup1")->trigger();
    TfrmSetup* setup = w.setupWindow();
    ASSERT_NE(setup, nullptr);
    EXPECT_EQ(setup->windowTitle(), "Data Logger Setup");
    EXPECT_EQ(setup->edtMinutes()->text(), "00");
    EXPECT_EQ(setup->edtSeconds()->text(), "02");
    EXPECT_EQ(setup->button(4)->text(), "Read  ");
    EXPECT_FALSE(setup->button(5)->accessibleName().isEmpty());

    setup->edtMinutes()->setText("01");
    setup->edtSeconds()->setText("30");
    // The answer has to wait before the click, since the success box blocks mouseClick until it is
    // closed.
    BoxAnswer answer;
    answer.answerWith(QMessageBox::Ok);
    QTest::mouseClick(setup->button(2), Qt::LeftButton);
    EXPECT_EQ(answer.text, "Recording Interval Setup Successfully");
    // The two digits of a number are stored as two hex digits: the text "30" becomes 0x30, not
    // 0x1E, which is 30 in binary.
    EXPECT_EQ(f.meter.loggerMemory()[14], 0x01);
    EXPECT_EQ(f.meter.loggerMemory()[15], 0x30);

    // The read fills the fields from the meter, so 01:30 here shows that the interval arrived and
    // is not just the text typed above.
    QTest::mouseClick(setup->button(4), Qt::LeftButton);
    EXPECT_EQ(setup->field(SetupField::RecordingInterval)->text(), "01:30(mm:ss)");
    EXPECT_EQ(setup->field(SetupField::FirmwareVersion)->text(), "1,05");
    EXPECT_EQ(setup->field(SetupField::MemoryTest)->text(), "OK");
    EXPECT_EQ(cell(setup->diagnosticGrid(), 1, 0), "00");
    EXPECT_EQ(cell(setup->diagnosticGrid(), 1, 5), "8F");
    EXPECT_EQ(setup->diagnosticGrid()->rowCount(), 10) << "eight answers and an empty row below them";

    EXPECT_TRUE(f.port.isOpen());
    // The setup window talks through a port object of its own. It has to be closed again, and the
    // main port open, for the live link to go on.
    EXPECT_FALSE(f.setupPort.isOpen());
    EXPECT_TRUE(f.mainTimer.isActive());
    const std::uint32_t frames = w.link().totalFrames();
    // One second of virtual time has to bring at least three new frames.
    f.clock.runFor(1000);
    EXPECT_GT(w.link().totalFrames(), frames + 2) << "the live link is back";

    w.action("Setup1")->trigger();
    EXPECT_EQ(w.setupWindow(), setup) << "one setup window";
    setup->outerWindow()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(w.setupWindow(), nullptr);
}

TEST(TfrmMain, CalibrationDialogWritesOnlyNumbersFrom1To11)
{
    MainWindowFixture f;
    f.service = true;
    TfrmMain& w = f.start();
    // The start's commands are dropped from the log, so the count of 'J' at the end belongs to the
    // dialog.
    f.meter.clearCommandLog();
    bool timerStopped = false;
    QString refused;
    // The callback is set up before the trigger, which blocks until the dialog closes. That is
    // also why it may hold references to the locals of this test.
    whenModal<TfrmCali>([&](TfrmCali* dialog) {
        timerStopped = !f.mainTimer.isActive();
        EXPECT_EQ(dialog->windowTitle(), "Calibration");
        EXPECT_EQ(dialog->hi()->value(), 1);
        EXPECT_EQ(dialog->lo()->value(), 1);
        // Fifteen steps up from 1 would give 16, so the limit of 11 is really reached.
        for (int i = 0; i < 15; ++i)
            dialog->hi()->stepUp();
        EXPECT_EQ(dialog->hi()->value(), 11) << "the arrows stop at 11";
        // Two valid clicks, with 11 and 1, send one 'J' command each.
        QTest::mouseClick(dialog->button1(), Qt::LeftButton);
        QTest::mouseClick(dialog->button1(), Qt::LeftButton);

        dialog->lo()->selectAll();
        // Cut down to one byte, 257 would be 1 and look valid. The range check therefore has to
        // see the whole number, and the count of two writes below shows that nothing was sent.
        QTest::keyClicks(dialog->lo(), "257");
        BoxAnswer answer;
        answer.answerWith(QMessageBox::Ok);
        QTest::mouseClick(dialog->button1(), Qt::LeftButton);
        refused = answer.text;
        // This closes the dialog and lets the trigger below return.
        QTest::mouseClick(dialog->button2(), Qt::LeftButton);
    });
    w.action("Cali1")->trigger();

    EXPECT_TRUE(timerStopped);
    EXPECT_TRUE(f.mainTimer.isActive());
    EXPECT_EQ(refused, "Hi und Lo nehmen ganze Zahlen von 1 bis 11 an; es wurde nichts gesendet.");
    int written = 0;
    for (const ReceivedCommand& c : f.meter.commandLog())
        written += c.letter == 'J';
    EXPECT_EQ(written, 2);
    EXPECT_EQ(f.meter.state().calibrationHi, 11);
    EXPECT_EQ(f.meter.state().calibrationLo, 1);
}
