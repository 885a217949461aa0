#pragma once

#include <QLocale>
#include <QString>

#include <functional>

// Whether this is a folder the program may write into.
bool isWritableFolder(const QString& folder);

// Where an installed program keeps its read-only files (the manual): "share/kslm_2" beside
// the folder of the executable, "<prefix>/bin", wherever the prefix is.
QString installedDataFolder(const QString& executableFolder);

// The folder that holds "template/", "temp/" and "Instruction Manual/": beside the
// executable in a build folder, or the user's data folder for an installed program or one
// in a folder it may not write into.
QString programFolder(const QString& executableFolder, const QString& userDataFolder,
    const std::function<bool(const QString&)>& writable = isWritableFolder);

// The manual for a language, inside "Instruction Manual/".
QString manualFileName(QLocale::Language language);

// The manual's path: the first of the executable's folder, the installed data folder and
// the program folder that holds it, else the one in the executable's folder.
QString manualPath(const QString& executableFolder, const QString& programFolder, QLocale::Language language);
