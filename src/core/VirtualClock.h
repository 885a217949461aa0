#pragma once

#include "Clock.h"
#include "Timer.h"

#include <functional>
#include <map>

// Virtual time for tests. advance() moves time the way a busy wait sees it (bytes keep
// arriving, nothing is dispatched); runFor() moves it the way the event loop does, letting
// timers fire and ports deliver their receive events after every millisecond.
class VirtualClock final : public Clock {
public:
    using Callback = std::function<void()>;

    explicit VirtualClock(std::uint32_t startTick = 0, DateTime startTime = 46'000.5);

    std::uint32_t tickMs() const override { return m_tick; }
    DateTime now() const override;
    void yieldStep() override { advance(1); }

    void advance(std::uint32_t ms);
    void runFor(std::uint32_t ms);
    void processEvents();

    // Called after every millisecond of time; for peers that produce bytes over time.
    int onTick(Callback callback);
    // Called by processEvents; for timers and receive events.
    int onEvents(Callback callback);
    void remove(int id);

private:
    static void runAll(std::map<int, Callback>& callbacks);

    std::uint32_t m_tick;
    std::uint64_t m_elapsed = 0;
    DateTime m_startTime;
    int m_nextId = 1;
    std::map<int, Callback> m_tickCallbacks;
    std::map<int, Callback> m_eventCallbacks;
};

class VirtualTimer final : public Timer {
public:
    explicit VirtualTimer(VirtualClock& clock, int intervalMs = 1000);
    ~VirtualTimer() override;

    void start() override;
    void stop() override { m_active = false; }
    bool isActive() const override { return m_active; }
    void setInterval(int ms) override;
    int interval() const override { return m_interval; }

private:
    void dispatch();

    VirtualClock& m_clock;
    int m_id;
    int m_interval;
    bool m_active = false;
    bool m_running = false;
    std::uint32_t m_startedAt = 0;
};
