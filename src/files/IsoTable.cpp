#include "IsoTable.h"

#include <QJsonDocument>
#include <QJsonObject>

#include "core/TextTable.h"

#include <cmath>
#include <limits>

namespace {

// 1970-01-01 in days since 1899-12-30.
constexpr qint64 kUnixEpochDay = 25569;
constexpr qint64 kMsPerDayInt = 86'400'000;

const QByteArray kHeader = QByteArrayLiteral("time,localTime,level,weighting,timeWeighting,dataSet");

// The offset from UTC of local times and of UTC instants, asked of the zone once an hour:
// zones change their offset on the hour.
class OffsetCache {
public:
    explicit OffsetCache(const QTimeZone& zone) : m_zone(zone) {}

    int ofLocal(const QDate& date, const QTime& time)
    {
        const qint64 hour = date.toJulianDay() * 24 + time.hour();
        if (hour != m_localHour) {
            m_localHour = hour;
            m_localOffset = QDateTime(date, time, m_zone).offsetFromUtc();
        }
        return m_localOffset;
    }
    int ofUtc(qint64 utcMs)
    {
        const qint64 hour = utcMs >= 0 ? utcMs / 3'600'000 : (utcMs - 3'599'999) / 3'600'000;
        if (hour != m_utcHour) {
            m_utcHour = hour;
            m_utcOffset = m_zone.offsetFromUtc(QDateTime::fromMSecsSinceEpoch(utcMs, Qt::UTC));
        }
        return m_utcOffset;
    }

private:
    QTimeZone m_zone;
    qint64 m_localHour = std::numeric_limits<qint64>::min();
    qint64 m_utcHour = std::numeric_limits<qint64>::min();
    int m_localOffset = 0;
    int m_utcOffset = 0;
};

void appendDigits(QByteArray& out, int value, int width)
{
    char digits[8];
    for (int i = width - 1; i >= 0; --i) {
        digits[i] = char('0' + value % 10);
        value /= 10;
    }
    out.append(digits, width);
}

struct TimeTexts {
    QByteArray local; // "2027-01-04T10:00:00.250"
    QByteArray offset; // "+01:00"
    qint64 epochMs = 0;
};

std::optional<TimeTexts> timeTexts(DateTime time, OffsetCache& offsets)
{
    const QDateTime at = toQDateTime(time);
    if (!at.isValid())
        return std::nullopt;
    const QDate date = at.date();
    const QTime clock = at.time();
    TimeTexts t;
    int year = 0, month = 0, day = 0;
    date.getDate(&year, &month, &day);
    t.local.reserve(23);
    appendDigits(t.local, year, 4);
    t.local += '-';
    appendDigits(t.local, month, 2);
    t.local += '-';
    appendDigits(t.local, day, 2);
    t.local += 'T';
    appendDigits(t.local, clock.hour(), 2);
    t.local += ':';
    appendDigits(t.local, clock.minute(), 2);
    t.local += ':';
    appendDigits(t.local, clock.second(), 2);
    t.local += '.';
    appendDigits(t.local, clock.msec(), 3);
    const int offset = offsets.ofLocal(date, clock);
    const int seconds = std::abs(offset);
    t.offset += offset < 0 ? '-' : '+';
    appendDigits(t.offset, seconds / 3600, 2);
    t.offset += ':';
    appendDigits(t.offset, seconds / 60 % 60, 2);
    // The local mean times of zones before their standard time have seconds too.
    if (seconds % 60 != 0) {
        t.offset += ':';
        appendDigits(t.offset, seconds % 60, 2);
    }
    t.epochMs = (date.toJulianDay() - QDate(1970, 1, 1).toJulianDay()) * kMsPerDayInt + clock.msecsSinceStartOfDay()
        - qint64(offset) * 1000;
    return t;
}

QByteArray epochText(qint64 ms)
{
    QByteArray text;
    if (ms < 0) {
        text += '-';
        ms = -ms;
    }
    text += QByteArray::number(ms / 1000);
    text += '.';
    appendDigits(text, int(ms % 1000), 3);
    return text;
}

QByteArray levelText(float level)
{
    return QByteArray::number(double(level), 'f', 1);
}

bool writable(const IsoReading& r)
{
    return std::isfinite(r.level) && isInDateTimeRange(r.time);
}

// A CSV field, quoted when it holds a comma, a quote or a line end.
void appendCsvField(QByteArray& out, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    if (!utf8.contains(',') && !utf8.contains('"') && !utf8.contains('\n') && !utf8.contains('\r')) {
        out += utf8;
        return;
    }
    out += '"';
    for (char c : utf8) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

void appendJsonString(QByteArray& out, const QString& text)
{
    if (text.isEmpty()) {
        out += "null";
        return;
    }
    out += '"';
    for (char c : text.toUtf8()) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20) {
            static const char hex[] = "0123456789abcdef";
            out += "\\u00";
            out += hex[u >> 4];
            out += hex[u & 15];
        } else {
            out += c;
        }
    }
    out += '"';
}

