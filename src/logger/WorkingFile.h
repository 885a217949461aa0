#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

// The working file "temp/DataSetsTemp.tmp" in the program folder: the first W + 257 bytes
// of a memory image (W = its bytes 12 and 13, high byte first), or the whole image where
// it is shorter. No header, no checksum; a data set collection file is a copy of it.

QString workingFilePath(const QString& programFolder);

// The bytes of an image that the working file (and a collection file) takes: the first
// W + 257, or the whole image when it is shorter; nothing for an image without W.
QByteArray workingFileBytes(QByteArrayView image);

// Replaces the working file whole. An image too short to hold W leaves the old file as it
// was, without a word.
struct TempImageFailure {
    QString text;        // the temp folder's path when it cannot be made, else the write's error
    bool folder = false; // the folder could not be made, and nothing was written
};
std::optional<TempImageFailure> WriteTempImage(const QString& programFolder, QByteArrayView image);
