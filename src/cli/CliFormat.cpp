#include "CliFormat.h"

#include "files/IsoTable.h"
#include "graphmodel/AcousticFigures.h"
#include "files/TableValues.h"

#include <QJsonDocument>
#include <QRegularExpression>
#include <QTimeZone>

#include <cmath>

QString isoDateTime(DateTime value)
{
    return isoTime(value, QTimeZone::systemTimeZone());
}

QString formatTime(DateTime value, const TimeStyle& style)
{
    return style.iso ? isoDateTime(value) : formatDateTime(value, style.formats);
}

QString readingIndicators(const LiveReading& r)
{
    QString flags = r.weightingA ? "dBA" : "dBC";
    flags += r.fastWeighting ? " FAST" : " SLOW";
    if (r.recording)
        flags += " REC";
    // While the mode is on, 1 is MAX, 2 is MIN and any other value is shown as MAX/MIN.
    // readingJson uses the same mapping.
    if (r.maxMinMode)
        flags += r.maxMinSelect == 1 ? " MAX" : r.maxMinSelect == 2 ? " MIN" : " MAX/MIN";
    if (r.memoryRead)
        flags += " MEM#" + QString::number(r.readNumber);
    if (r.overRange)
        flags += " OVER";
    if (r.underRange)
        flags += " UNDER";
    if (r.memoryFull)
        flags += " FULL";
    return flags;
}

QString readingLine(const LiveReading& r, const TimeStyle& style)
{
    // displayNumber counts tenths: 653 is printed as 65.3.
    return formatTime(r.receivedAt, style) + "  " + formatLevel(r.level, style.formats) + " " + readingIndicators(r)
        + "  display " + formatLevel(r.displayNumber / 10.0, style.formats) + "  battery "
        + QString::number(r.batteryBars) + "  meter " + r.timeText + " " + r.dateText;
}

QJsonObject readingJson(const LiveReading& r)
{
    QJsonObject o{
        {"level", jsonLevel(r.level)},
        {"weighting", r.weightingA ? "A" : "C"},
        {"timeWeighting", r.fastWeighting ? "FAST" : "SLOW"},
        {"recording", r.recording},
        {"maxMin", !r.maxMinMode ? QJsonValue() : r.maxMinSelect == 1 ? "MAX" : r.maxMinSelect == 2 ? "MIN" : "MAX/MIN"},
        {"overRange", r.overRange},
        {"underRange", r.underRange},
        {"memoryFull", r.memoryFull},
        {"memoryRead", r.memoryRead ? QJsonValue(int(r.readNumber)) : QJsonValue()},
        {"display", jsonLevel(r.displayNumber / 10.0)},
        {"battery", r.batteryBars},
        {"meterTime", r.timeText},
        {"meterDate", r.dateText},
    };
    insertTime(o, "time", r.receivedAt);
    return o;
}

QString formatRate(double seconds, const SystemFormats& formats)
{
    // Six significant digits without trailing zeros: 0.5 gives "0.5", then "0,5" under a decimal
    // comma.
    return QString::number(seconds, 'g', 6).replace(u'.', formats.decimalSeparator);
}

QString jsonLine(const QString& format, QJsonObject object)
{
    object.insert("format", format);
    object.insert("version", kJsonVersion);
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

void insertTime(QJsonObject& object, const QString& key, std::optional<DateTime> time)
{
    const QString iso = time ? isoDateTime(*time) : QString();
    object.insert(key, iso.isEmpty() ? QJsonValue() : QJsonValue(iso));
    object.insert(key == u"time" ? QStringLiteral("epoch") : key + QStringLiteral("Epoch"),
        iso.isEmpty() ? QJsonValue() : jsonSeconds(epochSeconds(*time, QTimeZone::systemTimeZone())));
}

std::optional<double> parseSeconds(const QString& text, const SystemFormats& formats)
{
    SystemFormats point = formats;
    point.decimalSeparator = u'.';
    // The point form goes first, so "0.5" reads the same on every system; what it refuses is tried
    // with the system's separator.
    if (const std::optional<double> value = parseDecimal(text, point))
        return value;
    return parseDecimal(text, formats);
}

std::optional<double> parseDuration(const QString& text)
{
    // Minutes and seconds stop at 59, hours have no limit: "8:30:00" is 30600 seconds, "1:75:00"
    // matches neither pattern.
    static const QRegularExpression clock(QStringLiteral("^(\\d+):([0-5]\\d):([0-5]\\d)$"));
    static const QRegularExpression plain(QStringLiteral("^(\\d+(?:\\.\\d+)?)([smhd]?)$"));
    const QString t = text.trimmed();
    if (const QRegularExpressionMatch m = clock.match(t); m.hasMatch())
        return m.captured(1).toDouble() * 3600 + m.captured(2).toDouble() * 60 + m.captured(3).toDouble();
    const QRegularExpressionMatch m = plain.match(t);
    if (!m.hasMatch())
        return std::nullopt;
    const double unit = m.captured(2) == u"m" ? 60 : m.captured(2) == u"h" ? 3600 : m.captured(2) == u"d" ? 86400 : 1;
    const double seconds = m.captured(1).toDouble() * unit;
    // "15m" gives 900. A zero is refused here, and so is a row of digits too long for a double,
    // which becomes infinite.
    return std::isfinite(seconds) && seconds > 0 ? std::optional(seconds) : std::nullopt;
}

int countForDuration(double seconds, double rate)
{
    const double readings = std::round(seconds / rate);
    // The limit is tested before the cast, as a double too large for int has no defined result. 90
    // s at a rate of 0.5 gives 180; 1 s at a rate of 60 rounds to 0 and is raised to 1.
    return readings > 1e9 ? 1'000'000'000 : std::max(1, int(readings));
}

std::optional<DateTime> parseTimeArgument(const QString& text, const SystemFormats& formats, int currentYear)
{
    const QString t = text.trimmed();
    for (Qt::DateFormat form : {Qt::ISODateWithMs, Qt::ISODate}) {
        QDateTime at = QDateTime::fromString(t, form);
        if (!at.isValid() && form == Qt::ISODate) {
            // A date alone, such as "2014-10-13", becomes local midnight.
            const QDate day = QDate::fromString(t, Qt::ISODate);
            if (day.isValid())
                at = QDateTime(day, QTime(0, 0));
        }
        // Text with "Z" or an offset is converted to local time; text without one is already
        // local.
        if (at.isValid())
            return toDateTime(at.toLocalTime());
    }
    return parseTableDateTime(t, formats, currentYear);
}
