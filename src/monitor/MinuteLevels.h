#pragma once

#include "core/DateTime.h"

#include <cstdint>
#include <optional>
#include <vector>

// The 1-minute levels of a station: the equivalent level and the maximum of the readings
// of each clock minute. A minute without readings has no level; it is a gap.
struct MinuteLevel {
    std::int64_t minute = 0; // minuteIndex of its start
    double leq = 0;
    double lmax = 0;
    int readings = 0;
    // The frequency weighting of its readings: empty when they were not all alike.
    std::optional<bool> weightingA;

    friend bool operator==(const MinuteLevel&, const MinuteLevel&) = default;
};

class MinuteAccumulator {
public:
    // A reading; the minute before it when this reading is of another minute.
    std::optional<MinuteLevel> add(DateTime x, float level, bool weightingA);
    // The minute under way once `now` is a second past its end: the meter fell silent in it.
    std::optional<MinuteLevel> closeIfOver(DateTime now);
    // The minute under way, whatever the time: at a stop.
    std::optional<MinuteLevel> close();

private:
    std::optional<std::int64_t> m_minute;
    std::vector<DateTime> m_x;
    std::vector<float> m_y;
    bool m_weightingA = false;
    bool m_mixed = false;
};

// A limit level watched reading by reading: a reading above it after one that was not
// raises the alarm (true); one at or below it after one above ends it (false).
class LimitWatch {
public:
    explicit LimitWatch(float limit) : m_limit(limit) {}

    std::optional<bool> take(float level);
    float limit() const { return m_limit; }

private:
    float m_limit;
    bool m_above = false;
};
