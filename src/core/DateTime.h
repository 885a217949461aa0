#pragma once

#include <QDateTime>

#include <optional>

// A date-time counts days since 30 December 1899, 00:00, local time; the fraction is the
// time of day. Series x values, time stamps and file formats all use it.
using DateTime = double;

constexpr double kMsPerDay = 86'400'000.0;
constexpr double kSecondsPerDay = 86'400.0;
constexpr DateTime kOneSecond = 1.0 / kSecondsPerDay;

// The date-times the program makes and shows: from 1 January 1 up to, not including,
// 1 January 10000.
constexpr DateTime kMinDateTime = -693'593.0;
constexpr DateTime kEndDateTime = 2'958'466.0;

constexpr bool isInDateTimeRange(double value)
{
    return value >= kMinDateTime && value < kEndDateTime; // false for NaN
}

DateTime toDateTime(const QDateTime& value);
// The date-time of milliseconds since 1970-01-01 00:00 on the local clock, that is UTC
// milliseconds with the zone's offset of the moment added.
DateTime fromLocalMsSinceEpoch(qint64 localMs);
// Invalid outside the date-time range, so any double converts without overflow.
QDateTime toQDateTime(DateTime value);

// Empty when the parts do not form a real date or time.
std::optional<DateTime> encodeDate(int year, int month, int day);
std::optional<DateTime> encodeTime(int hour, int minute, int second, int msec = 0);
