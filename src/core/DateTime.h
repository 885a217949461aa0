#pragma once

#include <QDateTime>

#include <optional>

// A date-time counts days since 30 December 1899, 00:00, local time; the fraction is the
// time of day. Series x values, time stamps and file formats all use it.
using DateTime = double;

constexpr double kMsPerDay = 86'400'000.0;
constexpr double kSecondsPerDay = 86'400.0;
constexpr DateTime kOneSecond = 1.0 / kSecondsPerDay;

DateTime toDateTime(const QDateTime& value);
QDateTime toQDateTime(DateTime value);

// Empty when the parts do not form a real date or time.
std::optional<DateTime> encodeDate(int year, int month, int day);
std::optional<DateTime> encodeTime(int hour, int minute, int second, int msec = 0);
