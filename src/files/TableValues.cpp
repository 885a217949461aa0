#include "TableValues.h"

#include "core/DateFormat.h"

#include <QLocale>

#include <array>
#include <charconv>
#include <string_view>

#include <cmath>
#include <limits>

namespace {

// Reads a date-time's text from left to right: a QStringView, or a QLatin1StringView of
// ASCII text, which needs no conversion first and reads alike.
template <typename Text>
class Scanner {
public:
    explicit Scanner(Text text) : m_text(text) {}

    void skipBlanks()
    {
        while (m_pos < m_text.size() && m_text[m_pos].unicode() == u' ')
            ++m_pos;
    }
    bool take(QChar c)
    {
        if (m_pos < m_text.size() && m_text[m_pos].unicode() == c.unicode()) {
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
        while (digitAt(m_pos)) {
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
        for (; digitAt(m_pos); ++m_pos, ++n)
            if (n < kHeldDigits)
                value += (m_text[m_pos].unicode() - u'0') * (scale /= 10.0);
        if (n == 0)
            return std::nullopt;
        return value;
    }
    // "AM" or "PM" as a word, in any case: false for a morning, true for an afternoon.
    std::optional<bool> meridiem()
    {
        const Text rest = m_text.mid(m_pos);
        if (rest.size() > 2 && QChar(rest[2].unicode()).isLetter())
            return std::nullopt;
        for (const bool afternoon : {false, true})
            if (rest.startsWith(afternoon ? u"PM" : u"AM", Qt::CaseInsensitive)) {
                m_pos += 2;
                return afternoon;
            }
        return std::nullopt;
    }
    // A month by one of its names (12 long ones, then 12 short ones): 1 to 12.
    std::optional<int> monthName(const std::array<QString, 24>& names)
    {
        const Text rest = m_text.mid(m_pos);
        for (std::size_t i = 0; i < names.size(); ++i)
            if (rest.startsWith(names[i], Qt::CaseInsensitive)) {
                m_pos += names[i].size();
                return int(i % 12) + 1;
            }
        return std::nullopt;
    }
    bool atEnd() const { return m_pos >= m_text.size(); }

private:
    bool digitAt(qsizetype at) const
    {
        return at < m_text.size() && m_text[at].unicode() >= u'0' && m_text[at].unicode() <= u'9';
    }

    Text m_text;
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

// The month names Qt writes for "MMMM" and "MMM" in English, whatever the system's language.
std::array<QString, 24> englishMonthNames()
{
    std::array<QString, 24> names;
    for (int month = 1; month <= 12; ++month) {
        names[std::size_t(month - 1)] = QLocale::c().monthName(month, QLocale::LongFormat);
        names[std::size_t(month + 11)] = QLocale::c().monthName(month, QLocale::ShortFormat);
    }
    return names;
}

// The hour of a 12-hour clock on a 24-hour one: 12 AM is midnight, 12 PM noon.
std::optional<int> hourOfDay(int hour, bool afternoon)
{
    if (hour < 1 || hour > 12)
        return std::nullopt;
    return hour % 12 + (afternoon ? 12 : 0);
}

// "-123" or "-123.45" with digits on both sides of the point: what from_chars and Qt read
// as the same double, both rounding correctly.
bool isPlainDecimal(std::string_view text)
{
    std::size_t i = !text.empty() && text.front() == '-' ? 1 : 0;
    const auto digits = [&] {
        const std::size_t from = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9')
            ++i;
        return i > from;
    };
    if (!digits())
        return false;
    if (i < text.size() && text[i] == '.') {
        ++i;
        if (!digits())
            return false;
    }
    return i == text.size();
}

std::optional<float> levelOf(double value)
{
    // Past a float's range the level would stand in the chart as infinite.
    if (!std::isfinite(value) || std::abs(value) > double(std::numeric_limits<float>::max()))
        return std::nullopt;
    return float(value);
}

} // namespace

TableValueReader::TableValueReader(const SystemFormats& formats, int currentYear)
    : m_dateSeparator(formats.dateSeparator), m_timeSeparator(formats.timeSeparator),
      m_decimalSeparator(formats.decimalSeparator), m_namesTheMonth(namesTheMonth(formats.shortDateFormat)),
      m_order(dateOrder(formats.shortDateFormat)), m_currentYear(currentYear)
{
    if (m_namesTheMonth)
        m_monthNames = englishMonthNames();
}

template <typename Text>
std::optional<DateTime> TableValueReader::readDateTime(Text text) const
{
    Scanner<Text> s(text);
    s.skipBlanks();
    const std::optional<DateTime> date = scanDate(s);
    if (!date)
        return std::nullopt;
    s.skipBlanks();
    if (s.atEnd())
        return date;
    const std::optional<DateTime> time = scanTime(s);
    if (!time)
        return std::nullopt;
    return *date + *time;
}

template <typename Scan>
std::optional<DateTime> TableValueReader::scanDate(Scan& s) const
{
    int digits[3] = {0, 0, 0};
    int parts[3] = {0, 0, 0};
    int count = 0;
    for (; count < 3; ++count) {
        if (count > 0 && !s.take(m_dateSeparator) && !(m_namesTheMonth && s.take(u' ')))
            break;
        std::optional<int> n = s.number(4, &digits[count]);
        if (!n && m_namesTheMonth)
            n = s.monthName(m_monthNames);
        if (!n)
            return std::nullopt;
        parts[count] = *n;
    }
    if (count < 2)
        return std::nullopt;
    int year = m_currentYear, month = 0, day = 0, yearDigits = 4;
    if (count == 2) {
        // Day and month in the order of the format, the year being left out.
        const bool monthFirst = m_order == 2 || m_order == 3;
        month = monthFirst ? parts[0] : parts[1];
        day = monthFirst ? parts[1] : parts[0];
    } else {
        switch (m_order) {
        case 1: day = parts[0], month = parts[1], year = parts[2], yearDigits = digits[2]; break;
        case 2: month = parts[0], day = parts[1], year = parts[2], yearDigits = digits[2]; break;
        case 3: year = parts[0], month = parts[1], day = parts[2], yearDigits = digits[0]; break;
        default: year = parts[0], day = parts[1], month = parts[2], yearDigits = digits[0]; break;
        }
        year = fullYear(year, yearDigits, m_currentYear);
    }
    return encodeDate(year, month, day);
}

template <typename Scan>
std::optional<DateTime> TableValueReader::scanTime(Scan& s) const
{
    std::optional<int> hour = s.number(2);
    if (!hour || !s.take(m_timeSeparator))
        return std::nullopt;
    const std::optional<int> minute = s.number(2);
    if (!minute)
        return std::nullopt;
    int second = 0;
    double fraction = 0.0;
    if (s.take(m_timeSeparator)) {
        const std::optional<int> sec = s.number(2);
        if (!sec)
            return std::nullopt;
        second = *sec;
        if (s.take(u'.') || s.take(m_decimalSeparator)) {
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

std::optional<DateTime> TableValueReader::dateTime(QStringView text) const
{
    return readDateTime(text);
}

std::optional<DateTime> TableValueReader::dateTime(QLatin1StringView text) const
{
    return readDateTime(text);
}

std::optional<float> TableValueReader::level(QStringView text) const
{
    QString normal = text.trimmed().toString();
    normal.replace(m_decimalSeparator, u'.');
    bool ok = false;
    const double value = normal.toDouble(&ok);
    return ok ? levelOf(value) : std::nullopt;
}

std::optional<float> TableValueReader::level(QLatin1StringView text) const
{
    const QLatin1StringView trimmed = text.trimmed();
    // Room for the digits a level has; anything longer or else takes the general way.
    std::array<char, 32> normal;
    if (trimmed.size() > qsizetype(normal.size()))
        return level(QString(text));
    std::size_t n = 0;
    for (const char c : trimmed)
        normal[n++] = char16_t(uchar(c)) == m_decimalSeparator.unicode() ? '.' : c;
    const std::string_view plain(normal.data(), n);
    if (!isPlainDecimal(plain))
        return level(QString(text));
    double value = 0;
    std::from_chars(plain.data(), plain.data() + plain.size(), value);
    return levelOf(value);
}

std::optional<DateTime> parseTableDateTime(QStringView text, const SystemFormats& formats, int currentYear)
{
    return TableValueReader(formats, currentYear).dateTime(text);
}

std::optional<float> parseTableLevel(QStringView text, const SystemFormats& formats)
{
    return TableValueReader(formats, 0).level(text);
}

QString invalidDateTimeText(const QString& text)
{
    return QStringLiteral("'%1' is not a valid date and time").arg(text);
}