// ---- reading ------------------------------------------------------------------------------

class Digits {
public:
    explicit Digits(QByteArrayView text) : m_text(text) {}

    std::optional<int> number(int count)
    {
        if (m_pos + count > m_text.size())
            return std::nullopt;
        int value = 0;
        for (int i = 0; i < count; ++i) {
            const char c = m_text[m_pos + i];
            if (c < '0' || c > '9')
                return std::nullopt;
            value = value * 10 + (c - '0');
        }
        m_pos += count;
        return value;
    }
    bool take(char c)
    {
        if (m_pos < m_text.size() && m_text[m_pos] == c) {
            ++m_pos;
            return true;
        }
        return false;
    }
    bool atEnd() const { return m_pos >= m_text.size(); }

private:
    QByteArrayView m_text;
    qsizetype m_pos = 0;
};

// "YYYY-MM-DDTHH:MM:SS[.f…][Z|±HH:MM[:SS]|±HHMM]" (a blank for the T too): local DateTime.
std::optional<DateTime> parseIsoTime(QByteArrayView text, OffsetCache& offsets)
{
    Digits d(text.trimmed());
    const auto year = d.number(4);
    if (!year || !d.take('-'))
        return std::nullopt;
    const auto month = d.number(2);
    if (!month || !d.take('-'))
        return std::nullopt;
    const auto day = d.number(2);
    if (!day || !(d.take('T') || d.take(' ')))
        return std::nullopt;
    const auto hour = d.number(2);
    if (!hour || !d.take(':'))
        return std::nullopt;
    const auto minute = d.number(2);
    if (!minute || !d.take(':'))
        return std::nullopt;
    const auto second = d.number(2);
    if (!second)
        return std::nullopt;
    int ms = 0;
    if (d.take('.') || d.take(',')) {
        int scale = 100;
        int digits = 0;
        while (const auto digit = d.number(1)) {
            ms += *digit * scale;
            scale /= 10;
            ++digits;
        }
        if (digits == 0 || digits > 9)
            return std::nullopt;
    }
    const QDate date(*year, *month, *day);
    const QTime clock(*hour, *minute, *second, ms);
    if (!date.isValid() || !clock.isValid())
        return std::nullopt;
    std::optional<int> offset;
    if (d.take('Z')) {
        offset = 0;
    } else if (const bool minus = d.take('-'); minus || d.take('+')) {
        const auto h = d.number(2);
        const bool colon = d.take(':');
        const auto m = d.number(2);
        const auto sec = colon && d.take(':') ? d.number(2) : std::optional<int>(0);
        if (!h || !m || !sec || *h > 23 || *m > 59 || *sec > 59)
            return std::nullopt;
        offset = (minus ? -1 : 1) * (*h * 3600 + *m * 60 + *sec);
    }
    if (!d.atEnd())
        return std::nullopt;
    const double localDays = double(date.toJulianDay() - QDate(1899, 12, 30).toJulianDay());
    if (!offset)
        return localDays + clock.msecsSinceStartOfDay() / kMsPerDay;
    const qint64 utcMs = (date.toJulianDay() - QDate(1970, 1, 1).toJulianDay()) * kMsPerDayInt
        + clock.msecsSinceStartOfDay() - qint64(*offset) * 1000;
    const qint64 localMs = utcMs + qint64(offsets.ofUtc(utcMs)) * 1000;
    const qint64 dayNumber = localMs >= 0 ? localMs / kMsPerDayInt : (localMs - kMsPerDayInt + 1) / kMsPerDayInt;
    return double(dayNumber + kUnixEpochDay) + double(localMs - dayNumber * kMsPerDayInt) / kMsPerDay;
}

