#include "core/DateFormat.h"
#include "app/FileHandOff.h"
#include "app/ProgramFolders.h"
#include "app/QtTranslations.h"
#include "app/Settings.h"
#include "app/WindowArrangement.h"
#include "files/RecentPlaces.h"

#include "meter/PortList.h"
#include "support/FileBytes.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QElapsedTimer>
#include <QThread>

TEST(ProgramFolders, ManualByLanguage)
{
    EXPECT_EQ(manualFileName(QLocale::German), "4412 7306 de 01.pdf");
    EXPECT_EQ(manualFileName(QLocale::Spanish), "4412 7306 es 01.pdf");
    EXPECT_EQ(manualFileName(QLocale::Russian), "4412 7306 ru 01.pdf");
    // Portuguese has no manual of its own here, so the name falls back to the English one and
    // still points at a document.
    EXPECT_EQ(manualFileName(QLocale::Portuguese), "4412 7306 en 01.pdf");
}

TEST(ProgramFolders, InstalledProgramUsesTheUserFolder)
{
    QTemporaryDir dir;
    // A plain file stands where a folder is expected, so a check that merely asks whether the path
    // exists would pass it wrongly.
    const QString file = dir.filePath("kslm_2");
    // Opening for writing creates the file; the temporary QFile closes it again at the end of the
    // statement.
    QFile(file).open(QIODevice::WriteOnly);
    struct Case {
        const char* name;
        QString executableFolder;
        QString folder;
    };
    const Case cases[] = {
        {"a folder it may write into", dir.path(), dir.path()},
        {"no such folder", dir.filePath("gone"), "/home/user/data"},
        {"a file, not a folder", file, "/home/user/data"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(programFolder(c.executableFolder, "/home/user/data"), c.folder) << c.name;
    // Root may write into every folder, so the read-only folder of an installed program is
    // the probe's answer here.
    EXPECT_EQ(programFolder(dir.path(), "/home/user/data", [](const QString&) { return false; }),
        "/home/user/data");
}

// The sign of an installed program is the folder share/kslm_2 beside bin, not whether bin can be
// written into. The same call is made before and after that folder appears, and its answer has to
// change.
TEST(ProgramFolders, AnInstalledProgramWritesIntoTheUserFolderEvenWherePrefixIsWritable)
{
    QTemporaryDir prefix;
    ASSERT_TRUE(QDir(prefix.path()).mkpath("bin"));
    const QString bin = prefix.filePath("bin");
    // This has to run before mkpath below: without the share folder, a writable bin is taken as
    // the program folder.
    EXPECT_EQ(programFolder(bin, "/home/user/data"), bin) << "a build folder";
    ASSERT_TRUE(QDir(prefix.path()).mkpath("share/kslm_2"));
    EXPECT_EQ(installedDataFolder(bin), prefix.filePath("share/kslm_2"));
    EXPECT_EQ(programFolder(bin, "/home/user/data"), "/home/user/data");
}

// The copies are put in place from the lowest rank to the highest, user folder, then share, then
// bin. Each new copy has to win over those already there, which shows the order of the search
// without removing files.
TEST(ProgramFolders, ManualFoundBesideTheProgramInstalledOrInTheProgramFolder)
{
    QTemporaryDir dir;
    const QString bin = dir.filePath("prefix/bin");
    const QString user = dir.filePath("user");
    const QString name = "Instruction Manual/4412 7306 de 01.pdf";
    // A failed mkpath shows up here as well, because the file cannot then be opened and put
    // returns false.
    const auto put = [&](const QString& folder) {
        QDir().mkpath(folder + "/Instruction Manual");
        QFile file(QDir(folder).filePath(name));
        return file.open(QIODevice::WriteOnly);
    };
    EXPECT_EQ(manualPath(bin, user, QLocale::German), QDir(bin).filePath(name)) << "nowhere: the open fails";
    ASSERT_TRUE(put(user));
    EXPECT_EQ(manualPath(bin, user, QLocale::German), QDir(user).filePath(name));
    ASSERT_TRUE(put(dir.filePath("prefix/share/kslm_2")));
    EXPECT_EQ(manualPath(bin, user, QLocale::German), dir.filePath("prefix/share/kslm_2/") + name);
    ASSERT_TRUE(put(bin));
    EXPECT_EQ(manualPath(bin, user, QLocale::German), QDir(bin).filePath(name));
    // The German manual now lies in all three places but the English one in none, so the answer is
    // again the path beside the program.
    EXPECT_EQ(manualPath(bin, user, QLocale::English), QDir(bin).filePath("Instruction Manual/4412 7306 en 01.pdf"));
}

TEST(PortList, CommandLinePortsComeFirstEachOnce)
{
    // ttyUSB0 is in both lists and keeps its place from the command line; from the system's list
    // just ttyS0 is added.
    EXPECT_EQ(portListFor({"/dev/pts/4", "ttyUSB0"}, {"ttyS0", "ttyUSB0"}),
        QStringList({"/dev/pts/4", "ttyUSB0", "ttyS0"}));
}

static Settings portSettings(float rate, int port, const QString& name)
{
    Settings settings;
    settings.realTimeRate = rate;
    settings.lastConnectedPort = port;
    settings.lastConnectedPortName = name;
    return settings;
}

TEST(Settings, DefaultsOnMissingOrDamagedValuesAndWriteBack)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("kslm_2.ini");
    {
        QSettings store(path, settingsFormat());
        const Settings s = readSettings(store);
        EXPECT_FLOAT_EQ(s.realTimeRate, 0.2f);
        EXPECT_EQ(s.lastConnectedPort, 0);
        EXPECT_EQ(s.lastConnectedModel, 390);
        store.setValue("LastConnectedPort", "x");
        // A rate a run would refuse is no rate: faster than the meter, or beyond an hour.
        for (const char* rate : {"fast", "0", "-1", "nan", "inf", "0.05", "3600.5", "1e300"}) {
            store.setValue("RealTimeRate", rate);
            const Settings damaged = readSettings(store);
            EXPECT_FLOAT_EQ(damaged.realTimeRate, 0.2f) << rate;
            EXPECT_EQ(damaged.lastConnectedPort, 0);
        }
        for (const char* rate : {"0.1", "3600"}) {
            store.setValue("RealTimeRate", rate);
            EXPECT_FLOAT_EQ(readSettings(store).realTimeRate, QString(rate).toFloat()) << rate;
        }
    }
    {
        QSettings store(path, settingsFormat());
        writeSettings(store, portSettings(1.5f, 2, "ttyUSB1"));
    }
    QSettings store(path, settingsFormat());
    const Settings s = readSettings(store);
    EXPECT_FLOAT_EQ(s.realTimeRate, 1.5f);
    EXPECT_EQ(s.lastConnectedPort, 2);
    EXPECT_EQ(s.lastConnectedPortName, "ttyUSB1");
}

TEST(Settings, LanguageSetByHandAndKeptWhenTheProgramWritesBack)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("kslm_2.ini");
    struct Case {
        const char* line;
        std::optional<Language> language;
    };
    const Case cases[] = {
        {"Language=en\n", Language::English},
        {"Language=de\n", Language::German},
        {"Language=fr\n", std::nullopt},
        {"Language=@Variant(\\0\\0\\0\\x2\\0\\0\\0\\x5)\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(writeBytes(path, QByteArray("[General]\nLastConnectedPort=1\n") + c.line));
        {
            QSettings store(path, settingsFormat());
            EXPECT_EQ(readLanguage(store), c.language) << c.line;
            writeSettings(store, readSettings(store));
        }
        QSettings store(path, settingsFormat());
        EXPECT_EQ(readLanguage(store), c.language) << c.line;
    }
}

TEST(Settings, AKeyThatBeginsLikeASectionIsStillAKeyWhenTheProgramWritesBack)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("kslm_2.ini");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The line starts with a bracket and holds a closing one inside its quoted value. Taken for a
    // section header, it would lose the key [x and move zz into that section.
    file.write("[General]\n[x=\"0 ]\"\nzz=1\n");
    file.close();
    {
        QSettings store(path, settingsFormat());
        writeSettings(store, readSettings(store));
    }
    // Read as the next start reads it; this process's QSettings would answer from its cache.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QSettings::SettingsMap read;
    readSettingsFile(file, read);
    // Keys under [General] come back without a section name before them, so [x and zz are looked
    // up bare.
    EXPECT_EQ(read.value("[x").toString(), "0 ]");
    EXPECT_EQ(read.value("zz").toString(), "1") << "the keys after it are not in a section of their own";
}

