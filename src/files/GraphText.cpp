#include "GraphText.h"

#include <cmath>

namespace {

// Day 0 of the date-times: 1 is 31 December 1899 and 45000 is 15 March 2023.
const QDate kEpoch(1899, 12, 30);
// 1 January 0001 and 31 December 9999 as date-times.
constexpr double kFirstDay = -693593.0;
constexpr double kLastDay = 2958465.0;

void appendTwoDigits(QString& out, int value)
{
    out += QChar(u'0' + value / 10);
    out += QChar(u'0' + value % 10);
}

} // namespace

QChar fileDecimalSeparator(QChar separator, const SystemFormats& formats)
{
    return separator == formats.decimalSeparator ? QChar(u'.') : formats.decimalSeparator;
}

// The formats are held by reference and must outlive the writer.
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
    out += m_separator;
    const int msOfDay = int(ms);
    appendTwoDigits(out, msOfDay / 3'600'000);
    out += u':';
    appendTwoDigits(out, msOfDay / 60'000 % 60);
    out += u':';
    appendTwoDigits(out, msOfDay / 1000 % 60);
    out += u'.';
    out += QChar(u'0' + msOfDay % 1000 / 100);
    appendTwoDigits(out, msOfDay % 100);
    out += m_separator;
    QString level = QString::number(double(y), 'f', 1);
    level.replace(u'.', m_decimal);
    out += level;
    return true;
}

// A point that append refuses gives an empty string.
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
        // The line feed depends on the result, so a skipped point leaves no blank line.
        if (writer.append(text, series.x[std::size_t(i)], series.y[std::size_t(i)]))
            text += u'\n';
    }
    return text;
}
