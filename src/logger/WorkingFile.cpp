#include "WorkingFile.h"

#include "DataSets.h"

#include "core/FileWriting.h"

#include <QDir>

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

std::optional<TempImageFailure> WriteTempImage(const QString& programFolder, QByteArrayView image)
{
    const QString folder = tempFolder(programFolder);
    if (!QDir().mkpath(folder))
        return TempImageFailure{QDir::toNativeSeparators(folder), true};
    if (!memoryPointerLow16(image))
        return std::nullopt;
    if (std::optional<QString> error = writeWholeFile(workingFilePath(programFolder), workingFileBytes(image)))
        return TempImageFailure{std::move(*error), false};
    return std::nullopt;
}
