#pragma once

#include "core/DateTime.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QTimeZone>

#include <optional>
#include <span>
#include <vector>

// The standard exports beside the system-format tables: the same bytes under every locale.
// CSV: UTF-8, a header line, comma-separated, RFC 4180 quoting, CR LF line ends; columns
//   time       ISO 8601 with milliseconds and the offset from UTC, "2027-01-04T10:00:00.250+01:00"
//   localTime  the same instant on the local clock without offset, which spreadsheets read as a date
//   level      dB, one decimal, a point
//   weighting, timeWeighting, dataSet  text, empty where not known
// JSON Lines: one object a reading with the keys time, epoch (seconds since 1970-01-01 UTC,
//   three decimals), level, weighting, timeWeighting and dataSet, the same values (the texts
//   null where not known), LF ends. The CSV has no epoch column: a German spreadsheet reads
//   its point as a thousands separator.

struct IsoReading {
    DateTime time = 0; // local, as every series x
    float level = 0;
    QString weighting;     // "A", "C", or empty
    QString timeWeighting; // "FAST", "SLOW", or empty
    QString dataSet;       // which series the reading belongs to, or empty

    friend bool operator==(const IsoReading&, const IsoReading&) = default;
};

// A time as the exports write it, in zone: "2027-01-04T10:00:00.250+01:00"; empty outside
// the date-time range.
QString isoTime(DateTime time, const QTimeZone& zone);
// Seconds since 1970-01-01 UTC, whole milliseconds.
double epochSeconds(DateTime time, const QTimeZone& zone);

QByteArray isoCsvHeader();
// The CSV lines of the readings, without the header, so a day file can be appended to.
// A reading whose time is out of range or whose level is not finite is left out.
QByteArray isoCsvLines(std::span<const IsoReading> readings, const QTimeZone& zone);
QByteArray isoJsonLines(std::span<const IsoReading> readings, const QTimeZone& zone);

enum class IsoForm { None, Csv, JsonLines };
// The form the bytes begin with: the CSV's header line (after an optional byte order
// mark) or a JSON object; blank bytes are JSON Lines without a reading.
IsoForm isoForm(QByteArrayView head);

enum class IsoStop { None, NotStandard, NoColumns, BadLine, TooMany };
struct IsoTableRead {
    std::vector<IsoReading> readings;
    IsoStop stop = IsoStop::None; // None when every line was read
    int line = 0;                 // the line the reading stopped at
};
// Reads either form back, times into zone. CSV columns are found by the header's names
// (time, else epoch, else localTime; level), so extra or reordered columns do no harm.
// Blank lines are skipped; the first line that does not read ends the reading with an
// error, as do more than maxReadings readings.
IsoTableRead readIsoTable(QByteArrayView bytes, const QTimeZone& zone, int maxReadings);
// Why a reading stopped, for the user; empty for one that read everything.
QString isoTableStopText(const IsoTableRead& read, const QString& path, int maxReadings);