TEST(Settings, QtsIniLayoutBothWaysAndNoEncodedValue)
{
    QTemporaryDir dir;
    const QString ours = dir.filePath("ours.ini");
    const QString qts = dir.filePath("qts.ini");
    const QStringList names = {"ttyUSB0", "/dev/serial/by-id/usb-Kelvra_SLM-if00-port0", " a, b; c = \"d\" \\ ",
        "@ttyS0", "@@", "Gerät\tü", ""};
    for (const QString& name : names) {
        const Settings written = portSettings(0.5f, 3, name);
        {
            QSettings a(ours, settingsFormat());
            writeSettings(a, written);
            QSettings b(qts, QSettings::IniFormat);
            writeSettings(b, written);
        }
        QSettings qtReadsOurs(ours, QSettings::IniFormat);
        QSettings oursReadsQts(qts, settingsFormat());
        for (QSettings* store : {&qtReadsOurs, &oursReadsQts}) {
            const Settings read = readSettings(*store);
            EXPECT_FLOAT_EQ(read.realTimeRate, 0.5f) << name.toStdString();
            EXPECT_EQ(read.lastConnectedPort, 3) << name.toStdString();
            EXPECT_EQ(read.lastConnectedPortName, name) << name.toStdString();
        }
    }

    // Values Qt would decode are not taken, however they were damaged: this one made Qt
    // allocate 4 GB.
    const QString damaged = dir.filePath("damaged.ini");
    ASSERT_TRUE(writeBytes(damaged, "[General]\nRealTimeRate=@Variant(\\0\\0\\0\\v\x0b\x0b\x0b\x0b\x0b\x0b)\n"
               "LastConnectedPort=@Variant(\\0\\0\\0\\x2\\0\\0\\0\\x5)\nLastConnectedPortName=@ByteArray(ttyS9)\n"
               "LastConnectedModel=391\n"));
    QSettings store(damaged, settingsFormat());
    const Settings s = readSettings(store);
    EXPECT_FLOAT_EQ(s.realTimeRate, 0.2f);
    EXPECT_EQ(s.lastConnectedPort, 0);
    EXPECT_TRUE(s.lastConnectedPortName.isEmpty());
    EXPECT_EQ(s.lastConnectedModel, 391);
}

