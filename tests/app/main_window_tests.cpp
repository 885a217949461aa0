#include "MainWindowFixture.h"

#include "app/AccessibleNames.h"
#include "app/FileHandOff.h"
#include "app/TfrmAbout.h"
#include "app/TfrmMain.h"
#include "graphmodel/GraphFile.h"
#include "files/TfrmList.h"
#include "graphmodel/Annotations.h"
#include "graph/ChartView.h"
#include "graph/TfrmGraph.h"
#include "graph/TwoThumbSlider.h"
#include "online/TfrmSetupRealTime.h"
#include "panel/LcdDigits.h"
#include "panel/TfrmPanel.h"
#include "report/PdfText.h"
#include "report/ReportContent.h"

#include "meter/LinkFixture.h"
#include "meter/SimPort.h"
#include "sim/MeterModel.h"

#include "online/RunJournal.h"
#include "support/FileBytes.h"
#include "support/FullDisk.h"

#include "core/TextTable.h"
#include "core/VirtualClock.h"
#include "support/TestFormats.h"

#include <gtest/gtest.h>

#include <csignal>
#include <functional>

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QMimeData>
#include <QUrl>
#include <QCryptographicHash>
#include <QFileInfo>
#include <QFileDialog>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QFile>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QProcess>
#include <QSettings>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

// Runs the action once a modal dialog of type T is on screen (and, for a message box, shows
// this text), whatever opens it.
template <typename T>
void whenDialog(std::function<void(T*)> action, const QString& text = {}, int triesLeft = 300)
{
    // One look every 10 ms in real time, and the next is planned just when this one found nothing:
    // 301 looks, about three seconds, before the failure is reported. As the timer fires once,
    // nothing looks again while the action runs, and the action may open a further dialog.
    QTimer::singleShot(10, [=] {
        auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
        bool match = dialog && dialog->isVisible();
        // The text is compared for message boxes alone, at compile time, since other dialogs need
        // not have a text(). A box with another text is left open and waited out, so a wrong
        // question is not answered by mistake.
        if constexpr (std::is_same_v<T, QMessageBox>)
            match = match && (text.isEmpty() || dialog->text() == text);
        if (match)
            action(dialog);
        else if (triesLeft > 0)
            whenDialog<T>(action, text, triesLeft - 1);
        else
            ADD_FAILURE() << "no dialog " << text.toStdString();
    });
}

void pressButton(QMessageBox* box, const QString& caption)
{
    // Buttons are found by the caption the user sees, so a changed translation fails here and not
    // just in the menu tests.
    for (QAbstractButton* b : box->buttons())
        if (b->text() == caption)
            return b->click();
    ADD_FAILURE() << "no button " << caption.toStdString();
}

// The set-up dialog answered with these texts and Start.
void answerSetup(const QString& count, const QString& rate)
{
    whenDialog<TfrmSetupRealTime>([=](TfrmSetupRealTime* d) {
        d->edtRealTimeNo()->setText(count);
        d->txtRate()->setEditText(rate);
        // Despite its name, this button accepts the set-up dialog and starts the run.
        d->btnOpenSingleSet()->click();
    });
}

// The open dialog answered with a table file of two points, written in the test folder.
void answerOpenWithTwoPointTable(MainWindowFixture& f)
{
    const QString points = f.dir.filePath("points.txt");
    ASSERT_TRUE(writeBytes(points, "13.10.14\t08:05:03.007\t60,5\r\n13.10.14\t08:05:04.007\t61,5\r\n"));
    f.dialogs.openChoice = TfrmOpenSave::OpenSingleSet;
    f.dialogs.openAnswers = {points};
}

} // namespace

TEST(TfrmMain, StartsFindsTheMeterAndFollowsIt)
{
    MainWindowFixture f;
    // A QPointer turns null when the splash is deleted, so the check after the start holds whether
    // the window deletes it or hides it.
    QPointer<TfrmAbout> splash = new TfrmAbout;
    splash->setSplash(true);
    splash->show();
    TfrmMain& w = f.start(splash);

    EXPECT_EQ(w.windowTitle(), "kslm_2");
    EXPECT_TRUE(splash == nullptr || !splash->isVisible());
    EXPECT_EQ(w.statusPanel(0), "ttyUSB0");
    EXPECT_EQ(w.statusPanel(1), "Verbindung On");
    auto* combo = w.findChild<QComboBox*>("ComboBoxDeviceName");
    EXPECT_EQ(combo->count(), 1) << "the port that cannot be opened left the list";
    EXPECT_TRUE(w.action("DataLogger1")->isEnabled()) << "the logger menu follows the connection";

    f.clock.runFor(3000);
    EXPECT_TRUE(w.link().connected());
    EXPECT_GT(w.link().totalFrames(), 8u);
    // The label is kept up to date though it is hidden; its second number is the count of frames
    // received.
    EXPECT_EQ(w.findChild<QLabel*>("Label1")->text(), "0/" + QString::number(w.link().totalFrames()));
    EXPECT_FALSE(w.findChild<QLabel*>("Label1")->isVisible());
}

TEST(TfrmMain, MenusCarryTheirGermanCaptions)
{
    MainWindowFixture f;
    TfrmMain& w = f.start();
    QStringList menus;
    for (QAction* a : w.menuBar()->actions())
        menus << a->text();
    EXPECT_EQ(menus, QStringList({"Datei", "Onlinemessung", "Messreihenspeicher", "Einzelwerte", "Ansicht",
                         "Fenster", "Hilfe"}));
    EXPECT_EQ(w.action("LoadData1")->text(), "Daten öffnen");
    EXPECT_TRUE(w.action("LoadData1")->isEnabled());
    EXPECT_FALSE(w.action("Setup1")->isVisible());
    EXPECT_FALSE(w.action("Cali1")->isVisible());
    EXPECT_TRUE(w.action("ControlPanel1")->isChecked());
    EXPECT_TRUE(w.action("About1")->isEnabled());
    EXPECT_EQ(w.findChild<QToolButton*>("btnRun")->toolTip(), "Start Onlinemessung");
    // The output to a graph needs an active table window, and none is open after a start.
    EXPECT_FALSE(w.findChild<QToolButton*>("btnOutputToGraph")->isEnabled());
}

TEST(TfrmMain, InEnglishWhenChosenFrontPanelAndStatusBarIncluded)
{
    // The destructor restores German even when an ASSERT leaves the test early; the tests after
    // this one expect German captions. As it is declared before the fixture, the window is
    // destroyed while the language is still English.
    struct English {
        English() { setLanguage(Language::English); }
        ~English() { setLanguage(Language::German); }
    } english;
    MainWindowFixture f;
    TfrmMain& w = f.start();
    QStringList menus;
    for (QAction* a : w.menuBar()->actions())
        menus << a->text();
    EXPECT_EQ(menus, QStringList({"&File", "Real Time", "&Data Logger", "RECALL", "&View", "&Window", "&Help"}));
    EXPECT_EQ(w.action("Contents1")->text(), "&Contents");
    EXPECT_EQ(w.findChild<QToolButton*>("btnRun")->toolTip(), "Start Graphing Real Time Data");
    EXPECT_EQ(w.statusPanel(1), "On Connection");
    auto* panel = w.findChild<QWidget*>("TfrmPanel");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->windowTitle(), "Control Panel");
}

