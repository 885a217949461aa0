// The memory download from the main window, against the meter model in virtual time and
// once against metersim through the real serial port. A program of its own: the modal
// boxes here need an application that no test has told to quit.
#include "MainWindowFixture.h"

#include "e2e/Processes.h"

#include "files/TfrmOpenSave.h"
#include "graph/TfrmScope.h"
#include "graph/TfrmGraph.h"
#include "logger/MemoryDownload.h"
#include "meter/QtSerialPort.h"
#include "panel/TfrmPanel.h"
#include "sim/LoggerMemory.h"

#include "core/Clock.h"
#include "core/QtTimer.h"
#include "core/TextTable.h"
#include "support/FileBytes.h"

#include <gtest/gtest.h>

#include <functional>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

// The memory image is taken by value and moved on, so a test can damage its own copy first and
// then hand it over.
MeterOptions withMemory(QByteArray memory)
{
    MeterOptions options;
    options.loggerMemory = std::move(memory);
    return options;
}

// The main window against a meter with data sets in its logger memory.
struct DownloadWindowFixture : MainWindowFixture {
    explicit DownloadWindowFixture(QByteArray memory) : MainWindowFixture(true, withMemory(std::move(memory))) {}
    // A missing or locked file gives an empty array, so a test fails at its size check instead of
    // reading from a closed file.
    QByteArray workingFile() const
    {
        QFile file(dir.filePath("temp/DataSetsTemp.tmp"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

} // namespace

TEST(TfrmMain, DownloadShowsDataSet0AndAsksBeforeTheWindowCloses)
{
    DownloadWindowFixture f(buildLoggerMemory(demoDataSets(3, 4, 41925.3)));
    TfrmMain& w = f.start();
    ASSERT_TRUE(w.link().connected());
    EXPECT_TRUE(w.findChild<QToolButton*>("btnDataLogger")->isEnabled());
    w.action("LoadData1")->trigger();

    TfrmGraph* dataSets = w.dataSetGraph();
    ASSERT_NE(dataSets, nullptr);
    EXPECT_EQ(dataSets->windowTitle(), "Messdatenreihe");
    EXPECT_EQ(dataSets->outerWindow()->pos(), QPoint(0, 0));
    EXPECT_EQ(dataSets->grid2()->rowCount(), 3);
    const DataSetStore& store = w.download().store();
    EXPECT_EQ(dataSets->chart().series.points(), store.sets[0].count);
    EXPECT_EQ(dataSets->field(GraphField::DataNo)->text(), QString::number(store.sets[0].count));
    const QByteArray file = f.workingFile();
    EXPECT_GT(file.size(), store.sets[2].endAddress);
    EXPECT_EQ(file, f.meter.loggerMemory().first(file.size()));
    EXPECT_TRUE(f.port.receiveHandler() != nullptr);
    EXPECT_TRUE(f.mainTimer.isActive());

    QTableWidget* grid = dataSets->grid2();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->item(2, 1)).center());
    EXPECT_EQ(dataSets->chart().series.points(), store.sets[2].count);

    BoxAnswer answer;
    answer.answerWith(QMessageBox::No);
    dataSets->outerWindow()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(answer.text, "Speichern der Messreihe ?");
    EXPECT_EQ(answer.about, "Messdatenreihe") << "the window it is about";
    EXPECT_EQ(w.dataSetGraph(), nullptr);
}

TEST(TfrmMain, RecSaveWritesTheDataSetsOnShowNotTheWorkingFile)
{
    DownloadWindowFixture f(buildLoggerMemory(demoDataSets(2, 5, 41925.3)));
    TfrmMain& w = f.start();
    w.action("LoadData1")->trigger();
    TfrmGraph* dataSets = w.dataSetGraph();
    ASSERT_NE(dataSets, nullptr);
    const QByteArray shown = w.download().shownImage();
    ASSERT_FALSE(shown.isEmpty());

    // Something else wrote the working file meanwhile.
    ASSERT_TRUE(writeBytes(f.dir.filePath("temp/DataSetsTemp.tmp"), QByteArray(300, '\x11')));

    auto* mdi = w.findChild<QMdiArea*>();
    mdi->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(dataSets->outerWindow()));
    f.dialogs.saveAnswers = {f.dir.filePath("sets.rec")};
    w.action("Save1")->trigger();
    ASSERT_EQ(f.dialogs.saved.size(), 1u);
    EXPECT_EQ(f.dialogs.saved[0].defaultExtension, "REC");
    QFile rec(f.dir.filePath("sets.rec"));
    ASSERT_TRUE(rec.open(QIODevice::ReadOnly));
    EXPECT_EQ(rec.readAll(), shown);

