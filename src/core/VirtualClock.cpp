/*
 * Moves time by hand, one millisecond per step, so that code depending on time can run without
 * waiting. Each step of advance() runs the tick callbacks; runFor() follows each step with
 * processEvents(), where a VirtualTimer, registered as an event callback for its whole life,
 * checks whether it is due.
 */
#include "VirtualClock.h"

#include <vector>

VirtualClock::VirtualClock(std::uint32_t startTick, DateTime startTime)
    : m_tick(startTick), m_startTime(startTime)
{
}

DateTime VirtualClock::now() const
{
    return m_startTime + double(m_elapsed) / kMsPerDay;
}

void VirtualClock::advance(std::uint32_t ms)
{
    for (std::uint32_t i = 0; i < ms; ++i) {
        ++m_tick;
        ++m_elapsed;
        runAll(m_tickCallbacks);
    }
}

void VirtualClock::runFor(std::uint32_t ms)
{
    for (std::uint32_t i = 0; i < ms; ++i) {
        advance(1);
        processEvents();
    }
}

void VirtualClock::processEvents()
{
    runAll(m_eventCallbacks);
}

int VirtualClock::onTick(Callback callback)
{
    m_tickCallbacks.emplace(m_nextId, std::move(callback));
    return m_nextId++;
}

int VirtualClock::onEvents(Callback callback)
{
    m_eventCallbacks.emplace(m_nextId, std::move(callback));
    return m_nextId++;
}

void VirtualClock::remove(int id)
{
    // Both maps take their ids from one counter, so an id is in one of them at most and the other
    // erase does nothing.
    m_tickCallbacks.erase(id);
    m_eventCallbacks.erase(id);
}

void VirtualClock::runAll(std::map<int, Callback>& callbacks)
{
    // A callback may add or remove callbacks, so walk a snapshot of the ids.
    std::vector<int> ids;
    ids.reserve(callbacks.size());
    for (const auto& [id, callback] : callbacks)
        ids.push_back(id);
    for (int id : ids) {
        auto it = callbacks.find(id);
        if (it != callbacks.end()) {
            // The copy keeps the callable alive if the callback removes its own id while it runs.
            Callback callback = it->second;
            callback();
        }
    }
}

VirtualTimer::VirtualTimer(VirtualClock& clock, int intervalMs)
    : m_clock(clock), m_id(clock.onEvents([this] { dispatch(); })), m_interval(intervalMs)
{
}

VirtualTimer::~VirtualTimer()
{
    m_clock.remove(m_id);
}

void VirtualTimer::start()
{
    m_active = true;
    m_startedAt = m_clock.tickMs();
}

void VirtualTimer::setInterval(int ms)
{
    m_interval = ms;
    if (m_active)
        start();
}

void VirtualTimer::dispatch()
{
    // Like a window timer: never fires again while its own handler is still running.
    if (!m_active || m_running)
        return;
    // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 it gives
    // 32 ms.
    if (std::uint32_t(m_clock.tickMs() - m_startedAt) < std::uint32_t(m_interval))
        return;
    // Counted from this dispatch, not from the due time, so a late one fires once without catching
    // up.
    m_startedAt = m_clock.tickMs();
    m_running = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{m_running};
    fire();
}