TEST(TfrmMain, EveryCommandIsEnabledButThoseWaitingForAState)
{
    MainWindowFixture f;
    f.service = true;
    TfrmMain& w = f.start();
    ASSERT_TRUE(w.link().connected());
    // Stop waits for a run, the output to a graph for an active table window, the recent
    // files for a file opened or saved.
    const QStringList waiting = {"Stop1", "btnStop", "btnOutputToGraph", "Recent1"};
    std::function<void(QMenu*)> check = [&](QMenu* menu) {
        for (QAction* a : menu->actions()) {
            if (a->isSeparator() || a->objectName().isEmpty())
                continue;
            if (a->menu())
                check(a->menu());
            EXPECT_EQ(a->isEnabled(), !waiting.contains(a->objectName())) << a->objectName().toStdString();
        }
    };
    for (QAction* a : w.menuBar()->actions()) {
        EXPECT_TRUE(a->isEnabled()) << a->text().toStdString();
        if (a->menu())
            check(a->menu());
    }
    EXPECT_TRUE(w.action("Setup1")->isVisible() && w.action("Cali1")->isVisible());
    const QList<QToolButton*> buttons = w.findChild<QWidget*>("Panel1")->findChildren<QToolButton*>();
    EXPECT_EQ(buttons.size(), 8);
    for (QToolButton* b : buttons)
        EXPECT_EQ(b->isEnabled(), !waiting.contains(b->objectName())) << b->objectName().toStdString();
}

TEST(TfrmMain, ClosingWritesTheSettingsExitDoesNot)
{
    {
        MainWindowFixture f;
        TfrmMain& w = f.start();
        w.Exit();
        // The key is still missing after Exit, so the settings are written on the way through
        // close alone.
        EXPECT_FALSE(f.store.contains("LastConnectedPort"));
        // Leaving the message loop with no loop running marks the next one to end at once,
        // which would end every later dialog's loop; the application's own loop clears it.
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        QCoreApplication::exec();
    }
    MainWindowFixture f;
    TfrmMain& w = f.start();
    EXPECT_FLOAT_EQ(w.settings().realTimeRate, 0.2f);
    w.close();
    f.store.sync();
    // The rate is stored from a float, and double(0.2f) is about 0.200000003, so a comparison with
    // the literal 0.2 would fail.
    EXPECT_DOUBLE_EQ(f.store.value("RealTimeRate").toDouble(), double(0.2f));
    EXPECT_EQ(f.store.value("LastConnectedPort").toInt(), 0);
    EXPECT_EQ(f.store.value("LastConnectedPortName").toString(), "ttyUSB0");
    EXPECT_EQ(f.store.value("LastConnectedModel").toInt(), 390);
    EXPECT_FALSE(f.port.isOpen());
}

TEST(TfrmMain, TypedPortIsTakenOnlyWhenConfirmed)
{
    MainWindowFixture f;
    TfrmMain& w = f.start();
    auto* combo = w.findChild<QComboBox*>("ComboBoxDeviceName");
    QLineEdit* edit = combo->lineEdit();
    edit->clear();
    // Inserting single characters changes the text five times, as typing does, and none of these
    // changes may open a port.
    for (QChar c : QStringLiteral("ttyS0"))
        edit->insert(c);
    EXPECT_EQ(f.port.device(), "ttyUSB0") << "no port is opened while typing";
    // The signal is sent by hand in place of the Enter key or a lost focus. The port checked after
    // it is compared by name, so it does not have to open.
    emit edit->editingFinished();
    EXPECT_EQ(f.port.device(), "ttyS0");
}

TEST(TfrmMain, NoMeterShowsOffConnectionThenNoConnection)
{
    MainWindowFixture f(false);
    TfrmMain& w = f.start();
    EXPECT_EQ(w.statusPanel(1), "Off Connection");
    // "Off Connection" is what a start without a meter leaves behind. The text changes to "Keine
    // Verbindung" once the link has had time to look again in vain.
    f.clock.runFor(2500);
    EXPECT_EQ(w.statusPanel(1), "Keine Verbindung");
}

TEST(TfrmMain, LiveGraphBesideThePanelFollowsItsMenuEntry)
{
    MainWindowFixture f;
    TfrmMain& w = f.start();
    TfrmGraph* live = w.liveGraph();
    ASSERT_NE(live, nullptr);
    EXPECT_EQ(live->windowTitle(), "Onlinemessung");
    EXPECT_TRUE(w.action("RealTimeGraph1")->isChecked());
    // The graph starts where the panel ends: its x is the panel's width and its height is the
    // panel's.
    EXPECT_EQ(live->outerWindow()->pos(), QPoint(w.panel()->parentWidget()->width(), 0));
    EXPECT_EQ(live->outerWindow()->height(), w.panel()->parentWidget()->height());
    const ChartModel& chart = live->chart();
    ASSERT_EQ(chart.series.points(), 2000);
    // The x axis counts in units of which kOneSecond is one second, so the division gives seconds:
    // 2000 * 0.2 = 400.
    EXPECT_NEAR((chart.look.xScale.manualMax - chart.look.xScale.manualMin) / kOneSecond, 400.0, 1e-3)
        << "2000 readings at 0.2 s";

    // Minimised, the menu entry restores it; no second window is made.
    live->outerWindow()->showMinimized();
    w.action("RealTimeGraph1")->trigger();
    EXPECT_EQ(w.liveGraph(), live);
    EXPECT_FALSE(live->outerWindow()->isMinimized());

    // After a real close, unlike the minimising above, the entry has to lose its check mark and
    // then make a new window.
    live->outerWindow()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(w.liveGraph(), nullptr);
    EXPECT_FALSE(w.action("RealTimeGraph1")->isChecked());
    w.action("RealTimeGraph1")->trigger();
    EXPECT_NE(w.liveGraph(), nullptr);
    EXPECT_TRUE(w.action("RealTimeGraph1")->isChecked());
}

TEST(TfrmMain, ClearingTheLiveGraph)
{
    MainWindowFixture f;
    TfrmMain& w = f.start();
    TfrmGraph* live = w.liveGraph();
    // The summary gives the slider its range, from 0 to the number of points minus one, hence 1999
    // for 2000 points.
    live->RefreshGraphSummary();
    ASSERT_EQ(live->slider()->maximum(), 1999);
    QWidget* plot = live->view()->plot();
    // A made-up mouse move over the middle of the plot fills the readout, so there is something
    // for the clearing to remove.
    QMouseEvent move(QEvent::MouseMove, QPointF(live->view()->plotRect().center()),
        plot->mapToGlobal(QPointF(live->view()->plotRect().center())), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(plot, &move);
    ASSERT_FALSE(live->panel12()->text().isEmpty());

    w.ClearLiveGraph();
    const ChartModel& chart = live->chart();
    // The cleared graph is a smaller, empty one: 200 points over 30 seconds in place of 2000 over
    // 400.
    EXPECT_EQ(chart.series.points(), 200);
    EXPECT_FALSE(chart.series.hasData(0));
    EXPECT_NEAR((chart.look.xScale.manualMax - chart.look.xScale.manualMin) / kOneSecond, 30.0, 1e-3);
    EXPECT_EQ(live->slider()->maximum(), 199);
    // The cursors go back to about one third and two thirds of the new range. Positions left from
    // the old series could lie beyond 199.
    EXPECT_EQ(live->slider()->value1(), 66);
    EXPECT_EQ(live->slider()->value2(), 133);
    EXPECT_TRUE(live->panel12()->text().isEmpty()) << "the readout of the old series is gone";
}

TEST(TfrmMain, ClosedPanelIsRecreatedAtTheOrigin)
{
    MainWindowFixture f;
    TfrmMain& w = f.start();
    ASSERT_NE(w.panel(), nullptr);
    // The subwindow around the panel is closed, as the user would do it; closing the panel alone
    // would leave the frame.
    w.panel()->parentWidget()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(w.panel(), nullptr);
    EXPECT_FALSE(w.action("ControlPanel1")->isChecked());
    w.action("ControlPanel1")->trigger();
    ASSERT_NE(w.panel(), nullptr);
    EXPECT_TRUE(w.action("ControlPanel1")->isChecked());
    EXPECT_EQ(w.panel()->parentWidget()->pos(), QPoint(0, 0));
}

TEST(TfrmMain, FastSlowKeyFlipsTheIndicatorWithinASecond)
{
    MainWindowFixture f;
    TfrmMain& w = f.start();
    f.clock.runFor(1000);
    auto* fast = w.panel()->findChild<QLabel*>("lblFAST");
    ASSERT_NE(fast, nullptr);
    EXPECT_EQ(fast->text(), "FAST");

    QWidget* key = w.panel()->findChild<QWidget*>("btnFast");
    ASSERT_NE(key, nullptr);
    // A click is a press and a release. The release names the left button as its cause but no
    // button as still held, as Qt reports it.
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, QPointF(5, 5), QPointF(key->mapToGlobal(QPoint(5, 5))), Qt::LeftButton,
            type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(key, &event);
    }
    // The key goes out to the meter and the label follows what the meter sends back, so both need
    // virtual time to pass.
    f.clock.runFor(1000);
    EXPECT_EQ(fast->text(), "SLOW");
    // The meter's own state is checked too, since a label that flipped by itself would pass the
    // check above.
    EXPECT_FALSE(f.meter.state().fast);
}

