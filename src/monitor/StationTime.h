#pragma once

#include "core/DateTime.h"

#include <QString>

#include <cstdint>

// A station's days and minutes. A date-time is local time, so a day is a whole date-time
// and local midnight the next whole number, whatever the time zone.

// Minutes since the date-time epoch; every reading of one clock minute has the same.
std::int64_t minuteIndex(DateTime x);
DateTime minuteStart(std::int64_t minute);
std::int64_t dayIndex(DateTime x);
// "2027-01-04": the name of the day's files.
QString dayName(DateTime x);
