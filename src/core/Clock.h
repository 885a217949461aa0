#pragma once

#include "DateTime.h"

#include <QElapsedTimer>

#include <cstdint>

// Every wait and every span goes through a clock, so tests can run hours of meter
// conversation in virtual time. tickMs() is monotonic and wraps at 2^32; now() is the
// wall clock and only stamps values, it never measures a span.
class Clock {
public:
    virtual ~Clock() = default;
    virtual std::uint32_t tickMs() const = 0;
    virtual DateTime now() const = 0;
    // Gives the processor away for at most 1 ms inside a busy wait.
    virtual void yieldStep() = 0;
};

class SystemClock final : public Clock {
public:
    SystemClock();
    std::uint32_t tickMs() const override;
    DateTime now() const override;
    void yieldStep() override;

private:
    QElapsedTimer m_elapsed;
    // The zone's offset from UTC in the minute it was asked for.
    mutable qint64 m_offsetMinute = -1;
    mutable qint64 m_offsetMs = 0;
};

// Waits until more than ms milliseconds have passed on the clock and processes no events,
// so no other handler of the program runs meanwhile.
void BusyWait(Clock& clock, std::uint32_t ms);