// Files named on the command line, dropped on the window or handed in by a second start
// open as their open commands open them; a file of no known kind says so and opens nothing.
// At the line's rate the panel draws the newest reading at most ten times a second, and once
// the frames stop it shows the last one; the link still takes and acknowledges every frame.
TEST(TfrmMain, PanelDrawsTheLineRateTenTimesASecondAndEndsOnTheLastReading)
{
    MeterOptions options;
    options.periodMs = 20;
    options.silentAfterSeconds = 6;
    MainWindowFixture f(true, options);
    TfrmMain& w = f.start();
    f.clock.runFor(3000);
    ASSERT_TRUE(w.link().connected());
    const auto digits = [&w] {
        const auto* tens = w.panel()->findChild<QLabel*>("MainD3");
        const auto* units = w.panel()->findChild<QLabel*>("MainD4");
        return std::pair(tens->pixmap().cacheKey(), units->pixmap().cacheKey());
    };
    auto shown = digits();
    int drawn = 0;
    const std::uint32_t frames = w.link().totalFrames();
    for (int ms = 0; ms < 1000; ++ms) {
        f.clock.runFor(1);
        if (digits() != shown) {
            shown = digits();
            ++drawn;
        }
    }
    EXPECT_GE(w.link().totalFrames() - frames, 45u);
    EXPECT_GE(drawn, 5) << "the display follows the level";
    EXPECT_LE(drawn, 11);

    f.clock.runFor(1000);
    const QWidget* bar = w.panel()->findChild<QWidget*>("imgColorBar");
    EXPECT_EQ(bar->width(), barWidth(float(f.meter.state().levelTenths) / 10.0f)) << "the last frame's level";
    const std::array<int, kDigitPositions> last = *digitIndices(f.meter.state().levelTenths);
    EXPECT_EQ(w.panel()->findChild<QLabel*>("MainD4")->pixmap().toImage(), drawLcdDigits()[std::size_t(last[3])].toImage());
}

TEST(TfrmMain, FilesFromOutsideOpenByTheirKind)
{
    MainWindowFixture f;
    const QString graph = QString(KSLM_FIXTURES) + "/report/street.ghf";
    const QString table = f.dir.filePath("two points.csv");
    ASSERT_TRUE(writeBytes(table, "13.10.14,08:05:03.007,60.0\r\n13.10.14,08:05:04.007,61.0\r\n"));
    f.filesAtStart = {graph, table};
    TfrmMain& w = f.start();
    QCoreApplication::processEvents();
    const auto titles = [&w] {
        QStringList shown;
        for (QMdiSubWindow* sub : w.findChild<QMdiArea*>()->subWindowList())
            shown << sub->widget()->windowTitle();
        return shown;
    };
    EXPECT_TRUE(titles().contains(graph));
    EXPECT_TRUE(titles().contains(QFileInfo(table).absoluteFilePath()));

    const qsizetype windows = titles().size();
    BoxAnswer box;
    box.answerWith(QMessageBox::Ok);
    w.OpenFiles({f.dir.filePath("notes.doc")});
    EXPECT_TRUE(box.text.contains("notes.doc")) << box.text.toStdString();
    EXPECT_EQ(titles().size(), windows);

    QMimeData dropped;
    dropped.setUrls({QUrl::fromLocalFile(graph), QUrl("https://example.org/night.ghf")});
    EXPECT_EQ(droppedFiles(dropped), QStringList{graph});
}

// Without a viewer for PDF files Help says so and gives the manual's path to copy, whether
// the manual is there (xdg-open fails) or not.
TEST(TfrmMain, HelpWithoutAViewerSaysWhereTheManualIs)
{
    MainWindowFixture f;
    const QString manual = f.dir.filePath("Instruction Manual/4412 7306 de 01.pdf");
    ASSERT_TRUE(QDir(f.dir.path()).mkpath("Instruction Manual"));
    ASSERT_TRUE(writeBytes(manual, "%PDF-1.4\n"));
    QTemporaryDir tools;
    QFile opener(tools.filePath("xdg-open"));
    ASSERT_TRUE(opener.open(QIODevice::WriteOnly));
    opener.write("#!/bin/sh\nexit 3\n");
    opener.close();
    opener.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", tools.path().toUtf8() + ":" + path);
    TfrmMain& w = f.start();
    w.action("Contents1")->trigger();
    QMessageBox* box = nullptr;
    QElapsedTimer waited;
    waited.start();
    while (!(box = w.findChild<QMessageBox*>("SelectableInformation")) && waited.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    qputenv("PATH", path);
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->text().contains(manual)) << box->text().toStdString();
    EXPECT_TRUE(box->textInteractionFlags() & Qt::TextSelectableByMouse);
}

TEST(TfrmMain, MenuCommandsShowTheirStandardShortcuts)
{
    MainWindowFixture f;
    TfrmMain& w = f.start();
    for (const auto& [name, keys] : std::vector<std::pair<QString, QKeySequence>>{{"Open1", QKeySequence::Open},
             {"Save1", QKeySequence::Save}, {"Print1", QKeySequence::Print}, {"CloseWindow1", QKeySequence::Close},
             {"Exit1", QKeySequence::Quit}, {"Contents1", QKeySequence::HelpContents},
             {"UndoZoom1", QKeySequence(Qt::CTRL | Qt::Key_0)}})
        EXPECT_EQ(w.action(name)->shortcut(), QKeySequence(keys)) << name.toStdString();

    // Close window reaches the active child, and nothing else shares its keys.
    ASSERT_FALSE(w.OpenGraphFile(QString(KSLM_FIXTURES) + "/report/street.ghf"));
    QMdiArea* area = w.findChild<QMdiArea*>();
    const qsizetype windows = area->subWindowList().size();
    QApplication::setActiveWindow(&w);
    area->activeSubWindow()->widget()->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_W, Qt::ControlModifier);
    QCoreApplication::processEvents();
    EXPECT_EQ(area->subWindowList().size(), windows - 1);
}

