#pragma once

#include "core/DateTime.h"
#include "core/SystemFormats.h"

#include <QString>

#include <array>
#include <optional>

// The cells of a table read back as values, by the system's conventions.

// "date time" as the table holds it: the date in the order of the short date format with
// the date separator (a two-digit year lies within 50 years before or after
// currentYear's century window, a missing year is currentYear), then optionally the time
// as hours, minutes and seconds with the time separator, the seconds followed by a fraction
// of any length after either a point or the decimal separator, and "AM" or "PM" after a
// 12-hour time. Anything after a valid time is ignored. Empty when the text holds no valid
// date and time.
std::optional<DateTime> parseTableDateTime(QStringView text, const SystemFormats& formats, int currentYear);

// A level with the decimal separator, or with a point, which a ".csv" under a decimal
// comma holds.
std::optional<float> parseTableLevel(QStringView text, const SystemFormats& formats);

// The same readings for many rows: the formats analysed once. The Latin-1 forms take text
// of ASCII characters alone, as most rows are, and read it as the string forms would.
class TableValueReader {
public:
    TableValueReader(const SystemFormats& formats, int currentYear);

    std::optional<DateTime> dateTime(QStringView text) const;
    std::optional<DateTime> dateTime(QLatin1StringView text) const;
    std::optional<float> level(QStringView text) const;
    std::optional<float> level(QLatin1StringView text) const;

private:
    template <typename Text>
    std::optional<DateTime> readDateTime(Text text) const;
    template <typename Scan>
    std::optional<DateTime> scanDate(Scan& s) const;
    template <typename Scan>
    std::optional<DateTime> scanTime(Scan& s) const;

    QChar m_dateSeparator;
    QChar m_timeSeparator;
    QChar m_decimalSeparator;
    bool m_namesTheMonth;
    int m_order;
    int m_currentYear;
    std::array<QString, 24> m_monthNames; // long, then short; only where the format names the month
};

// The error text of a date and time that does not convert.
QString invalidDateTimeText(const QString& text);