TEST(QtTranslations, QtsOwnDialogsSpeakTheProgramsLanguage)
{
    ASSERT_TRUE(installQtTexts(*QCoreApplication::instance(), Language::English));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Cancel");
    // The second call has to replace the texts of the first within the same process, without a
    // restart.
    ASSERT_TRUE(installQtTexts(*QCoreApplication::instance(), Language::German));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Abbrechen");
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "File &name:"), "Datei&name:");
}

TEST(WindowArrangement, PanelKeepsItsSizeTheOthersShareTheRoomRightOfIt)
{
    const QRect area(0, 0, 1004, 642);
    const QSize panel(215, 603);
    const QRect room(215, 0, 789, 642);
    struct Case {
        const char* name;
        QSize panel;
        int others;
        Arrangement how;
    };
    const Case cases[] = {
        {"tile one", panel, 1, Arrangement::Tile},
        {"tile three", panel, 3, Arrangement::Tile},
        {"tile five", panel, 5, Arrangement::Tile},
        {"cascade one", panel, 1, Arrangement::Cascade},
        {"cascade four", panel, 4, Arrangement::Cascade},
        {"tile without panel", QSize(), 2, Arrangement::Tile},
        {"cascade without panel", QSize(), 3, Arrangement::Cascade},
    };
    for (const Case& c : cases) {
        const ArrangedWindows a = arrangeWindows(area, c.panel, c.others, c.how, QPoint(20, 20));
        const QRect expectedRoom = c.panel.isEmpty() ? area : room;
        EXPECT_EQ(a.panel, c.panel.isEmpty() ? QRect() : QRect(QPoint(0, 0), panel)) << c.name;
        ASSERT_EQ(int(a.others.size()), c.others) << c.name;
        int covered = 0;
        for (std::size_t i = 0; i < a.others.size(); ++i) {
            const QRect& r = a.others[i];
            EXPECT_TRUE(expectedRoom.contains(r)) << c.name << " window " << i;
            EXPECT_FALSE(r.intersects(a.panel)) << c.name << " window " << i;
            covered += r.width() * r.height();
            if (c.how == Arrangement::Tile) {
                for (std::size_t j = 0; j < i; ++j)
                    EXPECT_FALSE(r.intersects(a.others[j])) << c.name << " windows " << j << ", " << i;
            } else {
                EXPECT_EQ(r.topLeft(), expectedRoom.topLeft() + int(i) * QPoint(20, 20)) << c.name;
                EXPECT_EQ(r.bottomRight(), expectedRoom.bottomRight() - int(a.others.size() - 1 - i) * QPoint(20, 20))
                    << c.name << " window " << i;
            }
        }
        if (c.how == Arrangement::Tile) {
            EXPECT_EQ(covered, expectedRoom.width() * expectedRoom.height()) << c.name << ": no gaps";
        }
    }
}

