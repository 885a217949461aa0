#pragma once

#include <QLocale>
#include <QString>

#include <functional>

// Whether this is a folder the program may write into.
bool isWritableFolder(const QString& folder);

// The folder that holds "template/", "temp/" and "Instruction Manual/": beside the
// executable, or the user's data folder where that one is not writable (an installed
// program).
QString programFolder(const QString& executableFolder, const QString& userDataFolder,
    const std::function<bool(const QString&)>& writable = isWritableFolder);

// The manual for the system's language, inside "Instruction Manual/".
QString manualFileName(QLocale::Language language);
