#include "DateTime.h"

#include <cmath>

namespace {
const QDate kEpoch(1899, 12, 30);
}

DateTime toDateTime(const QDateTime& value)
{
    const QDateTime local = value.toLocalTime();
    return double(kEpoch.daysTo(local.date())) + local.time().msecsSinceStartOfDay() / kMsPerDay;
}

DateTime fromLocalMsSinceEpoch(qint64 localMs)
{
    constexpr qint64 kWholeDayMs = 86'400'000;
    constexpr qint64 kDaysBefore1970 = 25'569;
    const qint64 days = localMs >= 0 ? localMs / kWholeDayMs : -((kWholeDayMs - 1 - localMs) / kWholeDayMs);
    return double(kDaysBefore1970 + days) + double(localMs - days * kWholeDayMs) / kMsPerDay;
}

QDateTime toQDateTime(DateTime value)
{
    if (!isInDateTimeRange(value))
        return {};
    // floor keeps the time of day positive before the epoch: -1.25 becomes day -2 plus 0.75, which
    // is 18:00 on 28 December 1899.
    double days = std::floor(value);
    qint64 ms = std::llround((value - days) * kMsPerDay);
    // Rounding can reach a full 86,400,000 ms, which QTime does not accept, so the value moves to
    // midnight of the next day.
    if (ms >= qint64(kMsPerDay)) {
        days += 1;
        ms = 0;
    }
    return QDateTime(kEpoch.addDays(qint64(days)), QTime::fromMSecsSinceStartOfDay(int(ms)));
}

std::optional<DateTime> encodeDate(int year, int month, int day)
{
    const QDate date(year, month, day);
    if (!date.isValid())
        return std::nullopt;
    return double(kEpoch.daysTo(date));
}

std::optional<DateTime> encodeTime(int hour, int minute, int second, int msec)
{
    const QTime time(hour, minute, second, msec);
    if (!time.isValid())
        return std::nullopt;
    return time.msecsSinceStartOfDay() / kMsPerDay;
}
