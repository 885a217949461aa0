#include "app/ProgramFolders.h"
#include "app/Settings.h"

#include "meter/PortList.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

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
    EXPECT_EQ(programFolder(dir.path(), "/home/user/data"), dir.path());
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    if (QFileInfo(dir.path()).isWritable())
        GTEST_SKIP() << "running as root: every folder is writable";
    EXPECT_EQ(programFolder(dir.path(), "/home/user/data"), "/home/user/data");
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
        QSettings store(path, QSettings::IniFormat);
        const Settings s = readSettings(store);
        EXPECT_FLOAT_EQ(s.realTimeRate, 0.2f);
        EXPECT_EQ(s.lastConnectedPort, 0);
        EXPECT_EQ(s.lastConnectedModel, 390);
        store.setValue("LastConnectedPort", "x");
        for (const char* rate : {"fast", "0", "-1", "nan", "inf"}) {
            store.setValue("RealTimeRate", rate);
            const Settings damaged = readSettings(store);
            EXPECT_FLOAT_EQ(damaged.realTimeRate, 0.2f) << rate;
            EXPECT_EQ(damaged.lastConnectedPort, 0);
        }
    }
    {
        QSettings store(path, QSettings::IniFormat);
        writeSettings(store, {1.5f, 2, "ttyUSB1", 390});
    }
    QSettings store(path, QSettings::IniFormat);
    const Settings s = readSettings(store);
    EXPECT_FLOAT_EQ(s.realTimeRate, 1.5f);
    EXPECT_EQ(s.lastConnectedPort, 2);
    EXPECT_EQ(s.lastConnectedPortName, "ttyUSB1");
}