TEST(TfrmMain, GraphFileOpensInANewWindowExactlyAsSaved)
{
    MainWindowFixture f;
    TfrmMain& w = f.start();
    // This is a copy, so the changes below do not reach the live window.
    ChartModel saved = w.liveGraph()->chart();
    for (int i = 0; i < saved.series.points(); ++i) {
        // Points one second apart with levels that run from 40 to 89 and start again every 50
        // points; the highest is therefore shown as "89,0".
        saved.series.x[std::size_t(i)] = 46000.5 + i * kOneSecond;
        saved.series.y[std::size_t(i)] = 40.0f + float(i % 50);
    }
    // Made by an earlier run of the program, whose counter had gone far.
    AnnotationState earlierRun;
    earlierRun.counter = 39;
    const int slot = *AddAnnotation(saved, earlierRun, AnnotationSymbol::None, 46000.5, 70.0, "Note");
    const QString path = f.dir.filePath("run.GHF");
    // WriteGraphFile and OpenGraphFile return an error, and nothing on success, so false is the
    // good result.
    ASSERT_FALSE(WriteGraphFile(saved, path));

    EXPECT_FALSE(w.OpenGraphFile(path));
    // The window opened last stands at the end of the list, as subWindowList is in order of
    // creation by default.
    auto* opened = qobject_cast<TfrmGraph*>(w.findChild<QMdiArea*>()->subWindowList().last()->widget());
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->role(), GraphRole::File);
    EXPECT_EQ(opened->windowTitle(), path);
    EXPECT_EQ(opened->chart().series.y, saved.series.y);
    EXPECT_EQ(opened->chart().annotation(slot).text, "Note");
    EXPECT_EQ(opened->field(GraphField::Max)->text(), "89,0");
    EXPECT_EQ(opened->outerWindow()->pos(), QPoint(0, 0));

    // The next note goes past the loaded one, in another window too: the program's own
    // counter has heard of it.
    TfrmGraph* live = w.liveGraph();
    // The tool button is pressed first, and the click on the plot then sets the note at that
    // place.
    QTest::mouseClick(live->toolButton("ToolButton5"), Qt::LeftButton);
    QTest::mouseClick(live->view()->plot(), Qt::LeftButton, {}, live->view()->plotRect().center());
    // The new note takes the slot after the loaded one. A counter that knew only this run could
    // hand out a slot below it or the same one again.
    EXPECT_EQ(live->chart().highestSlot(), slot + 1);
    ASSERT_NE(live->chart().findAnnotation(slot + 1), nullptr);
    EXPECT_EQ(live->chart().findAnnotation(slot + 1)->symbol, AnnotationSymbol::Cross);
}

TEST(TfrmMain, ShortGraphFileMakesNoWindow)
{
    MainWindowFixture f;
    TfrmMain& w = f.start();
    const QString path = f.dir.filePath("short.ghf");
    ASSERT_TRUE(writeBytes(path, QByteArray("\x0a\x00\x00", 3)));
    const qsizetype windows = w.findChild<QMdiArea*>()->subWindowList().size();
    EXPECT_EQ(w.OpenGraphFile(path), "Stream read error");
    EXPECT_EQ(w.findChild<QMdiArea*>()->subWindowList().size(), windows);
}

