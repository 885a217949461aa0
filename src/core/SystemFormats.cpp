#include "SystemFormats.h"

#include <cmath>

namespace {

// The first character of a pattern that is neither a format letter nor a quote.
QChar firstSeparator(const QString& pattern, QChar fallback)
{
    for (QChar c : pattern)
        if (!c.isLetter() && c != u'\'' && !c.isSpace())
            return c;
    return fallback;
}

// Qt's long time formats carry the time zone ("HH:mm:ss t"); the program's times never do.
QString withoutTimeZone(QString pattern)
{
    pattern.remove(u't');
    return pattern.trimmed();
}

} // namespace

SystemFormats SystemFormats::fromLocale(const QLocale& locale)
{
    SystemFormats f;
    f.shortDateFormat = locale.dateFormat(QLocale::ShortFormat);
    f.longTimeFormat = withoutTimeZone(locale.timeFormat(QLocale::LongFormat));
    f.dateSeparator = firstSeparator(f.shortDateFormat, u'/');
    f.timeSeparator = firstSeparator(f.longTimeFormat, u':');
    const QString decimal = locale.decimalPoint();
    // The decimal point is a string in QLocale, but the format keeps one character, so only its
    // first is taken.
    f.decimalSeparator = decimal.isEmpty() ? u'.' : decimal.front();
    f.language = locale.language();
    return f;
}

QString formatLevel(double level, const SystemFormats& formats)
{
    // QString::number writes a point in every locale, so replacing it is enough: 94.26 becomes
    // "94.3", then "94,3".
    QString text = QString::number(level, 'f', 1);
    text.replace(u'.', formats.decimalSeparator);
    return text;
}

QString formatSpacing(double seconds, const SystemFormats& formats)
{
    QString text = QString::number(seconds, 'f', 3);
    while (text.endsWith(u'0') && text.at(text.size() - 2) != u'.')
        text.chop(1);
    text.replace(u'.', formats.decimalSeparator);
    return text;
}

std::optional<double> parseDecimal(QString text, const SystemFormats& formats)
{
    // With a decimal comma "94,3" and "94.3" both parse, while "1.234,5" turns into "1.234.5" and
    // is refused.
    text.replace(formats.decimalSeparator, u'.');
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

QString formatDateTime(DateTime value, const SystemFormats& formats)
{
    const QDateTime dt = toQDateTime(value);
    return dt.toString(formats.shortDateFormat) + u' ' + dt.toString(formats.longTimeFormat);
}
