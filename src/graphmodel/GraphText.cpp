#include "GraphText.h"

#include <cmath>

namespace {

const QDate kEpoch(1899, 12, 30);
// 1 January 0001 and 31 December 9999 as date-times.
constexpr double kFirstDay = -693593.0;
constexpr double kLastDay = 2958465.0;

// The fields after the date are built in a buffer and appended at once: a million lines
// a second leave no room for an allocation per field.
class FieldBuffer {
public:
    void put(QChar c) { m_chars[m_size++] = c.unicode(); }
    void twoDigits(int value)
    {
        put(QChar(u'0' + value / 10));
        put(QChar(u'0' + value % 10));
    }
    void number(qint64 value)
    {
        char16_t digits[20];
        int n = 0;
        do {
            digits[n++] = char16_t(u'0' + value % 10);
            value /= 10;
        } while (value > 0);
        while (n > 0)
            m_chars[m_size++] = digits[--n];
    }
    void appendTo(QString& out) const { out.append(reinterpret_cast<const QChar*>(m_chars), m_size); }

private:
    char16_t m_chars[64];
    qsizetype m_size = 0;
};

// A level with one decimal, rounded half away from zero as QString::number rounds: a float
// times ten is exact in a double. Gives false for a level too large for the buffer.
bool putLevel(FieldBuffer& out, float y, QChar decimal)
{
    const double tenths = std::fabs(double(y) * 10.0);
    if (!(tenths < 1e15))
        return false;
    double whole = std::floor(tenths);
    if (tenths - whole >= 0.5)
        whole += 1.0;
    const auto n = qint64(whole);
    if (y < 0)
        out.put(u'-');
    out.number(n / 10);
    out.put(decimal);
    out.put(QChar(u'0' + int(n % 10)));
    return true;
}

} // namespace

QChar fileDecimalSeparator(QChar separator, const SystemFormats& formats)
{
    return separator == formats.decimalSeparator ? QChar(u'.') : formats.decimalSeparator;
}

GraphTextWriter::GraphTextWriter(const SystemFormats& formats, QChar separator)
    : m_formats(formats), m_separator(separator), m_decimal(fileDecimalSeparator(separator, formats))
{
}

bool GraphTextWriter::append(QString& out, DateTime x, float y)
{
    if (x == 0.0 || !(x >= kFirstDay && x < kLastDay + 1.0))
        return false;
    double days = std::floor(x);
    qint64 ms = std::llround((x - days) * kMsPerDay);
    if (ms >= qint64(kMsPerDay)) {
        days += 1;
        ms = 0;
    }
    const qint64 day = qint64(days);
    if (m_dateText.isEmpty() || day != m_day) {
        m_day = day;
        m_dateText = kEpoch.addDays(day).toString(m_formats.shortDateFormat);
    }
    out += m_dateText;
    FieldBuffer fields;
    fields.put(m_separator);
    const int msOfDay = int(ms);
    fields.twoDigits(msOfDay / 3'600'000);
    fields.put(u':');
    fields.twoDigits(msOfDay / 60'000 % 60);
    fields.put(u':');
    fields.twoDigits(msOfDay / 1000 % 60);
    fields.put(u'.');
    fields.put(QChar(u'0' + msOfDay % 1000 / 100));
    fields.twoDigits(msOfDay % 100);
    fields.put(m_separator);
    const bool levelPut = putLevel(fields, y, m_decimal);
    fields.appendTo(out);
    if (!levelPut) {
        QString level = QString::number(double(y), 'f', 1);
        level.replace(u'.', m_decimal);
        out += level;
    }
    return true;
}

QString graphTextLine(DateTime x, float y, const SystemFormats& formats, QChar separator)
{
    QString line;
    GraphTextWriter(formats, separator).append(line, x, y);
    return line;
}

QString graphClipboardText(const GraphSummaryTexts& s, const GraphSeries& series, const SystemFormats& formats)
{
    QString text;
    const auto line = [&text](const QString& content) { text += content + u'\n'; };
    line("Start Zeit:" + s.startTime);
    line("Messrate:" + s.rate);
    line("Datensatz:" + s.points);
    line("Mittel.:" + s.average);
    line("Maximum:" + s.max + "@" + s.maxTime);
    line("Minimum:" + s.min + "@" + s.minTime);
    line("Punkt A:" + s.cursorA + "@" + s.cursorATime);
    line("Punkt B:" + s.cursorB + "@" + s.cursorBTime);
    line("Max. zwischen A und B:" + s.maxAB + "@" + s.maxABTime);
    line("Min. zwischen A und B:" + s.minAB + "@" + s.minABTime);
    line("Mittel zwischen A und B:" + s.averageAB);
    GraphTextWriter writer(formats, u'\t');
    for (int i = 0; i < series.points(); ++i) {
        if (writer.append(text, series.x[std::size_t(i)], series.y[std::size_t(i)]))
            text += u'\n';
    }
    return text;
}