TEST(TfrmMain, MinimisedPanelStaysReachableAndIsRestoredByTheMenu)
{
    MainWindowFixture f;
    TfrmMain& w = f.start();
    QWidget* sub = w.panel()->parentWidget();
    sub->showMinimized();
    QCoreApplication::processEvents();
    EXPECT_TRUE(sub->isVisible());
    EXPECT_GT(sub->height(), 0) << "a title bar to restore it from";
    // The same entry that recreates a closed panel brings a minimised one back, frameless and at
    // its fixed size of 215 by 603.
    w.action("ControlPanel1")->trigger();
    QCoreApplication::processEvents();
    EXPECT_FALSE(sub->isMinimized());
    EXPECT_TRUE(sub->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(sub->size(), QSize(215, 603));
}

TEST(TfrmMain, SavedPortByNameAfterTheScanRemovedOne)
{
    MainWindowFixture f(false);
    // The peers stand in for devices that are not the meter, so no port is chosen by an answer and
    // the saved one decides.
    ScriptedPeer silent1, silent2;
    f.port.addDevice("ttyUSB0", &silent1);
    f.port.addDevice("ttyUSB1", &silent2);
    // Index 2 was ttyUSB1 in the list ttyS0, ttyUSB0, ttyUSB1. The scan drops ttyS0, which cannot
    // be opened, so the port moves to index 1 and the saved name has to be used instead of the
    // number.
    f.store.setValue("LastConnectedPort", 2);
    f.store.setValue("LastConnectedPortName", "ttyUSB1");
    TfrmMain& w = f.start();
    EXPECT_EQ(w.statusPanel(0), "ttyUSB1");
    EXPECT_EQ(f.port.device(), "ttyUSB1");
    EXPECT_TRUE(f.port.isOpen());
}

// What a screen reader or an automation script finds: every control by its hint or caption.
TEST(TfrmMain, EveryControlHasAnAccessibleName)
{
    HintsAsAccessibleNames names;
    // The filter has to be installed before the window is made, so that it sees the events of the
    // widgets from their beginning.
    qApp->installEventFilter(&names);
    MainWindowFixture f;
    TfrmMain& w = f.start();
    QStringList nameless;
    for (QWidget* widget : w.findChildren<QWidget*>()) {
        const bool control = qobject_cast<QAbstractButton*>(widget) || qobject_cast<QComboBox*>(widget)
            || qobject_cast<QAbstractSlider*>(widget) || qobject_cast<QLineEdit*>(widget)
            || qobject_cast<QAbstractSpinBox*>(widget);
        // The line edit inside a combo box is passed over, because the combo box around it is a
        // control of its own and is checked.
        if (!control || !widget->isVisible() || qobject_cast<QComboBox*>(widget->parentWidget()))
            continue;
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
        // Names are collected instead of failing at the first, so one run lists all the controls
        // that lack one.
        if (!accessible || accessible->text(QAccessible::Name).trimmed().isEmpty())
            nameless << widget->objectName() + " (" + widget->metaObject()->className() + ")";
    }
    qApp->removeEventFilter(&names);
    EXPECT_TRUE(nameless.isEmpty()) << nameless.join(", ").toStdString();
    EXPECT_EQ(w.findChild<QAbstractButton*>("btnRun")->accessibleName(), "Start Onlinemessung");
    EXPECT_EQ(w.panel()->findChild<QAbstractButton*>("btnLevel")->accessibleName(), "up arrow");
    EXPECT_EQ(w.findChild<QComboBox*>("ComboBoxDeviceName")->accessibleName(), "Schnittstelle");
}

TEST(TfrmMain, TypedPortIsSavedByNameAndUsedAtTheNextStart)
{
    // The meter on a name the system does not list; the only listed port cannot be opened.
    MainWindowFixture f(false);
    const QString typed = "/dev/serial/by-id/usb-KV700-if00-port0";
    // The last argument keeps the port out of the system's list; it can be opened but not found by
    // the scan.
    f.port.addDevice(typed, &f.meter, false);
    {
        TfrmMain& w = f.start();
        QLineEdit* edit = w.findChild<QComboBox*>("ComboBoxDeviceName")->lineEdit();
        edit->setText(typed);
        // Setting the text does not confirm it; the signal does, as Enter would.
        emit edit->editingFinished();
        f.clock.runFor(3000);
        ASSERT_TRUE(w.link().connected());
        w.close();
        f.store.sync();
        EXPECT_EQ(f.store.value("LastConnectedPortName").toString(), typed);
    }
    // The first window is destroyed but the fixture stays, so the second start finds the same
    // settings and devices, as a restart of the program would.
    f.window.reset();
    TfrmMain& w = f.start();
    auto* combo = w.findChild<QComboBox*>("ComboBoxDeviceName");
    // The listed port cannot be opened and leaves the list, so the typed one is all that remains.
    ASSERT_EQ(combo->count(), 1);
    EXPECT_EQ(combo->itemText(0), typed) << "put at the end of the list";
    EXPECT_EQ(combo->currentText(), typed);
    EXPECT_EQ(w.statusPanel(0), typed);
    EXPECT_EQ(f.port.device(), typed);
    EXPECT_TRUE(f.port.isOpen());
    f.clock.runFor(3000);
    EXPECT_TRUE(w.link().connected());
}

TEST(TfrmMain, RecentFilesWindowPlaceAndSavesComeBackAfterARestart)
{
    MainWindowFixture f;
    const QString graph = f.dir.filePath("night.ghf");
    ASSERT_TRUE(QFile::copy(QString(KSLM_FIXTURES) + "/report/street.ghf", graph));
    const QString gone = f.dir.filePath("gone.ghf");
    ASSERT_TRUE(QFile::copy(graph, gone));
    {
        TfrmMain& w = f.start();
        w.OpenFiles({gone});
        w.OpenFiles({graph});
        w.showNormal();
        w.setGeometry(QRect(10, 20, 700, 500));
        // A save is noted in the status bar, with its size.
        const QString copy = f.dir.filePath("copy.ghf");
        f.dialogs.saveAnswers = {copy};
        w.action("Save1")->trigger();
        ASSERT_TRUE(QFile::exists(copy));
        EXPECT_TRUE(w.statusBar()->currentMessage().contains(QDir::toNativeSeparators(copy)))
            << w.statusBar()->currentMessage().toStdString();
        w.close();
    }
    f.window.reset();
    ASSERT_TRUE(QFile::remove(gone));
    f.window = std::make_unique<TfrmMain>(f.deps(&f.dialogs), nullptr);
    TfrmMain& w = *f.window;
    w.showPlaced();
    QCoreApplication::processEvents();
    EXPECT_EQ(w.geometry(), QRect(10, 20, 700, 500));
    QMenu* menu = nullptr;
    for (QMenu* m : w.findChildren<QMenu*>())
        if (m->menuAction()->objectName() == "Recent1")
            menu = m;
    ASSERT_NE(menu, nullptr);
    emit menu->aboutToShow();
    QStringList entries, enabled;
    for (QAction* a : menu->actions()) {
        entries << a->text();
        if (a->isEnabled())
            enabled << a->text();
    }
    EXPECT_EQ(entries, (QStringList{f.dir.filePath("copy.ghf"), graph, gone}));
    EXPECT_EQ(enabled, (QStringList{f.dir.filePath("copy.ghf"), graph})) << "a file gone since is greyed";
    menu->actions()[1]->trigger();
    EXPECT_EQ(w.findChild<QMdiArea*>()->subWindowList().last()->widget()->windowTitle(), graph);
}

TEST(TfrmMain, StartAndStopAreOfferedOnlyWithAMeter)
{
    for (bool withMeter : {false, true}) {
        MainWindowFixture f(withMeter);
        TfrmMain& w = f.start();
        EXPECT_EQ(w.action("Run1")->isEnabled(), withMeter);
        EXPECT_EQ(w.findChild<QToolButton*>("btnRun")->isEnabled(), withMeter);
        // Stop is off in both rounds, since it waits for a run and not merely for a meter.
        EXPECT_FALSE(w.action("Stop1")->isEnabled());
        EXPECT_FALSE(w.findChild<QToolButton*>("btnStop")->isEnabled());
    }
}

TEST(TfrmMain, OnlineRunFromStartToItsCount)
{
    MainWindowFixture f;
    TfrmMain& w = f.start();
    auto* btnRun = w.findChild<QToolButton*>("btnRun");
    auto* btnStop = w.findChild<QToolButton*>("btnStop");
    TfrmGraph* live = w.liveGraph();
    whenDialog<TfrmSetupRealTime>([](TfrmSetupRealTime* d) {
        EXPECT_EQ(d->txtRate()->currentText(), "0,2");
        EXPECT_EQ(d->edtPeriod()->text(), "0:6:40");
        d->edtRealTimeNo()->setText("   10");
        d->txtRate()->setCurrentIndex(2);
        d->btnOpenSingleSet()->click();
    });
    btnRun->click();

    ASSERT_TRUE(w.marks().runActive);
    EXPECT_FALSE(btnRun->isEnabled());
    EXPECT_FALSE(w.action("Run1")->isEnabled());
    EXPECT_TRUE(btnStop->isEnabled());
    EXPECT_TRUE(w.action("Stop1")->isEnabled());
    EXPECT_FALSE(live->toolButton("tbntClr")->isEnabled());
    EXPECT_EQ(live->txtSamplingRate()->currentText(), "0,5");
    EXPECT_FLOAT_EQ(w.settings().realTimeRate, 0.5f);
    EXPECT_EQ(live->chart().series.points(), 10);

    f.clock.runFor(7000);
    EXPECT_FALSE(w.marks().runActive) << "the tenth reading ended the run";
    EXPECT_TRUE(btnRun->isEnabled());
    EXPECT_FALSE(btnStop->isEnabled());
    EXPECT_TRUE(live->toolButton("tbntClr")->isEnabled());
    const GraphSeries& s = live->chart().series;
    ASSERT_EQ(s.points(), 10);
    EXPECT_EQ(live->field(GraphField::DataNo)->text(), "10");
    EXPECT_EQ(live->slider()->maximum(), 9);
    EXPECT_EQ(live->cursorA(), 3);
    EXPECT_EQ(live->cursorB(), 6);
    EXPECT_EQ(live->field(GraphField::CursorA)->text(), formatLevel(s.y[3], kGerman));
    EXPECT_FALSE(live->field(GraphField::AvgAB)->text().isEmpty());

    // Stopped by hand before the count: the button does it.
    answerSetup(" 2000", "0,5");
    whenDialog<QMessageBox>([](QMessageBox* box) { pressButton(box, "Nein"); });
    w.action("Run1")->trigger();
    ASSERT_TRUE(w.marks().runActive);
    f.clock.runFor(2100);
    btnStop->click();
    EXPECT_FALSE(w.marks().runActive);
    EXPECT_EQ(live->chart().series.points(), w.onlineRun().readingCount());
    EXPECT_EQ(live->slider()->maximum(), w.onlineRun().readingCount() - 1);
}

TEST(TfrmMain, ClosingTheLiveGraphDuringARunEndsIt)
{
    MainWindowFixture f;
    TfrmMain& w = f.start();
    answerSetup(" 2000", "0,5");
    w.action("Run1")->trigger();
    f.clock.runFor(2000);
    ASSERT_GT(w.onlineRun().readingCount(), 0);

    whenDialog<QMessageBox>([](QMessageBox* box) { pressButton(box, "Nein"); }, "Onlinemessung speichern");
    w.liveGraph()->outerWindow()->close();
    EXPECT_EQ(w.liveGraph(), nullptr);
    EXPECT_FALSE(w.marks().runActive);
    EXPECT_EQ(w.onlineRun().readingCount(), 0);
    EXPECT_TRUE(w.action("Run1")->isEnabled());
    EXPECT_FALSE(w.action("Stop1")->isEnabled());
    EXPECT_FALSE(w.action("RealTimeGraph1")->isChecked());
    f.clock.runFor(1000);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // The next start makes a fresh window and asks nothing.
    whenDialog<TfrmSetupRealTime>([](TfrmSetupRealTime* d) { d->button1()->click(); });
    w.action("Run1")->trigger();
    ASSERT_NE(w.liveGraph(), nullptr);
    EXPECT_EQ(w.liveGraph()->chart().series.points(), 2000);
    EXPECT_TRUE(w.action("RealTimeGraph1")->isChecked());
    EXPECT_FALSE(w.marks().runActive);
}

TEST(TfrmMain, ReadingsGoOnlyWhenTheGraphFileWasWritten)
{
    MainWindowFixture f;
    TfrmMain& w = f.start();
    answerSetup("    6", "0,5");
    w.action("Run1")->trigger();
    f.clock.runFor(5000);
    ASSERT_FALSE(w.marks().runActive);
    TfrmGraph* live = w.liveGraph();
    const GraphSeries recorded = live->chart().series;
    ASSERT_EQ(recorded.points(), 6);

    // At the start question: Yes, and the save dialog cancelled. Nothing starts.
    f.dialogs.saveAnswers = {std::nullopt};
    whenDialog<QMessageBox>([](QMessageBox* box) { pressButton(box, "Ja"); });
    w.action("Run1")->trigger();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "no set-up dialog followed";
    EXPECT_EQ(live->chart().series, recorded);

    // At the close question the same: the window stays with its readings.
    f.dialogs.saveAnswers = {std::nullopt};
    whenDialog<QMessageBox>([](QMessageBox* box) { pressButton(box, "Ja"); }, "Onlinemessung speichern");
    live->outerWindow()->close();
    ASSERT_EQ(w.liveGraph(), live);
    EXPECT_EQ(live->chart().series, recorded);

    // Written: the window goes, and the file holds the points.
    const QString path = f.dir.filePath("run.ghf");
    f.dialogs.saveAnswers = {path};
    whenDialog<QMessageBox>([](QMessageBox* box) { pressButton(box, "Ja"); }, "Onlinemessung speichern");
    live->outerWindow()->close();
    EXPECT_EQ(w.liveGraph(), nullptr);
    const GraphFileRead read = readGraphFile(path);
    ASSERT_TRUE(read.chart);
    EXPECT_EQ(read.chart->series, recorded);
    EXPECT_EQ(f.dialogs.saved.size(), 3u);
}

TEST(TfrmMain, RecreatedLiveGraphGivesThePlotTheWindowsRoom)
{
    MainWindowFixture f;
    TfrmMain& w = f.start();
    w.liveGraph()->outerWindow()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    w.action("RealTimeGraph1")->trigger();
    TfrmGraph* live = w.liveGraph();
    // The layout is worked out by posted events, so sizes are right after they have been handled.
    QCoreApplication::processEvents();
    QWidget* outer = live->outerWindow();
    EXPECT_EQ(outer->height(), w.findChild<QMdiArea*>()->height()) << "as high as the area allows";
    // The height without titles is the measure for the check below, where two title lines may take
    // at most 60 pixels from it.
    const int withoutTitles = live->view()->plotRect().height();
    EXPECT_GE(withoutTitles, 250);

    live->chart().look.mainTitle = "Halle 3";
    live->chart().look.subTitle = "Lüftung an";
    live->refreshChart();
    // A layout request climbs one widget level per round of the event loop.
    for (int round = 0; round < 3; ++round)
        QCoreApplication::processEvents();
    EXPECT_GE(live->view()->plotRect().height(), withoutTitles - 60) << "the titles take their own lines only";

    // Shrunk to far less than it needs, the window still keeps a usable plot.
    outer->resize(outer->width(), 300);
    QCoreApplication::processEvents();
    EXPECT_GE(live->view()->plotRect().height(), ChartView::kMinPlotRectHeight);
    // Made higher again, the plot takes the room.
    outer->resize(outer->width(), 640);
    QCoreApplication::processEvents();
    const int at640 = live->view()->plotRect().height();
    outer->resize(outer->width(), 740);
    QCoreApplication::processEvents();
    // The window grew by 100 pixels, and all of them have to go to the plot rather than to the
    // controls around it.
    EXPECT_EQ(live->view()->plotRect().height(), at640 + 100);
}

TEST(TfrmMain, TileAndCascadeLeaveThePanelAsItIsAndBesideTheOthers)
{
    MainWindowFixture f;
    TfrmMain& w = f.start();
    ChartModel chart = w.liveGraph()->chart();
    const QString path = f.dir.filePath("a.ghf");
    ASSERT_FALSE(WriteGraphFile(chart, path));
    ASSERT_FALSE(w.OpenGraphFile(path));
    // Opening the same file twice makes two windows, so with the live graph there are three to
    // arrange beside the panel.
    ASSERT_FALSE(w.OpenGraphFile(path));
    QWidget* panel = w.panel()->parentWidget();
    // The panel is moved away first, so its place at the origin after the command is the command's
    // doing.
    panel->move(300, 40);
    QMdiArea* area = w.findChild<QMdiArea*>();
    for (const char* command : {"Tile1", "Cascade1"}) {
        w.action(command)->trigger();
        QCoreApplication::processEvents();
        EXPECT_EQ(panel->geometry(), QRect(0, 0, 215, 603)) << command;
        for (QMdiSubWindow* sub : area->subWindowList()) {
            if (sub == panel)
                continue;
            // The others must leave the panel uncovered and also lie wholly inside the viewport,
            // so no title bar is out of reach.
            EXPECT_FALSE(sub->geometry().intersects(panel->geometry())) << command;
            EXPECT_TRUE(area->viewport()->rect().contains(sub->geometry())) << command;
        }
    }
}

TEST(TfrmMain, FileCommandsFollowTheActiveWindow)
{
    MainWindowFixture f;
    TfrmMain& w = f.start();
    for (const char* name : {"Open1", "Save1", "Print1", "PrinterSetup1"})
        EXPECT_TRUE(w.action(name)->isEnabled()) << name;
    // The front panel has buttons of the same names; these are the toolbar's.
    auto* toolbar = w.findChild<QWidget*>("Panel1");
    for (const char* name : {"SpeedButton1", "SpeedButton2", "btnPrint"})
        EXPECT_TRUE(toolbar->findChild<QToolButton*>(name)->isEnabled()) << name;
    auto* mdi = w.findChild<QMdiArea*>();
    auto* toGraph = w.findChild<QToolButton*>("btnOutputToGraph");

    // The front panel active: the save command does nothing.
    mdi->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(w.panel()->parentWidget()));
    w.action("Save1")->trigger();
    EXPECT_TRUE(f.dialogs.saved.empty());

    // A table opened through the open command becomes active and enables its button.
    answerOpenWithTwoPointTable(f);
    toolbar->findChild<QToolButton*>("SpeedButton1")->click();
    auto* table = qobject_cast<TfrmList*>(mdi->currentSubWindow()->widget());
    ASSERT_NE(table, nullptr);
    EXPECT_TRUE(toGraph->isEnabled());

    // Sent to a graph, the new graph window is active and disables it again.
    toGraph->click();
    auto* graph = qobject_cast<TfrmGraph*>(mdi->currentSubWindow()->widget());
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(graph->windowTitle(), table->windowTitle());
    EXPECT_EQ(graph->chart().series.points(), 2);
    EXPECT_FALSE(toGraph->isEnabled());

    mdi->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(table->outerWindow()));
    EXPECT_TRUE(toGraph->isEnabled());
    mdi->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(w.panel()->parentWidget()));
    EXPECT_FALSE(toGraph->isEnabled());

    // The live graph saves through the graph branch.
    mdi->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(w.liveGraph()->outerWindow()));
    toolbar->findChild<QToolButton*>("SpeedButton2")->click();
    ASSERT_EQ(f.dialogs.saved.size(), 1u);
    EXPECT_EQ(f.dialogs.saved[0].defaultExtension, "GHF");
    EXPECT_EQ(f.dialogs.saved[0].filter, fileDialogSpec(FileDialogCase::SaveGraph, true).filter);
    EXPECT_TRUE(f.dialogs.saved[0].filter.startsWith(
        "Graph file(*.ghf,only for kslm-2)|*.GHF|TXT file(*.txt,data seperated by tab)|*.TXT"));
}

