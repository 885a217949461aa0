#pragma once

#include "Clock.h"

#include <cstdint>
#include <functional>

// Handlers nest because several of them wait while letting the event loop run; these
// program-wide flags keep them apart. Only the guard sets and clears them, so no early
// return or exception leaves one set.
struct BusyFlags {
    bool receiver = false;
    bool timer = false;
    bool blink = false;
};

class BusyGuard {
public:
    explicit BusyGuard(bool& flag) : m_flag(flag) { m_flag = true; }
    ~BusyGuard() { m_flag = false; }
    BusyGuard(const BusyGuard&) = delete;
    BusyGuard& operator=(const BusyGuard&) = delete;

private:
    bool& m_flag;
};

// Lets the event loop run once; QCoreApplication::processEvents in the programs.
using EventPump = std::function<void()>;

inline void waitWhile(const bool& flag, const EventPump& pump)
{
    while (flag)
        pump();
}

// As waitWhile, for at most limitMs on the clock: a flag held by a handler further down a
// stack of nested event loops would never clear, and the caller goes on regardless.
inline void waitWhile(const bool& flag, const EventPump& pump, const Clock& clock, std::uint32_t limitMs)
{
    const std::uint32_t start = clock.tickMs();
    while (flag && clock.tickMs() - start < limitMs)
        pump();
}
