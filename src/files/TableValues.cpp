#include "TableValues.h"

#include "core/DateFormat.h"

#include <QLocale>

#include <cmath>
#include <limits>

namespace {

class Scanner {
public:
    explicit Scanner(QStringView text) : m_text(text) {}

    void skipBlanks()
    {
        while (m_pos < m_text.size() && m_text[m_pos] == u' ')
            ++m_pos;
    }
    bool take(QChar c)
    {
        if (m_pos < m_text.size() && m_text[m_pos] == c) {
            ++m_pos;
            return true;
        }
        return false;
    }
    // A run of 1 to maxDigits decimal digits; the digit count in *digits.
    std::optional<int> number(int maxDigits, int* digits = nullptr)
    {
        int value = 0;
        int n = 0;
        while (m_pos < m_text.size() && m_text[m_pos].isDigit() && m_text[m_pos].unicode() < 0x80) {
            if (++n > maxDigits)
                return std::nullopt;
            value = value * 10 + (m_text[m_pos].unicode() - u'0');
            ++m_pos;
        }
        if (n == 0)
            return std::nullopt;
        if (digits)
            *digits = n;
        return value;
    }
    // A run of digits after a decimal point as a fraction, of any length: ".5" is a half,
    // ".010" a hundredth. Digits beyond what a date-time holds count for nothing.
    std::optional<double> fraction()
    {
        constexpr int kHeldDigits = 9;
        double value = 0.0;
        double scale = 1.0;
        int n = 0;
        for (; m_pos < m_text.size() && m_text[m_pos].isDigit() && m_text[m_pos].unicode() < 0x80; ++m_pos, ++n)
            if (n < kHeldDigits)
                value += (m_text[m_pos].unicode() - u'0') * (scale /= 10.0);
        if (n == 0)
            return std::nullopt;
        return value;
    }
    // "AM" or "PM" as a word, in any case: false for a morning, true for an afternoon.
    std::optional<bool> meridiem()
    {
        const QStringView rest = m_text.mid(m_pos);
        if (rest.size() > 2 && rest[2].isLetter())
            return std::nullopt;
        for (const bool afternoon : {false, true})
            if (rest.startsWith(afternoon ? u"PM" : u"AM", Qt::CaseInsensitive)) {
                m_pos += 2;
                return afternoon;
            }
        return std::nullopt;
    }
    // A month by its name, long or short, in the English that Qt writes for "MMMM" and
    // "MMM": 1 to 12.
    std::optional<int> monthName()
    {
        const QStringView rest = m_text.mid(m_pos);
        for (QLocale::FormatType type : {QLocale::LongFormat, QLocale::ShortFormat})
            for (int month = 1; month <= 12; ++month) {
                const QString name = QLocale::c().monthName(month, type);
                if (rest.startsWith(name, Qt::CaseInsensitive)) {
                    m_pos += name.size();
                    return month;
                }
            }
        return std::nullopt;
    }
    bool atEnd() const { return m_pos >= m_text.size(); }

private:
    QStringView m_text;
    qsizetype m_pos = 0;
};

int fullYear(int year, int digits, int currentYear)
{
    if (digits > 2)
        return year;
    // Within a window of 50 years before the current year and the 49 after it.
    const int base = currentYear - 50;
    int full = base / 100 * 100 + year;
    if (full < base)
        full += 100;
    return full;
}

// A short date format that spells the month, as "d MMM yyyy" does, the C locale's.
bool namesTheMonth(const QString& shortDateFormat)
{
    return shortDateFormat.contains(QStringLiteral("MMM"));
}

// The order of day, month and year in the format, numbered as analyseDateFormat does.
// A format that names the month may have blanks for separators, which that analysis does
// not look for, so there the letters decide.
int dateOrder(const QString& shortDateFormat)
{
    if (!namesTheMonth(shortDateFormat))
        return analyseDateFormat(shortDateFormat).order;
    const qsizetype d = shortDateFormat.indexOf(u'd');
    const qsizetype m = shortDateFormat.indexOf(u'M');
    const qsizetype y = shortDateFormat.indexOf(u'y');
    if (y < d && y < m)
        return m < d ? 3 : 4;
    return d < m ? 1 : 2;
}

std::optional<DateTime> scanDate(Scanner& s, const SystemFormats& formats, int currentYear)
{
    const QChar sep = formats.dateSeparator;
    const bool monthNames = namesTheMonth(formats.shortDateFormat);
    int digits[3] = {0, 0, 0};
    int parts[3] = {0, 0, 0};
    int count = 0;
    for (; count < 3; ++count) {
        if (count > 0 && !s.take(sep) && !(monthNames && s.take(u' ')))
            break;
        std::optional<int> n = s.number(4, &digits[count]);
        if (!n && monthNames)
            n = s.monthName();
        if (!n)
            return std::nullopt;
        parts[count] = *n;
    }
    if (count < 2)
        return std::nullopt;
    const int order = dateOrder(formats.shortDateFormat);
    int year = currentYear, month = 0, day = 0, yearDigits = 4;
    if (count == 2) {
        // Day and month in the order of the format, the year being left out.
        const bool monthFirst = order == 2 || order == 3;
        month = monthFirst ? parts[0] : parts[1];
        day = monthFirst ? parts[1] : parts[0];
    } else {
        switch (order) {
        case 1: day = parts[0], month = parts[1], year = parts[2], yearDigits = digits[2]; break;
        case 2: month = parts[0], day = parts[1], year = parts[2], yearDigits = digits[2]; break;
        case 3: year = parts[0], month = parts[1], day = parts[2], yearDigits = digits[0]; break;
        default: year = parts[0], day = parts[1], month = parts[2], yearDigits = digits[0]; break;
        }
        year = fullYear(year, yearDigits, currentYear);
    }
    return encodeDate(year, month, day);
}

// The hour of a 12-hour clock on a 24-hour one: 12 AM is midnight, 12 PM noon.
std::optional<int> hourOfDay(int hour, bool afternoon)
{
    if (hour < 1 || hour > 12)
        return std::nullopt;
    return hour % 12 + (afternoon ? 12 : 0);
}

std::optional<DateTime> scanTime(Scanner& s, const SystemFormats& formats)
{
    std::optional<int> hour = s.number(2);
    if (!hour || !s.take(formats.timeSeparator))
        return std::nullopt;
    const std::optional<int> minute = s.number(2);
    if (!minute)
        return std::nullopt;
    int second = 0;
    double fraction = 0.0;
    if (s.take(formats.timeSeparator)) {
        const std::optional<int> sec = s.number(2);
        if (!sec)
            return std::nullopt;
        second = *sec;
        if (s.take(u'.') || s.take(formats.decimalSeparator)) {
            const std::optional<double> digits = s.fraction();
            if (!digits)
                return std::nullopt;
            fraction = *digits;
        }
    }
    s.skipBlanks();
    if (const std::optional<bool> afternoon = s.meridiem())
        hour = hourOfDay(*hour, *afternoon);
    if (!hour)
        return std::nullopt;
    const std::optional<DateTime> time = encodeTime(*hour, *minute, second);
    if (!time)
        return std::nullopt;
    return *time + fraction / kSecondsPerDay;
}

} // namespace

std::optional<DateTime> parseTableDateTime(QStringView text, const SystemFormats& formats, int currentYear)
{
    Scanner s(text);
    s.skipBlanks();
    const std::optional<DateTime> date = scanDate(s, formats, currentYear);
    if (!date)
        return std::nullopt;
    s.skipBlanks();
    if (s.atEnd())
        return date;
    const std::optional<DateTime> time = scanTime(s, formats);
    if (!time)
        return std::nullopt;
    return *date + *time;
}

std::optional<float> parseTableLevel(QStringView text, const SystemFormats& formats)
{
    QString normal = text.trimmed().toString();
    normal.replace(formats.decimalSeparator, u'.');
    bool ok = false;
    const double value = normal.toDouble(&ok);
    // Past a float's range the level would stand in the chart as infinite.
    if (!ok || !std::isfinite(value) || std::abs(value) > double(std::numeric_limits<float>::max()))
        return std::nullopt;
    return float(value);
}

QString invalidDateTimeText(const QString& text)
{
    return QStringLiteral("'%1' is not a valid date and time").arg(text);
}