TEST(TfrmMain, WindowsOpenedByFileCommandsStayActiveWhenTheMainWindowIsActiveAgain)
{
    MainWindowFixture f;
    TfrmMain& w = f.start();
    // The main window has to be the active one at first, so that leaving and coming back below is
    // a real change.
    QApplication::setActiveWindow(&w);
    auto* mdi = w.findChild<QMdiArea*>();
    auto* toGraph = w.findChild<QToolButton*>("btnOutputToGraph");
    answerOpenWithTwoPointTable(f);
    w.action("Open1")->trigger();
    QWidget* table = mdi->currentSubWindow()->widget();
    ASSERT_NE(qobject_cast<TfrmList*>(table), nullptr);

    // Another window of the program active for a while, as a dialog is, then the main
    // window again: the graph windows beside the table change nothing.
    QWidget other;
    other.show();
    // When the main window is activated again, the MDI area chooses a subwindow to activate. That
    // has to be the table and not one of the graphs beside it.
    QApplication::setActiveWindow(&other);
    QApplication::setActiveWindow(&w);
    ASSERT_EQ(QApplication::activeWindow(), &w);
    EXPECT_EQ(mdi->currentSubWindow()->widget(), table);
    EXPECT_TRUE(toGraph->isEnabled());

    // Sent to a graph, that one is what Save acts on.
    toGraph->click();
    QApplication::setActiveWindow(&other);
    QApplication::setActiveWindow(&w);
    auto* graph = qobject_cast<TfrmGraph*>(mdi->currentSubWindow()->widget());
    ASSERT_NE(graph, nullptr);
    // The graph takes over the title of its table, which tells it apart from the live graph.
    EXPECT_EQ(graph->windowTitle(), table->windowTitle());
    EXPECT_FALSE(toGraph->isEnabled());
    f.dialogs.saveAnswers = {std::nullopt};
    w.action("Save1")->trigger();
    ASSERT_EQ(f.dialogs.saved.size(), 1u);
    // GHF is the graph's extension; had the table become active again, the request would ask for
    // another kind of file.
    EXPECT_EQ(f.dialogs.saved[0].defaultExtension, "GHF");
}

