#include "ProgramFolders.h"

#include <QFileInfo>

bool isWritableFolder(const QString& folder)
{
    const QFileInfo info(folder);
    return info.isDir() && info.isWritable();
}

QString programFolder(const QString& executableFolder, const QString& userDataFolder,
    const std::function<bool(const QString&)>& writable)
{
    return writable(executableFolder) ? executableFolder : userDataFolder;
}

QString manualFileName(QLocale::Language language)
{
    const char* code = "en";
    switch (language) {
    case QLocale::German: code = "de"; break;
    case QLocale::French: code = "fr"; break;
    case QLocale::Italian: code = "it"; break;
    case QLocale::Dutch: code = "nl"; break;
    case QLocale::Russian: code = "ru"; break;
    case QLocale::Spanish: code = "es"; break;
    default: break;
    }
    return QStringLiteral("4412 7306 %1 01.pdf").arg(QLatin1String(code));
}
