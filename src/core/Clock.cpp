#include "Clock.h"

#include <chrono>
#include <thread>

SystemClock::SystemClock()
{
    m_elapsed.start();
}

std::uint32_t SystemClock::tickMs() const
{
    return std::uint32_t(m_elapsed.elapsed());
}

DateTime SystemClock::now() const
{
    const qint64 utcMs = QDateTime::currentMSecsSinceEpoch();
    // Each reading is stamped, up to 50 a second, and every local time asked for looks at the
    // zone file again. The offset changes (summer time, another zone) on whole minutes only,
    // so it is asked for once a minute.
    const qint64 minute = utcMs / 60'000;
    if (minute != m_offsetMinute) {
        m_offsetMinute = minute;
        m_offsetMs = qint64(QDateTime::fromMSecsSinceEpoch(minute * 60'000).offsetFromUtc()) * 1000;
    }
    return fromLocalMsSinceEpoch(utcMs + m_offsetMs);
}

void SystemClock::yieldStep()
{
    std::this_thread::sleep_for(std::chrono::microseconds(250));
}

void BusyWait(Clock& clock, std::uint32_t ms)
{
    const std::uint32_t start = clock.tickMs();
    // Unsigned subtraction stays right across the wrap: from 0xFFFFFFF0 to 0x10 is 32 ms. With <=
    // the wait ends only after more than ms.
    while (std::uint32_t(clock.tickMs() - start) <= ms)
        clock.yieldStep();
}
