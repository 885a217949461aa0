#include "MainWindowFixture.h"

#include "app/TfrmAbout.h"
#include "app/TfrmMain.h"
#include "files/GraphFile.h"
#include "graph/Annotations.h"
#include "graph/TfrmGraph.h"
#include "panel/TfrmPanel.h"

#include "meter/LinkFixture.h"
#include "meter/SimPort.h"
#include "sim/MeterModel.h"

#include "core/VirtualClock.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>


TEST(TfrmMain, StartsFindsTheMeterAndFollowsIt)
{
    MainWindowFixture f;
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
    EXPECT_EQ(w.findChild<QLabel*>("Label1")->text(), "0/" + QString::number(w.link().totalFrames()));
    EXPECT_FALSE(w.findChild<QLabel*>("Label1")->isVisible());
}

TEST(TfrmMain, MenusCarryTheirGermanCaptionsUnbuiltOnesDisabled)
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
    EXPECT_FALSE(w.findChild<QToolButton*>("btnOutputToGraph")->isEnabled());
}

TEST(TfrmMain, ClosingWritesTheSettingsExitDoesNot)
{
    {
        MainWindowFixture f;
        TfrmMain& w = f.start();
        w.Exit();
        EXPECT_FALSE(f.store.contains("LastConnectedPort"));
    }
    MainWindowFixture f;
    TfrmMain& w = f.start();
    EXPECT_FLOAT_EQ(w.settings().realTimeRate, 0.2f);
    w.close();
    f.store.sync();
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
    for (QChar c : QStringLiteral("ttyS0"))
        edit->insert(c);
    EXPECT_EQ(f.port.device(), "ttyUSB0") << "no port is opened while typing";
    emit edit->editingFinished();
    EXPECT_EQ(f.port.device(), "ttyS0");
}

TEST(TfrmMain, NoMeterShowsOffConnectionThenNoConnection)
{
    MainWindowFixture f(false);
    TfrmMain& w = f.start();
    EXPECT_EQ(w.statusPanel(1), "Off Connection");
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
    EXPECT_EQ(live->outerWindow()->pos(), QPoint(w.panel()->parentWidget()->width(), 0));
    EXPECT_EQ(live->outerWindow()->height(), w.panel()->parentWidget()->height());
    const ChartModel& chart = live->chart();
    ASSERT_EQ(chart.series.points(), 2000);
    EXPECT_NEAR((chart.look.xScale.manualMax - chart.look.xScale.manualMin) / kOneSecond, 400.0, 1e-3)
        << "2000 readings at 0.2 s";

    // Minimised, the menu entry restores it; no second window is made.
    live->outerWindow()->showMinimized();
    w.action("RealTimeGraph1")->trigger();
    EXPECT_EQ(w.liveGraph(), live);
    EXPECT_FALSE(live->outerWindow()->isMinimized());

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
    w.ClearLiveGraph();
    const ChartModel& chart = w.liveGraph()->chart();
    EXPECT_EQ(chart.series.points(), 200);
    EXPECT_FALSE(chart.series.hasData(0));
    EXPECT_NEAR((chart.look.xScale.manualMax - chart.look.xScale.manualMin) / kOneSecond, 30.0, 1e-3);
}

TEST(TfrmMain, ClosedPanelIsRecreatedAtTheOrigin)
{
    MainWindowFixture f;
    TfrmMain& w = f.start();
    ASSERT_NE(w.panel(), nullptr);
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
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, QPointF(5, 5), QPointF(key->mapToGlobal(QPoint(5, 5))), Qt::LeftButton,
            type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(key, &event);
    }
    f.clock.runFor(1000);
    EXPECT_EQ(fast->text(), "SLOW");
    EXPECT_FALSE(f.meter.state().fast);
}

TEST(TfrmMain, GraphFileOpensInANewWindowExactlyAsSaved)
{
    MainWindowFixture f;
    TfrmMain& w = f.start();
    ChartModel saved = w.liveGraph()->chart();
    for (int i = 0; i < saved.series.points(); ++i) {
        saved.series.x[std::size_t(i)] = 46000.5 + i * kOneSecond;
        saved.series.y[std::size_t(i)] = 40.0f + float(i % 50);
    }
    AnnotationState other;
    const int slot = *AddAnnotation(saved, other, AnnotationSymbol::None, 46000.5, 70.0, "Note");
    const QString path = f.dir.filePath("run.GHF");
    ASSERT_FALSE(WriteGraphFile(saved, path));

    EXPECT_FALSE(w.OpenGraphFile(path));
    auto* opened = qobject_cast<TfrmGraph*>(w.findChild<QMdiArea*>()->subWindowList().last()->widget());
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->role(), GraphRole::File);
    EXPECT_EQ(opened->windowTitle(), path);
    EXPECT_EQ(opened->chart().series.y, saved.series.y);
    EXPECT_EQ(opened->chart().annotation(slot).text, "Note");
    EXPECT_EQ(opened->field(GraphField::Max)->text(), "89,0");
    EXPECT_EQ(opened->outerWindow()->pos(), QPoint(0, 0));

    // The next note placed in the opened window goes past the loaded one.
    AnnotationState fresh;
    EXPECT_GT(*AddAnnotation(opened->chart(), fresh, AnnotationSymbol::None, 46000.5, 60.0, "Next"), slot);
}

TEST(TfrmMain, ShortGraphFileMakesNoWindow)
{
    MainWindowFixture f;
    TfrmMain& w = f.start();
    const QString path = f.dir.filePath("short.ghf");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("\x0a\x00\x00", 3);
    file.close();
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
    w.action("ControlPanel1")->trigger();
    QCoreApplication::processEvents();
    EXPECT_FALSE(sub->isMinimized());
    EXPECT_TRUE(sub->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(sub->size(), QSize(215, 603));
}

TEST(TfrmMain, SavedPortByNameAfterTheScanRemovedOne)
{
    MainWindowFixture f(false);
    ScriptedPeer silent1, silent2;
    f.port.addDevice("ttyUSB0", &silent1);
    f.port.addDevice("ttyUSB1", &silent2);
    f.store.setValue("LastConnectedPort", 2);
    f.store.setValue("LastConnectedPortName", "ttyUSB1");
    TfrmMain& w = f.start();
    EXPECT_EQ(w.statusPanel(0), "ttyUSB1");
    EXPECT_EQ(f.port.device(), "ttyUSB1");
    EXPECT_TRUE(f.port.isOpen());
}

