#pragma once

#include "DateTime.h"

#include <QLocale>
#include <QString>

#include <optional>

// The user's date, time and number formats, read once and passed to every function that
// formats or parses, so the same code runs under German and English formats in one test.
struct SystemFormats {
    QString shortDateFormat; // a QDateTime pattern, e.g. "dd.MM.yyyy"
    QString longTimeFormat;  // e.g. "HH:mm:ss"
    QChar dateSeparator = u'.';
    QChar timeSeparator = u':';
    QChar decimalSeparator = u',';
    QLocale::Language language = QLocale::German;

    static SystemFormats fromLocale(const QLocale& locale);
};

// A level with one decimal, e.g. "94,3".
QString formatLevel(double level, const SystemFormats& formats);
// Seconds to the millisecond, with as many decimals as that needs and at least one, e.g.
// "0,25", "0,2", "1,0".
QString formatSpacing(double seconds, const SystemFormats& formats);
// A number written with the locale's decimal separator, blanks around it allowed; empty
// when the text is no finite number.
std::optional<double> parseDecimal(QString text, const SystemFormats& formats);
// The short date followed by the long time, e.g. "13.10.2014 09:05:30".
QString formatDateTime(DateTime value, const SystemFormats& formats);
