/*
 * Measures spans with a monotonic timer and stamps values from the wall clock; BusyWait polls
 * whichever clock it is given.
 */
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
    return toDateTime(QDateTime::currentDateTime());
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
