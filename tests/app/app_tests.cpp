#include "app/DateFormat.h"
#include "app/ProgramFolders.h"
#include "app/QtTranslations.h"
#include "app/Settings.h"

#include "meter/PortList.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

TEST(DateFormat, SeparatorAndOrderFromTheShortDateFormat)
{
    struct Case {
        const char* format;
        QChar separator;
        int order;
    };
    const Case cases[] = {
        {"dd.MM.yyyy", u'.', 1},
        {"M/d/yyyy", u'/', 2},
        {"yyyy-MM-dd", u'-', 3},
        {"yyyy/dd/MM", u'/', 4},
        {"ddMMyyyy", u'-', 2}, // none of the four separators
        {"d-M-yy", u'-', 1},
        {"yy.MM.dd", u'.', 3},
    };
    for (const Case& c : cases) {
        const DateFormat f = analyseDateFormat(c.format);
        EXPECT_EQ(f.separator, c.separator) << c.format;
        EXPECT_EQ(f.order, c.order) << c.format;
    }
}

TEST(ProgramFolders, ManualByLanguage)
{
    EXPECT_EQ(manualFileName(QLocale::German), "4412 7306 de 01.pdf");
    EXPECT_EQ(manualFileName(QLocale::Spanish), "4412 7306 es 01.pdf");
    EXPECT_EQ(manualFileName(QLocale::Russian), "4412 7306 ru 01.pdf");
    EXPECT_EQ(manualFileName(QLocale::Portuguese), "4412 7306 en 01.pdf");
}

TEST(ProgramFolders, InstalledProgramUsesTheUserFolder)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("kslm_2");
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

TEST(PortList, CommandLinePortsComeFirstEachOnce)
{
    EXPECT_EQ(portListFor({"/dev/pts/4", "ttyUSB0"}, {"ttyS0", "ttyUSB0"}),
        QStringList({"/dev/pts/4", "ttyUSB0", "ttyS0"}));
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
        writeSettings(store, {1.5f, 2, "ttyUSB1", 390});
    }
    QSettings store(path, settingsFormat());
    const Settings s = readSettings(store);
    EXPECT_FLOAT_EQ(s.realTimeRate, 1.5f);
    EXPECT_EQ(s.lastConnectedPort, 2);
    EXPECT_EQ(s.lastConnectedPortName, "ttyUSB1");
}

TEST(Settings, QtsIniLayoutBothWaysAndNoEncodedValue)
{
    QTemporaryDir dir;
    const QString ours = dir.filePath("ours.ini");
    const QString qts = dir.filePath("qts.ini");
    const QStringList names = {"ttyUSB0", "/dev/serial/by-id/usb-Kelvra_SLM-if00-port0", " a, b; c = \"d\" \\ ",
        "@ttyS0", "@@", "Gerät\tü", ""};
    for (const QString& name : names) {
        const Settings written{0.5f, 3, name, 390};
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
    QFile file(damaged);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[General]\nRealTimeRate=@Variant(\\0\\0\\0\\v\x0b\x0b\x0b\x0b\x0b\x0b)\n"
               "LastConnectedPort=@Variant(\\0\\0\\0\\x2\\0\\0\\0\\x5)\nLastConnectedPortName=@ByteArray(ttyS9)\n"
               "LastConnectedModel=391\n");
    file.close();
    QSettings store(damaged, settingsFormat());
    const Settings s = readSettings(store);
    EXPECT_FLOAT_EQ(s.realTimeRate, 0.2f);
    EXPECT_EQ(s.lastConnectedPort, 0);
    EXPECT_TRUE(s.lastConnectedPortName.isEmpty());
    EXPECT_EQ(s.lastConnectedModel, 391);
}

TEST(QtTranslations, QtsOwnDialogsSpeakGerman)
{
    ASSERT_TRUE(installGermanQtTexts(*QCoreApplication::instance()));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Abbrechen");
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "File &name:"), "Datei&name:");
}