std::optional<DateTime> fromEpoch(double seconds, OffsetCache& offsets)
{
    if (!std::isfinite(seconds) || std::abs(seconds) > 3e11)
        return std::nullopt;
    const qint64 utcMs = std::llround(seconds * 1000.0);
    const qint64 localMs = utcMs + qint64(offsets.ofUtc(utcMs)) * 1000;
    const qint64 dayNumber = localMs >= 0 ? localMs / kMsPerDayInt : (localMs - kMsPerDayInt + 1) / kMsPerDayInt;
    return double(dayNumber + kUnixEpochDay) + double(localMs - dayNumber * kMsPerDayInt) / kMsPerDay;
}

std::optional<double> parseNumber(QByteArrayView text)
{
    bool ok = false;
    const double value = QByteArray(text.trimmed().data(), text.trimmed().size()).toDouble(&ok);
    return ok && std::isfinite(value) ? std::optional(value) : std::nullopt;
}

QByteArrayView withoutBom(QByteArrayView bytes)
{
    return bytes.startsWith("\xEF\xBB\xBF") ? bytes.sliced(3) : bytes;
}

// The fields of one CSV record starting at pos; pos moves past its line end. Quoted fields
// may hold line ends. False for a quote left open.
bool csvRecord(QByteArrayView bytes, qsizetype& pos, std::vector<QByteArray>& fields, int& lines)
{
    fields.clear();
    QByteArray field;
    bool quoted = false;
    ++lines;
    while (pos < bytes.size()) {
        const char c = bytes[pos++];
        if (quoted) {
            if (c == '"') {
                if (pos < bytes.size() && bytes[pos] == '"') {
                    field += '"';
                    ++pos;
                } else {
                    quoted = false;
                }
            } else {
                if (c == '\n')
                    ++lines;
                field += c;
            }
        } else if (c == '"' && field.isEmpty()) {
            quoted = true;
        } else if (c == ',') {
            fields.push_back(field);
            field.clear();
        } else if (c == '\n') {
            break;
        } else if (c != '\r') {
            field += c;
        }
    }
    fields.push_back(field);
    return !quoted;
}

struct Columns {
    int time = -1, localTime = -1, epoch = -1, level = -1, weighting = -1, timeWeighting = -1, dataSet = -1;
};

Columns csvColumns(const std::vector<QByteArray>& names)
{
    Columns c;
    for (int i = 0; i < int(names.size()); ++i) {
        const QByteArray name = names[std::size_t(i)].trimmed();
        int* column = name == "time"        ? &c.time
            : name == "localTime"           ? &c.localTime
            : name == "epoch"               ? &c.epoch
            : name == "level"               ? &c.level
            : name == "weighting"           ? &c.weighting
            : name == "timeWeighting"       ? &c.timeWeighting
            : name == "dataSet"             ? &c.dataSet
                                            : nullptr;
        if (column && *column < 0)
            *column = i;
    }
    return c;
}