TEST(TfrmMain, UnpluggedMidRunTheMeterComesBackByItselfAndTheRunResumes)
{
    MainWindowFixture f;
    TfrmMain& w = f.start();
    answerSetup(" 2000", "0,5");
    w.action("Run1")->trigger();
    f.clock.runFor(3000);
    const int before = w.onlineRun().readingCount();
    ASSERT_GE(before, 5);
    const GraphSeries held = w.liveGraph()->chart().series;

    f.port.unplug("ttyUSB0");
    f.clock.runFor(4000);
    EXPECT_EQ(w.statusPanel(1), "Keine Verbindung");
    EXPECT_TRUE(w.panel()->findChild<QLabel*>("lblNoConnection")->isVisible());
    EXPECT_EQ(w.findChild<QStatusBar*>()->findChildren<QLabel*>().first()->toolTip(), "cannot open ttyUSB0")
        << "why, where the user looks";
    EXPECT_FALSE(w.action("Stop1")->isEnabled());
    EXPECT_TRUE(w.marks().runActive);
    EXPECT_EQ(w.onlineRun().readingCount(), before);

    f.port.replug("ttyUSB0", &f.meter);
    f.clock.runFor(2600);
    EXPECT_EQ(w.statusPanel(1), "On Connection");
    EXPECT_FALSE(w.panel()->findChild<QLabel*>("lblNoConnection")->isVisible());
    EXPECT_TRUE(w.findChild<QStatusBar*>()->findChildren<QLabel*>().first()->toolTip().isEmpty());
    EXPECT_TRUE(w.action("Stop1")->isEnabled());
    f.clock.runFor(2000);
    const GraphSeries& s = w.liveGraph()->chart().series;
    EXPECT_GE(w.onlineRun().readingCount(), before + 3) << "readings resumed";
    for (int i = 0; i < before; ++i)
        EXPECT_EQ(s.y[std::size_t(i)], held.y[std::size_t(i)]) << "the readings before are intact";
}

TEST(TfrmMain, SplashSaysWhyAPortCannotBeOpened)
{
    HintsAsAccessibleNames names;
    qApp->installEventFilter(&names);
    MainWindowFixture f(false);
    QPointer<TfrmAbout> splash = new TfrmAbout;
    splash->setSplash(true);
    splash->show();
    QStringList seen;
    // The port is listed but has no device behind it, so opening it fails with a message.
    f.port.addDevice("ttyUSB0", nullptr);
    // The splash is gone when the start is over; its label is read as the scan goes on.
    const int id = f.clock.onTick([&] {
        if (splash && !splash->problem().isEmpty() && !seen.contains(splash->problem()))
            seen << splash->problem();
    });
    TfrmMain& w = f.start(splash);
    // The callback holds references to locals of this test, so it is removed once the scan is
    // over.
    f.clock.remove(id);
    qApp->removeEventFilter(&names);
    // The reasons appear in the order of the scan, and a repeated one is noted once.
    EXPECT_EQ(seen, (QStringList {"cannot open ttyS0", "cannot open ttyUSB0"}));
    EXPECT_EQ(w.statusPanel(1), "Off Connection");
    // The second label is the connection text; its tooltip keeps the reason of the port tried
    // last.
    QLabel* panel = w.findChild<QStatusBar*>()->findChildren<QLabel*>()[1];
    EXPECT_EQ(panel->toolTip(), "cannot open ttyUSB0");
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(panel);
    EXPECT_EQ(accessible->text(QAccessible::Name), "Off Connection") << "read as it shows, the reason after it";
    EXPECT_EQ(accessible->text(QAccessible::Description), "cannot open ttyUSB0");
}

TEST(TfrmMain, RunKilledMidwayIsOfferedBackWithEveryReadingTakenBeforeTheKill)
{
    QTemporaryDir dataFolder;
    const QString journal = dataFolder.filePath("online-run.journal");
    QProcess child;
    child.start(JOURNAL_CHILD_PATH, {journal});
    ASSERT_TRUE(child.waitForStarted(5000));
    QList<QByteArray> lines;
    QByteArray rest;
    auto take = [&] {
        rest += child.readAllStandardOutput();
        for (qsizetype end; (end = rest.indexOf('\n')) >= 0; rest.remove(0, end + 1))
            lines << rest.first(end);
    };
    while (lines.size() < 300 && child.waitForReadyRead(5000))
        take();
    ASSERT_GE(lines.size(), 300) << "the run did not get going";

    // A second program on the same data folder while the first runs: it offers nothing and
    // leaves the first one's journal alone; its own run journals beside it.
    {
        MainWindowFixture second;
        second.journalPath = journal;
        QStringList asked;
        QTimer boxes;
        boxes.setInterval(5);
        QObject::connect(&boxes, &QTimer::timeout, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                asked << box->text();
                pressButton(box, "Nein");
            }
        });
        boxes.start();
        TfrmMain& w = second.start();
        boxes.stop();
        EXPECT_EQ(asked, QStringList {});
        answerSetup("    4", "0,5");
        w.action("Run1")->trigger();
        second.clock.runFor(3000);
        const QString own = dataFolder.filePath("online-run-2.journal");
        EXPECT_TRUE(QFile::exists(own));
        whenDialog<QMessageBox>([](QMessageBox* box) { pressButton(box, "Nein"); }, "Onlinemessung speichern");
        w.close();
        EXPECT_FALSE(QFile::exists(own)) << "its own readings let go";
        EXPECT_TRUE(QFile::exists(journal));
    }
    const qsizetype before = lines.size();
    while (lines.size() < before + 20 && child.waitForReadyRead(5000))
        take();
    ASSERT_GE(lines.size(), before + 20) << "the first run goes on";
    ::kill(pid_t(child.processId()), SIGKILL);
    ASSERT_TRUE(child.waitForFinished(5000));
    take();
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);

    // The next start.
    MainWindowFixture f;
    f.journalPath = journal;
    whenDialog<QMessageBox>([](QMessageBox* box) { pressButton(box, "Ja"); }, "Onlinemessung wiederherstellen?");
    f.start();
    TfrmGraph* live = f.window->liveGraph();
    ASSERT_NE(live, nullptr);
    const GraphSeries& s = live->chart().series;
    // Every reading printed was taken and journaled first; one more may have been taken
    // when the kill came.
    ASSERT_GE(s.points(), lines.size());
    ASSERT_LE(s.points(), lines.size() + 1);
    for (int i = 0; i < lines.size(); ++i) {
        const QList<QByteArray> xy = lines[i].split(' ');
        ASSERT_EQ(xy.size(), 2) << lines[i].constData();
        EXPECT_EQ(s.x[std::size_t(i)], std::strtod(xy[0].constData(), nullptr)) << i;
        EXPECT_EQ(s.y[std::size_t(i)], float(std::strtod(xy[1].constData(), nullptr))) << i;
    }
    EXPECT_FALSE(f.window->marks().runActive) << "a stopped run";
    EXPECT_EQ(live->field(GraphField::DataNo)->text(), QString::number(s.points()));
    EXPECT_EQ(f.window->onlineRun().readingCount(), s.points());

    // Still unsaved: closing the live graph asks, and No lets the readings and the journal go.
    whenDialog<QMessageBox>([](QMessageBox* box) { pressButton(box, "Nein"); }, "Onlinemessung speichern");
    live->outerWindow()->close();
    EXPECT_EQ(f.window->liveGraph(), nullptr);
    EXPECT_FALSE(QFile::exists(journal));
}

