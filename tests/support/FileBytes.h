#pragma once

// Files and times as the tests write and compare them.
#include "core/DateTime.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QString>

// A time on 13 October 2014, the day the test files were recorded.
inline DateTime at(int h, int m, int s, int ms)
{
    return *encodeDate(2014, 10, 13) + *encodeTime(h, m, s, ms);
}

// A file's bytes; a file that is not there fails the test.
inline QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

// Writes a file whole, in place of what it held; false when it could not.
[[nodiscard]] inline bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}
