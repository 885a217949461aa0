/*
 * Derives the program's folders from the place of the executable. programFolder chooses between
 * the executable's folder and the user's data folder, and manualPath looks for the manual of one
 * language in three folders in turn, with installedDataFolder as the second.
 */
#include "ProgramFolders.h"

#include <QDir>
#include <QFileInfo>

bool isWritableFolder(const QString& folder)
{
    const QFileInfo info(folder);
    return info.isDir() && info.isWritable();
}

QString installedDataFolder(const QString& executableFolder)
{
    // cleanPath resolves the ".." in the text alone: "/usr/bin" gives "/usr/share/kslm_2".
    return QDir::cleanPath(executableFolder + QStringLiteral("/../share/kslm_2"));
}

QString programFolder(const QString& executableFolder, const QString& userDataFolder,
    const std::function<bool(const QString&)>& writable)
{
    // A prefix the user may write into (~/.local, a test's) is still no place for working files.
    const bool installed = QFileInfo(installedDataFolder(executableFolder)).isDir();
    return !installed && writable(executableFolder) ? executableFolder : userDataFolder;
}

QString manualFileName(QLocale::Language language)
{
    // A language without a case below gets the English manual.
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

QString manualPath(const QString& executableFolder, const QString& programFolder, QLocale::Language language)
{
    const QString name = QStringLiteral("Instruction Manual/") + manualFileName(language);
    for (const QString& folder : {executableFolder, installedDataFolder(executableFolder), programFolder}) {
        const QString file = QDir(folder).filePath(name);
        if (QFileInfo::exists(file))
            return file;
    }
    // With no copy found the caller still gets a full path, never an empty one.
    return QDir(executableFolder).filePath(name);
}