TEST(TfrmMain, AJournalThatCannotBeWrittenIsToldAtOnceAndTheRunGoesOn)
{
    FullDisk disk;
    MainWindowFixture f;
    f.journalPath = disk.path("online-run.journal");
    TfrmMain& w = f.start();
    EXPECT_EQ(w.journalPanel(), "");
    answerSetup(" 2000", "0,2");
    w.action("Run1")->trigger();
    ASSERT_TRUE(disk.fill());
    // On a full file system the header and 254 records fill the journal's page and the 255th
    // finds no room; under a file-size limit the first record fails. A frame comes every 250 ms.
    const int from = disk.mounted() ? 255 : 1;
    f.clock.runFor(70'000);
    EXPECT_TRUE(f.window->marks().runActive);
    EXPECT_EQ(w.journalPanel(), QStringLiteral("Journal: ab Messwert %1 nicht geschrieben").arg(from));
    QMessageBox* box = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* b = qobject_cast<QMessageBox*>(top); b && b->isVisible())
            box = b;
    ASSERT_NE(box, nullptr) << "a box that does not hold the run up";
    EXPECT_FALSE(box->isModal());
    EXPECT_EQ(box->text(),
        QStringLiteral("Das Journal der Onlinemessung (%1) lässt sich ab Messwert %2 nicht schreiben: %3\nDie Messwerte "
                       "bleiben im Speicher, und jeder neue Messwert versucht das Journal erneut.")
            .arg(f.journalPath)
            .arg(from)
            .arg(disk.reason()));
    const int taken = f.window->onlineRun().readingCount();
    EXPECT_GT(taken, from);

    disk.empty();
    f.clock.runFor(1000);
    const int now = f.window->onlineRun().readingCount();
    EXPECT_EQ(w.journalPanel(), QStringLiteral("Journal: alle %1 Messwerte wieder geschrieben").arg(taken + 1))
        << "at the first reading after room was made";
    QFile file(f.journalPath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const std::optional<JournalRun> run = readJournal(file.readAll());
    ASSERT_TRUE(run);
    const GraphSeries& s = w.liveGraph()->chart().series;
    ASSERT_EQ(int(run->x.size()), now);
    for (int i = 0; i < now; ++i)
        ASSERT_EQ(run->x[std::size_t(i)], s.x[std::size_t(i)]) << i;
    box->close();
}

TEST(TfrmMain, JournalGoesWhenTheProgramEndsAfterItsCloseQuestion)
{
    for (bool exitCommand : {false, true}) {
        SCOPED_TRACE(exitCommand ? "Exit" : "close");
        MainWindowFixture f;
        TfrmMain& w = f.start();
        answerSetup("    4", "0,5");
        w.action("Run1")->trigger();
        f.clock.runFor(3000);
        // The journal outlives the end of the run, since the readings are not saved yet; it goes
        // when the question has been answered.
        ASSERT_TRUE(QFile::exists(f.journalPath));
        whenDialog<QMessageBox>([](QMessageBox* box) { pressButton(box, "Nein"); }, "Onlinemessung speichern");
        if (exitCommand) {
            w.Exit();
            // Exit leaves a mark that would end the next event loop at once, and with it the
            // dialogs of the tests that follow. This short loop uses the mark up.
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
            QCoreApplication::exec();
        } else {
            w.close();
        }
        // A journal left behind would make the next start offer readings the user has just given
        // up.
        EXPECT_FALSE(QFile::exists(f.journalPath));
    }
}

TEST(TfrmMain, ReportOfTheActiveGraphWindowAsItShowsIt)
{
    MainWindowFixture f;
    TfrmMain& w = f.start();
    // This graph file belongs to the test data, so the report has known contents and a source file
    // that can be hashed.
    const QString fixture = QStringLiteral(KSLM_FIXTURES "/report/street.ghf");
    ASSERT_FALSE(w.OpenGraphFile(fixture));
    auto* graph = qobject_cast<TfrmGraph*>(w.findChild<QMdiArea*>()->currentSubWindow()->widget());
    ASSERT_NE(graph, nullptr);
    // Cursor A moved by the user: the report shows the window's cursors, not new ones.
    graph->slider()->setValue1(100);
    const GraphSeries& s = graph->chart().series;

    QAction* report = w.action("CreateReport1");
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->text(), "Bericht erstellen …");
    EXPECT_TRUE(report->isEnabled());
    QMenu* file = nullptr;
    // The menu is found by its title, and the action has to be among its entries; an action that
    // exists but is in no menu would otherwise pass.
    for (QMenu* menu : w.menuBar()->findChildren<QMenu*>())
        if (menu->title() == "Datei")
            file = menu;
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(file->actions().contains(report));

    f.dialogs.saveAnswers = {std::nullopt};
    report->trigger();
    // The request is counted even though it was cancelled, so the second one below makes two.
    EXPECT_EQ(f.dialogs.saved.size(), 1u) << "cancelled: nothing written";

    const QString out = f.dir.filePath("bericht.pdf");
    f.dialogs.saveAnswers = {out};
    report->trigger();
    ASSERT_EQ(f.dialogs.saved.size(), 2u);
    EXPECT_EQ(f.dialogs.saved[1].filter, "PDF (*.pdf)|*.pdf");
    QFile source(fixture);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    // The hash is worked out here from the bytes of the source file, and the report has to name
    // the same one in hex digits.
    const QString hash = QString::fromLatin1(QCryptographicHash::hash(source.readAll(), QCryptographicHash::Sha256).toHex());
    // The text is read back out of the finished PDF, so what is tested is what a reader of the
    // file can find.
    const QString text = simplified(pdfFileText(out));
    // The level at point A is built from y[100] with the report's German format; a report that set
    // its own cursors would show another reading there.
    for (const QString& expected : {QStringLiteral("Messbericht"), "Quelldatei " + QFileInfo(fixture).absoluteFilePath(),
             "SHA-256 " + hash, QStringLiteral("Lkw fährt vorbei"),
             "Punkt A " + formatLevel(s.y[100], reportFormats(Language::German)) + " dB"})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString();
}