    // Saved since its last change: closing the window asks nothing.
    BoxAnswer none;
    none.answerWith(QMessageBox::Cancel);
    dataSets->outerWindow()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(none.text.isEmpty()) << none.text.toStdString();
    EXPECT_EQ(w.dataSetGraph(), nullptr);
}

// Save picks the collection file for the data-set window by what the window is, whatever
// its caption says in the language in force.
TEST(TfrmMain, DownloadSavedAsRecOpensAgainWithTheSameDataSetsInEitherLanguage)
{
    const auto gridTexts = [](const QTableWidget* grid) {
        QStringList texts;
        for (int r = 0; r < grid->rowCount(); ++r)
            for (int c = 0; c < grid->columnCount(); ++c)
                texts << (grid->item(r, c) ? grid->item(r, c)->text() : QString());
        return texts;
    };
    for (const Language language : {Language::English, Language::German}) {
        SCOPED_TRACE(language == Language::English ? "English" : "German");
        setLanguage(language);
        const auto german = qScopeGuard([] { setLanguage(Language::German); });
        DownloadWindowFixture f(buildLoggerMemory(demoDataSets(3, 4, 41925.3)));
        TfrmMain& w = f.start();
        w.action("LoadData1")->trigger();
        TfrmGraph* dataSets = w.dataSetGraph();
        ASSERT_NE(dataSets, nullptr);
        EXPECT_EQ(dataSets->windowTitle(), language == Language::English ? "DataLogger" : "Messdatenreihe");
        const QStringList shown = gridTexts(dataSets->grid2());
        ASSERT_EQ(dataSets->grid2()->rowCount(), 3);

        auto* mdi = w.findChild<QMdiArea*>();
        mdi->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(dataSets->outerWindow()));
        const QString rec = f.dir.filePath("sets.rec");
        f.dialogs.saveAnswers = {rec};
        BoxAnswer unexpected; // a box would be the graph file's refusal of the name
        unexpected.answerWith(QMessageBox::Ok);
        w.action("Save1")->trigger();
        unexpected.poll.stop();
        EXPECT_EQ(unexpected.text, "");
        ASSERT_EQ(f.dialogs.saved.size(), 1u);
        EXPECT_EQ(f.dialogs.saved[0].defaultExtension, "REC") << "the collection file is offered";
        ASSERT_TRUE(QFile::exists(rec)) << "and a .rec name taken";

        BoxAnswer keepNothing;
        keepNothing.answerWith(QMessageBox::No);
        dataSets->outerWindow()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_EQ(w.dataSetGraph(), nullptr);
        f.dialogs.openChoice = TfrmOpenSave::OpenSets;
        f.dialogs.openAnswers = {rec};
        w.action("Open1")->trigger();
        ASSERT_NE(w.dataSetGraph(), nullptr);
        EXPECT_EQ(gridTexts(w.dataSetGraph()->grid2()), shown);
    }
}

