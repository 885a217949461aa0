#pragma once

#include "core/SystemFormats.h"

#include <QLocale>

// The desktops the tests run under, read from Qt's locale data as the program reads them.
inline const SystemFormats kGerman = SystemFormats::fromLocale(QLocale(QLocale::German, QLocale::Germany));
inline const SystemFormats kEnglish = SystemFormats::fromLocale(QLocale(QLocale::English, QLocale::UnitedStates));

// German formats written out with a four-digit year, for figures that should not follow
// Qt's locale data.
inline const SystemFormats kGermanFullYear = [] {
    SystemFormats f;
    f.shortDateFormat = QStringLiteral("dd.MM.yyyy");
    f.longTimeFormat = QStringLiteral("HH:mm:ss");
    f.dateSeparator = u'.';
    f.timeSeparator = u':';
    f.decimalSeparator = u',';
    f.language = QLocale::German;
    return f;
}();