TEST(FileHandOff, ASecondStartHandsItsFilesToTheRunningProgramOnly)
{
    QTemporaryDir dir;
    const QString socket = dir.filePath("files");
    EXPECT_FALSE(FileHandOff(socket).handOver({"a.ghf"})) << "nobody runs yet";

    FileHandOff running(socket);
    ASSERT_TRUE(running.listen());
    EXPECT_FALSE(FileHandOff(socket).listen()) << "the running program keeps receiving";
    QStringList received;
    QObject::connect(&running, &FileHandOff::filesHandedIn, [&received](const QStringList& paths) { received = paths; });
    // The second start runs in a process of its own; here it is a thread, so the running
    // side's event loop can answer while it waits.
    bool handed = false;
    QThread* second = QThread::create([&] { handed = FileHandOff(socket).handOver({dir.filePath("night 1.ghf"), "/tmp/b.rec"}); });
    second->start();
    QElapsedTimer waited;
    waited.start();
    while (received.isEmpty() && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    second->wait();
    delete second;
    EXPECT_TRUE(handed);
    EXPECT_EQ(received, (QStringList{dir.filePath("night 1.ghf"), "/tmp/b.rec"}));
}

TEST(FileHandOff, AMessageCutShortOrTooLongHoldsNoFile)
{
    EXPECT_EQ(handOffPaths(handOffMessage({"/a b/c.ghf", "/d.rec"})), (QStringList{"/a b/c.ghf", "/d.rec"}));
    EXPECT_TRUE(handOffPaths("/a.ghf\n/b.g").isEmpty());
    EXPECT_TRUE(handOffPaths(QByteArray(kMaxHandOffBytes, 'a') + '\n').isEmpty());
    EXPECT_TRUE(handOffPaths("").isEmpty());
}

TEST(RecentPlaces, EachKindKeepsItsFolderAndTheListKeepsTenFilesOnce)
{
    RecentPlaces places;
    EXPECT_EQ(startFolder(places, FileKind::Graph, "/home/u/Documents"), "/home/u/Documents");
    rememberFile(places, "/data/night/a.ghf");
    rememberFile(places, "/data/tables/b.CSV");
    rememberFile(places, "/data/sets/c.rec");
    rememberFile(places, "/data/night/a.ghf");
    EXPECT_EQ(startFolder(places, FileKind::Graph, "/x"), "/data/night");
    EXPECT_EQ(startFolder(places, FileKind::Table, "/x"), "/data/tables");
    EXPECT_EQ(startFolder(places, FileKind::Collection, "/x"), "/data/sets");
    EXPECT_EQ(startFolder(places, FileKind::Report, "/x"), "/x");
    EXPECT_EQ(places.recentFiles, (QStringList{"/data/night/a.ghf", "/data/sets/c.rec", "/data/tables/b.CSV"}));
    for (int i = 0; i < 12; ++i)
        rememberFile(places, QStringLiteral("/r/%1.txt").arg(i));
    ASSERT_EQ(places.recentFiles.size(), kRecentFiles);
    EXPECT_EQ(places.recentFiles.front(), "/r/11.txt");
    EXPECT_EQ(places.recentFiles.back(), "/r/2.txt");
    for (const auto& [name, kind] : std::vector<std::pair<QString, FileKind>>{{"x.GHF", FileKind::Graph},
             {"rec", FileKind::Collection}, {".txt", FileKind::Table}, {"a.b.jsonl", FileKind::Table},
             {"r.pdf", FileKind::Report}, {"noextension", FileKind::Other}})
        EXPECT_EQ(fileKindOf(name), kind) << name.toStdString();
}

TEST(Settings, PlacesAndWindowsComeBackAsPlainNumbersAndDamagedOnesAreLeftOut)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("kslm_2.ini");
    Settings written;
    rememberFile(written.places, "/data/night a.ghf");
    rememberFile(written.places, "/data/b,c.rec");
    written.mainWindow = QRect(-20, 30, 900, 600);
    written.mainWindowMaximized = false;
    written.chartSplitter = {420, 180};
    written.assessment.periods = kGermanPeriods;
    written.assessment.surcharge = true;
    written.assessment.holidays = {QDate(2027, 1, 1), QDate(2027, 12, 26)};
    written.assessment.nightLimit = 40.0;
    written.assessment.eventThreshold = 72.5;
    {
        QSettings store(path, settingsFormat());
        ASSERT_FALSE(writeSettings(store, written));
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_TRUE(text.contains("MainWindowGeometry=-20 30 900 600")) << text.constData();
    EXPECT_FALSE(text.contains("@")) << "nothing in Qt's encoded form";
    {
        QSettings store(path, settingsFormat());
        const Settings read = readSettings(store);
        EXPECT_EQ(read.places, written.places);
        EXPECT_EQ(read.mainWindow, written.mainWindow);
        EXPECT_FALSE(read.mainWindowMaximized);
        EXPECT_EQ(read.chartSplitter, written.chartSplitter);
        EXPECT_EQ(read.assessment, written.assessment);
        // Qt's own reader takes the file too.
        QSettings qt(path, QSettings::IniFormat);
        EXPECT_EQ(qt.value("RecentFile2").toString(), "/data/night a.ghf");
    }
    QSettings store(path, settingsFormat());
    for (const auto& [key, value] : std::vector<std::pair<QString, QString>>{{"MainWindowGeometry", "1 2 0 5"},
             {"MainWindowGeometry", "1 2 x 5"}, {"MainWindowGeometry", "1 2 3"}, {"ChartSplitter", "-1 5"},
             {"MainWindowMaximized", "yes"}}) {
        store.setValue(key, value);
        const Settings read = readSettings(store);
        EXPECT_TRUE(key != "MainWindowGeometry" || read.mainWindow.isEmpty()) << value.toStdString();
        EXPECT_TRUE(key != "ChartSplitter" || read.chartSplitter.isEmpty()) << value.toStdString();
        EXPECT_TRUE(key != "MainWindowMaximized" || read.mainWindowMaximized) << value.toStdString();
    }
}
