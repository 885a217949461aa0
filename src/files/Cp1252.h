#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// Windows-1252, the code page of the text files users exchange with spreadsheets. Qt
// converts only with ICU, so the table is kept here: it is Latin-1 except for 0x80..0x9F.

// A character the code page lacks becomes '?'.
QByteArray toCp1252(QStringView text);
void appendCp1252(QByteArray& out, QStringView text);
// The five bytes the code page leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) pass
// through as the control characters of the same value.
QString fromCp1252(QByteArrayView bytes);