QString fieldText(const std::vector<QByteArray>& fields, int column)
{
    return column >= 0 && column < int(fields.size()) ? QString::fromUtf8(fields[std::size_t(column)]) : QString();
}

QByteArrayView field(const std::vector<QByteArray>& fields, int column)
{
    return column >= 0 && column < int(fields.size()) ? QByteArrayView(fields[std::size_t(column)]) : QByteArrayView();
}

bool blank(const std::vector<QByteArray>& fields)
{
    return fields.size() == 1 && fields[0].trimmed().isEmpty();
}

IsoTableRead readCsv(QByteArrayView bytes, const QTimeZone& zone, int maxReadings)
{
    IsoTableRead read;
    OffsetCache offsets(zone);
    qsizetype pos = 0;
    std::vector<QByteArray> fields;
    csvRecord(bytes, pos, fields, read.line);
    const Columns c = csvColumns(fields);
    if ((c.time < 0 && c.epoch < 0 && c.localTime < 0) || c.level < 0) {
        read.stop = IsoStop::NoColumns;
        return read;
    }
    while (pos < bytes.size()) {
        const int line = read.line + 1;
        if (!csvRecord(bytes, pos, fields, read.line)) {
            read.line = line;
            read.stop = IsoStop::BadLine;
            return read;
        }
        if (blank(fields))
            continue;
        // The first of time, epoch and localTime the line fills.
        std::optional<DateTime> time;
        if (!field(fields, c.time).trimmed().isEmpty())
            time = parseIsoTime(field(fields, c.time), offsets);
        else if (!field(fields, c.epoch).trimmed().isEmpty()) {
            if (const auto seconds = parseNumber(field(fields, c.epoch)))
                time = fromEpoch(*seconds, offsets);
        } else
            time = parseIsoTime(field(fields, c.localTime), offsets);
        const std::optional<double> level = parseNumber(field(fields, c.level));
        if (!time || !level) {
            read.line = line;
            read.stop = IsoStop::BadLine;
            return read;
        }
        if (int(read.readings.size()) >= maxReadings) {
            read.line = line;
            read.stop = IsoStop::TooMany;
            return read;
        }
        read.readings.push_back({*time, float(*level), fieldText(fields, c.weighting),
            fieldText(fields, c.timeWeighting), fieldText(fields, c.dataSet)});
    }
    return read;
}

QString jsonText(const QJsonObject& object, const char* key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    return value.isString() ? value.toString() : QString();
}

IsoTableRead readJsonLines(QByteArrayView bytes, const QTimeZone& zone, int maxReadings)
{
    IsoTableRead read;
    OffsetCache offsets(zone);
    qsizetype pos = 0;
    while (pos < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', pos);
        if (end < 0)
            end = bytes.size();
        const QByteArrayView lineBytes = bytes.sliced(pos, end - pos).trimmed();
        pos = end + 1;
        ++read.line;
        if (lineBytes.isEmpty())
            continue;
        const QJsonDocument document = QJsonDocument::fromJson(QByteArray(lineBytes.data(), lineBytes.size()));
        const QJsonObject o = document.object();
        std::optional<DateTime> time;
        if (const QJsonValue t = o.value(QLatin1String("time")); t.isString())
            time = parseIsoTime(t.toString().toUtf8(), offsets);
        else if (const QJsonValue e = o.value(QLatin1String("epoch")); e.isDouble())
            time = fromEpoch(e.toDouble(), offsets);
        const QJsonValue level = o.value(QLatin1String("level"));
        if (!document.isObject() || !time || !level.isDouble() || !std::isfinite(level.toDouble())) {
            read.stop = IsoStop::BadLine;
            return read;
        }
        if (int(read.readings.size()) >= maxReadings) {
            read.stop = IsoStop::TooMany;
            return read;
        }
        read.readings.push_back({*time, float(level.toDouble()), jsonText(o, "weighting"),
            jsonText(o, "timeWeighting"), jsonText(o, "dataSet")});
    }
    return read;
}

} // namespace

