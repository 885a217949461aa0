// Any settings file: read as the program reads it, every value it takes is one it can
// work with; and what the reader took, written and read again, is the same.
#include "app/Settings.h"
#include "online/RunSetup.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSettings>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz_settings";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    static const QString path = QStringLiteral("%1/kslm-fuzz-settings-%2.ini")
                                    .arg(QDir("/dev/shm").exists() ? "/dev/shm" : QDir::tempPath())
                                    .arg(QCoreApplication::applicationPid());
    static qint64 input = 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));

    QByteArray copy = bytes;
    QBuffer file(&copy);
    file.open(QIODevice::ReadOnly);
    QSettings::SettingsMap taken;
    readSettingsFile(file, taken);
    QByteArray written;
    QBuffer out(&written);
    out.open(QIODevice::WriteOnly);
    if (!writeSettingsFile(out, taken))
        std::abort();
    out.close();
    out.open(QIODevice::ReadOnly);
    QSettings::SettingsMap again;
    readSettingsFile(out, again);
    if (again != taken)
        std::abort();

    {
        QFile settings(path);
        if (!settings.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        settings.write(bytes);
        // A time of its own for each input: Qt reads a settings file again only when its
        // size or time has changed, and one file for all keeps Qt's cache of them still.
        settings.setFileTime(QDateTime::fromMSecsSinceEpoch(++input * 1000, Qt::UTC), QFileDevice::FileModificationTime);
    }
    QSettings store(path, settingsFormat());
    const Settings s = readSettings(store);
    if (!isValidRate(s.realTimeRate))
        std::abort();
    return 0;
}
