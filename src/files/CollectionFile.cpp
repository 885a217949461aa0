#include "CollectionFile.h"

#include "core/FileWriting.h"

#include "core/TextTable.h"
#include "logger/WorkingFile.h"

#include <QFile>
#include <QLocale>

CollectionRead readCollectionFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {std::nullopt, cannotOpenText(path, file.errorString())};
    const qint64 size = file.size();
    if (size < kCollectionMinBytes || size > kCollectionMaxBytes)
        return {std::nullopt,
            GetText(u"Files.CollectionSize").arg(path, QLocale().toString(size), QLocale().toString(kCollectionMinBytes),
                QLocale().toString(kCollectionMaxBytes))};
    // Asking for one byte over the limit makes a file that grew since size() come back longer, so
    // it is refused just like a short read.
    QByteArray image = file.read(kCollectionMaxBytes + 1);
    if (image.size() != size)
        return {std::nullopt, cannotOpenText(path, file.errorString())};
    return {std::move(image), {}};
}

std::optional<QString> WriteCollectionFile(QByteArrayView image, const QString& path)
{
    return writeWholeFile(path, workingFileBytes(image));
}