TEST(TfrmMain, TheProgressWindowsCancelStopsTheStreamAndKeepsTheDataSetsOnShow)
{
    DownloadWindowFixture f(buildLoggerMemory(demoDataSets(3, 4, 41925.3)));
    TfrmMain& w = f.start();
    w.action("LoadData1")->trigger();
    ASSERT_EQ(w.dataSetGraph()->grid2()->rowCount(), 3);
    const std::vector<DataSet> before = w.download().store().sets;
    // A working file a finished download would overwrite.
    const QByteArray marker("kept");
    {
        QFile file(f.dir.filePath("temp/DataSetsTemp.tmp"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(marker);
    }
    f.clock.runFor(8000);
    f.meter.clearCommandLog();

    // The progress window is there from the start; Cancel is pressed once four blocks are in.
    bool shownAtOnce = false;
    bool pressed = false;
    QTimer press;
    QObject::connect(&press, &QTimer::timeout, [&] {
        auto* progress = w.findChild<TfrmScope*>("TfrmScope");
        if (!progress || !progress->isVisible() || pressed)
            return;
        shownAtOnce = shownAtOnce || f.meter.commandLog().empty() || progress->receivedCount()->isHidden();
        if (progress->receivedCount()->isVisible() && progress->receivedCount()->text().toInt() >= 256) {
            EXPECT_EQ(progress->windowModality(), Qt::ApplicationModal);
            QTest::mouseClick(progress->cancelButton(), Qt::LeftButton);
            pressed = true;
        }
    });
    press.start(0);
    BoxAnswer keep;
    keep.answerWith(QMessageBox::No); // the first download unsaved: not kept
    w.action("LoadData1")->trigger();
    press.stop();

    EXPECT_TRUE(pressed);
    EXPECT_TRUE(shownAtOnce) << "the window comes with the preparation";
    QString letters;
    for (const ReceivedCommand& c : f.meter.commandLog())
        if (!QStringLiteral("XaAK").contains(QChar(c.letter)))
            letters += QChar(c.letter);
    EXPECT_TRUE(letters.startsWith("rrrPy") && letters.endsWith("yQ") && letters.count('y') <= 5) << letters.toStdString();
    EXPECT_FALSE(w.download().lastResult());
    EXPECT_EQ(w.download().store().sets, before);
    EXPECT_EQ(w.dataSetGraph()->grid2()->rowCount(), 3);
    EXPECT_EQ(f.workingFile(), marker);
    EXPECT_TRUE(f.port.receiveHandler() != nullptr);
    EXPECT_TRUE(f.mainTimer.isActive());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(w.findChild<TfrmScope*>("TfrmScope"), nullptr) << "the window is gone";
    f.clock.runFor(8000);
    EXPECT_TRUE(w.link().connected());
}

TEST(TfrmMain, DataErrorQuestionDefaultsToRetryAndEscapeCancels)
{
    QByteArray memory = buildLoggerMemory(demoDataSets(3, 4, 41925.3));
    // Data set 1, counted from 0, is the second of three. The box counts from 1 and therefore
    // offers to remove 2 of the 3, from data set 2 on.
    damageDataSet(memory, 1);
    DownloadWindowFixture f(memory);
    TfrmMain& w = f.start();
    // The start has already sent commands; clearing the log leaves those of the download alone for
    // the check below.
    f.meter.clearCommandLog();
    BoxAnswer answer;
    answer.answerWith([](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Escape); });
    w.action("LoadData1")->trigger();
    EXPECT_TRUE(answer.text.startsWith("Data error !"));
    EXPECT_TRUE(answer.text.endsWith("OK removes 2 of the 3 data sets, from data set 2 on."));
    EXPECT_EQ(answer.defaultButton, "Erneut");
    // Escape has to cancel, although the default button is the retry: the log may hold no 'w'
    // command.
    for (const ReceivedCommand& c : f.meter.commandLog())
        EXPECT_NE(c.letter, 'w') << "Escape repairs nothing";
    EXPECT_EQ(w.dataSetGraph()->grid2()->item(0, 1), nullptr) << "the grid keeps its empty row";
}

TEST(TfrmMain, TheDataSetWindowACommandShowsIsTheOneSaveActsOn)
{
    DownloadWindowFixture f(buildLoggerMemory(demoDataSets(2, 5, 41925.3)));
    TfrmMain& w = f.start();
    auto* mdi = w.findChild<QMdiArea*>();
    // The panel is the content of its subwindow, and the MDI area activates subwindows, so the
    // parent is what is needed.
    auto* panel = qobject_cast<QMdiSubWindow*>(w.panel()->parentWidget());
    const QString rec = f.dir.filePath("sets.rec");

    // Made by the download, then brought back by it, each time with the front panel active.
    for (int download = 0; download < 2; ++download) {
        mdi->setActiveSubWindow(panel);
        BoxAnswer keepNothing; // the second replaces the data sets of the first
        // The first download finds no data sets to replace and asks nothing, so an answer is set
        // up just for the second.
        if (download == 1)
            keepNothing.answerWith(QMessageBox::No);
        w.action("LoadData1")->trigger();
        ASSERT_NE(w.dataSetGraph(), nullptr);
        EXPECT_EQ(mdi->currentSubWindow(), w.dataSetGraph()->outerWindow()) << download;
        // The first save is cancelled and the second writes the file that the last part of this
        // test opens.
        f.dialogs.saveAnswers = {download == 0 ? std::nullopt : std::optional<QString>(rec)};
        w.action("Save1")->trigger();
        // The list counts requests for a file name, so the cancelled one is in it too.
        ASSERT_EQ(f.dialogs.saved.size(), std::size_t(download + 1));
        EXPECT_EQ(f.dialogs.saved.back().defaultExtension, "REC") << download;
    }
    ASSERT_TRUE(QFile::exists(rec));

    // Made by opening a collection file after it was closed.
    BoxAnswer answer;
    answer.answerWith(QMessageBox::No);
    w.dataSetGraph()->outerWindow()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(w.dataSetGraph(), nullptr);
    // The panel is active again, so the window opened from the file has to become the active one
    // by itself.
    mdi->setActiveSubWindow(panel);
    f.dialogs.openChoice = TfrmOpenSave::OpenSets;
    f.dialogs.openAnswers = {rec};
    w.action("Open1")->trigger();
    ASSERT_NE(w.dataSetGraph(), nullptr);
    EXPECT_EQ(mdi->currentSubWindow(), w.dataSetGraph()->outerWindow());
    // The saved collection holds both data sets, not merely the one on show.
    EXPECT_EQ(w.dataSetGraph()->grid2()->rowCount(), 2);
}

// The cable pulled as a block has come in, through the real serial port: the events the
// progress window lets through close the vanished line before the next read, and still the
// message names the cause as the port doctor words it. What was on show stays, the link
// comes back, and with the meter plugged in again the next download runs whole.
TEST(TfrmMain, ACablePulledMidStreamIsNamedAsTheCauseAndTheNextDownloadRunsWhole)
{
    QTemporaryDir dir;
    const QString link = dir.filePath("usb-meter");
    // One data set keeps the downloads short, a frame a second the line's drain before each.
    const QStringList meterOptions {"--data-sets", "1", "--period", "1000", "--link", link};
    auto sim = std::make_unique<Metersim>(meterOptions);
    ASSERT_TRUE(sim->device.startsWith("/dev/")) << sim->device.toStdString();
    QSettings store(dir.filePath("kslm_2.ini"), settingsFormat());
    QtSerialPort port;
    QtSerialPort setupPort(QtSerialPort::ModemLines::DriverDefaults);
    SystemClock clock;
    QtTimer mainTimer;
    QtTimer maxMinTimer;
    TfrmMain w(MainWindowDeps {port, clock, mainTimer, maxMinTimer, [] { return std::make_unique<QtTimer>(); },
        [] { QCoreApplication::processEvents(); }, store, kGerman, {link}, dir.path(), nullptr, &setupPort, false,
        dir.filePath("online-run.journal"), {}});
    // Connected, and the meter has had frames acknowledged since it had `before`: the link
    // goes on calling itself connected for a few seconds after the meter fell silent.
    const auto connectedAfter = [&](qsizetype before) {
        const auto acknowledged = [&] { return w.link().connected() && sim->log().count("rx X") >= before + 2; };
        QDeadlineTimer deadline(60'000);
        while (!acknowledged() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        return acknowledged();
    };
    // A download, and the text of the box it ended with, if any.
    const auto download = [&w] {
        BoxAnswer box;
        box.answerWith([](QMessageBox* shown) { shown->reject(); });
        w.action("LoadData1")->trigger();
        return box.text.toStdString();
    };
    const auto workingFile = [&dir] {
        QFile file(dir.filePath("temp/DataSetsTemp.tmp"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    w.show();
    ASSERT_TRUE(connectedAfter(0));
    ASSERT_EQ(download(), "");
    ASSERT_EQ(w.download().lastResult(), DownloadResult::Ok);
    const std::vector<DataSet> before = w.download().store().sets;
    const QByteArray file = workingFile();
    w.marks().unsaved.dataSet = false;
    ASSERT_TRUE(connectedAfter(sim->log().count("rx X")));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(w.findChild<TfrmScope*>("TfrmScope"), nullptr) << "the first download's progress window is gone";

    bool hooked = false;
    bool pulled = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* progress = w.findChild<TfrmScope*>("TfrmScope");
        if (!progress || hooked)
            return;
        hooked = true;
        // The count is shown; then the window lets events through and the download asks it
        // for a cancel, with the line gone.
        QObject::connect(progress->findChild<QProgressBar*>(), &QProgressBar::valueChanged, [&](int received) {
            if (received >= 64 && !pulled) {
                pulled = true;
                sim->process.kill();
                sim->process.waitForFinished(-1);
            }
        });
    });
    watch.start(0);
    const std::string cut = download();
    watch.stop();

    ASSERT_TRUE(pulled);
    EXPECT_EQ(cut, ("Das Laden der Messdaten wurde unterbrochen; die angezeigten Messdatenreihen bleiben, wie sie "
                    "waren. Ursache: " + link + " ist nicht vorhanden: ist das Kabel des Messgeräts eingesteckt?")
                       .toStdString());
    EXPECT_FALSE(w.download().lastResult());
    EXPECT_EQ(w.download().store().sets, before);
    EXPECT_EQ(w.dataSetGraph()->grid2()->rowCount(), 1);
    EXPECT_EQ(workingFile(), file);
    EXPECT_FALSE(w.marks().unsaved.dataSet);
    EXPECT_TRUE(port.receiveHandler() != nullptr);
    EXPECT_TRUE(mainTimer.isActive());

    sim = std::make_unique<Metersim>(meterOptions);
    ASSERT_TRUE(connectedAfter(0)) << "the watchdog opens the meter's new device at the link";
    EXPECT_EQ(download(), "");
    EXPECT_EQ(w.download().lastResult(), DownloadResult::Ok);
    EXPECT_EQ(w.dataSetGraph()->grid2()->rowCount(), 1);
    EXPECT_EQ(workingFile().size(), file.size());
}
