#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

// The data set collection file: the meter's memory image as the meter sent it, cut after
// the last used address. Byte-for-byte what the working file holds (workingFileBytes).

// A smaller file has no memory pointer; a larger one is bigger than any image.
constexpr qint64 kCollectionMinBytes = 14;
constexpr qint64 kCollectionMaxBytes = 65600;

struct CollectionRead {
    std::optional<QByteArray> image; // empty when error holds why
    QString error;
};

// The whole file as the memory image. A file of another size than 14 to 65,600 bytes is
// refused before anything of it is read.
CollectionRead readCollectionFile(const QString& path);

// Replaces the file atomically with the collection bytes of the image. Gives the error
// text, or nothing on success.
std::optional<QString> WriteCollectionFile(QByteArrayView image, const QString& path);
