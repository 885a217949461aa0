#include "StationTime.h"

#include <cmath>

namespace {
constexpr std::int64_t kMsPerMinute = 60'000;
constexpr std::int64_t kMinutesPerDay = 1440;

std::int64_t floorDivide(std::int64_t a, std::int64_t b)
{
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}
} // namespace

std::int64_t minuteIndex(DateTime x)
{
    // From whole milliseconds, so a reading stamped at a minute's first millisecond is in it.
    return floorDivide(std::llround(x * kMsPerDay), kMsPerMinute);
}

DateTime minuteStart(std::int64_t minute)
{
    return double(minute) / double(kMinutesPerDay);
}

std::int64_t dayIndex(DateTime x)
{
    return floorDivide(minuteIndex(x), kMinutesPerDay);
}

QString dayName(DateTime x)
{
    return toQDateTime(double(dayIndex(x)) + 0.5).date().toString(Qt::ISODate);
}
