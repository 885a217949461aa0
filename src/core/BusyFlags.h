#pragma once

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
