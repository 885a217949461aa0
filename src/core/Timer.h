#pragma once

#include <functional>

// A repeating timer as the link uses it: starting (or changing the interval of) an active
// timer restarts its countdown, like a window timer being enabled again.
class Timer {
public:
    virtual ~Timer() = default;
    virtual void start() = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;
    virtual void setInterval(int ms) = 0;
    virtual int interval() const = 0;

    void setHandler(std::function<void()> handler) { m_handler = std::move(handler); }

protected:
    void fire()
    {
        if (m_handler)
            m_handler();
    }

private:
    std::function<void()> m_handler;
};

// Stops the watchdog for an exchange that owns the port and starts it again however the
// exchange ends; resume() starts it early where the sequence wants it before the end.
class MainTimerPause {
public:
    explicit MainTimerPause(Timer& timer) : m_timer(timer) { m_timer.stop(); }
    ~MainTimerPause() { resume(); }
    void resume()
    {
        if (!m_resumed) {
            m_resumed = true;
            m_timer.start();
        }
    }
    MainTimerPause(const MainTimerPause&) = delete;
    MainTimerPause& operator=(const MainTimerPause&) = delete;

private:
    Timer& m_timer;
    bool m_resumed = false;
};
