#pragma once

#include "meter/LiveReading.h"

#include "core/DateTime.h"
#include "core/SystemFormats.h"

#include <QJsonObject>
#include <QString>

#include <optional>

// The text and JSON forms of what the command line prints, and the values it reads from
// its arguments. Pure: the system's formats come in as an argument.

// A date-time in ISO 8601 with milliseconds and the local offset from UTC,
// e.g. "2014-10-13T09:05:30.250+02:00".
QString isoDateTime(DateTime value);

// How a time is written in the text forms: the system's formats, or ISO 8601 with --iso.
struct TimeStyle {
    SystemFormats formats;
    bool iso = false;
};
QString formatTime(DateTime value, const TimeStyle& style);

// A reading's indicators in the order the display shows them: "dBA FAST REC MAX ...".
QString readingIndicators(const LiveReading& reading);
// One line for a reading: time, level, weighting, time weighting, indicators, then what the
// display and the meter's clock show.
QString readingLine(const LiveReading& reading, const TimeStyle& style);
// Format "kslm.reading".
QJsonObject readingJson(const LiveReading& reading);

// Seconds as the set-up dialog's rate field holds them: "0,5" under a decimal comma.
QString formatRate(double seconds, const SystemFormats& formats);

// The --json forms: one object a line (no line end here), each with "format", what it
// describes ("kslm.stats"), and "version", which rises when a key changes its meaning or
// goes. Levels are in 0.1 dB, seconds to the millisecond (jsonLevel, jsonSeconds), and each
// ISO time has its epoch seconds beside it.
constexpr int kJsonVersion = 1;
QString jsonLine(const QString& format, QJsonObject object);
// key: the ISO time; beside it the seconds since 1970-01-01 UTC to the millisecond, named
// "epoch" for "time" and key + "Epoch" for the others ("startEpoch"); both null for none.
void insertTime(QJsonObject& object, const QString& key, std::optional<DateTime> time);

// "0.5" or "0,5" seconds: a point is always taken, the system's decimal separator too.
std::optional<double> parseSeconds(const QString& text, const SystemFormats& formats);
// A duration: seconds ("90", "0.5"), with a unit ("90s", "15m", "2h", "7d"), or h:mm:ss.
std::optional<double> parseDuration(const QString& text);
// The readings a run of this duration takes at this rate, one per rate; at least one.
int countForDuration(double seconds, double rate);
// A point in time for --from and --to: ISO 8601 ("2014-10-13T09:05:30", a date alone
// is its midnight) or the system's date and time as the tables hold them.
std::optional<DateTime> parseTimeArgument(const QString& text, const SystemFormats& formats, int currentYear);
