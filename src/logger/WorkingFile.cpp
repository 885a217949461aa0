/*
 * Stores the leading part of a memory image in a file below the program folder. workingFileBytes
 * picks the bytes and WriteTempImage saves them through QSaveFile, which replaces the old file
 * only on a successful commit.
 */
#include "WorkingFile.h"

#include "DataSets.h"

#include <QDir>
#include <QSaveFile>

#include <algorithm>

namespace {

QString tempFolder(const QString& programFolder)
{
    return QDir(programFolder).filePath(QStringLiteral("temp"));
}

} // namespace

QString workingFilePath(const QString& programFolder)
{
    return QDir(tempFolder(programFolder)).filePath(QStringLiteral("DataSetsTemp.tmp"));
}

QByteArray workingFileBytes(QByteArrayView image)
{
    const std::optional<int> w = memoryPointerLow16(image);
    // With W = 256 this takes 513 bytes; the minimum keeps first() within a shorter image.
    return w ? image.first(std::min<qsizetype>(*w + 257, image.size())).toByteArray() : QByteArray();
}

std::optional<QString> WriteTempImage(const QString& programFolder, QByteArrayView image)
{
    const QString folder = tempFolder(programFolder);
    if (!QDir().mkpath(folder))
        return QDir::toNativeSeparators(folder);
    const std::optional<int> w = memoryPointerLow16(image);
    // An empty result says only that the folder exists, not that anything was written.
    if (!w)
        return std::nullopt;
    QSaveFile file(workingFilePath(programFolder));
    if (!file.open(QIODevice::WriteOnly))
        return std::nullopt;
    file.write(workingFileBytes(image));
    file.commit();
    return std::nullopt;
}