QString isoTime(DateTime time, const QTimeZone& zone)
{
    OffsetCache offsets(zone);
    const std::optional<TimeTexts> t = timeTexts(time, offsets);
    return t ? QString::fromLatin1(t->local + t->offset) : QString();
}

double epochSeconds(DateTime time, const QTimeZone& zone)
{
    OffsetCache offsets(zone);
    const std::optional<TimeTexts> t = timeTexts(time, offsets);
    return t ? double(t->epochMs) / 1000.0 : 0.0;
}

QByteArray isoCsvHeader()
{
    return kHeader + "\r\n";
}

QByteArray isoCsvLines(std::span<const IsoReading> readings, const QTimeZone& zone)
{
    OffsetCache offsets(zone);
    QByteArray out;
    out.reserve(qsizetype(readings.size()) * 64);
    for (const IsoReading& r : readings) {
        if (!writable(r))
            continue;
        const std::optional<TimeTexts> t = timeTexts(r.time, offsets);
        out += t->local + t->offset + ',' + t->local + ',' + levelText(r.level) + ',';
        appendCsvField(out, r.weighting);
        out += ',';
        appendCsvField(out, r.timeWeighting);
        out += ',';
        appendCsvField(out, r.dataSet);
        out += "\r\n";
    }
    return out;
}

QByteArray isoJsonLines(std::span<const IsoReading> readings, const QTimeZone& zone)
{
    OffsetCache offsets(zone);
    QByteArray out;
    out.reserve(qsizetype(readings.size()) * 110);
    for (const IsoReading& r : readings) {
        if (!writable(r))
            continue;
        const std::optional<TimeTexts> t = timeTexts(r.time, offsets);
        out += "{\"time\":\"" + t->local + t->offset + "\",\"epoch\":" + epochText(t->epochMs)
            + ",\"level\":" + levelText(r.level) + ",\"weighting\":";
        appendJsonString(out, r.weighting);
        out += ",\"timeWeighting\":";
        appendJsonString(out, r.timeWeighting);
        out += ",\"dataSet\":";
        appendJsonString(out, r.dataSet);
        out += "}\n";
    }
    return out;
}

IsoForm isoForm(QByteArrayView head)
{
    const QByteArrayView bytes = withoutBom(head);
    if (bytes.startsWith(kHeader.left(kHeader.indexOf(',') + 1)))
        return IsoForm::Csv;
    // Nothing at all is JSON Lines without a reading.
    if (bytes.trimmed().isEmpty() || bytes.trimmed().startsWith("{"))
        return IsoForm::JsonLines;
    return IsoForm::None;
}

IsoTableRead readIsoTable(QByteArrayView bytes, const QTimeZone& zone, int maxReadings)
{
    const QByteArrayView body = withoutBom(bytes);
    switch (isoForm(body)) {
    case IsoForm::Csv:
        return readCsv(body, zone, maxReadings);
    case IsoForm::JsonLines:
        return readJsonLines(body, zone, maxReadings);
    case IsoForm::None:
        break;
    }
    return {{}, IsoStop::NotStandard, 1};
}

QString isoTableStopText(const IsoTableRead& read, const QString& path, int maxReadings)
{
    switch (read.stop) {
    case IsoStop::None:
        break;
    case IsoStop::NotStandard:
        return GetText(u"Files.IsoNotStandard").arg(path);
    case IsoStop::NoColumns:
        return GetText(u"Files.IsoNoColumns").arg(path);
    case IsoStop::BadLine:
        return GetText(u"Files.IsoBadLine").arg(path).arg(read.line);
    case IsoStop::TooMany:
        return GetText(u"Files.IsoTooMany").arg(path).arg(read.line).arg(maxReadings);
    }
    return QString();
}
