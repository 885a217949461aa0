/*
 * Puts a QTimer behind the Timer interface: calls are forwarded to it, and its timeouts need a
 * running event loop to arrive.
 */
#pragma once

#include "Timer.h"

#include <QTimer>

class QtTimer final : public Timer {
public:
    QtTimer();
    void start() override { m_timer.start(); }
    void stop() override { m_timer.stop(); }
    bool isActive() const override { return m_timer.isActive(); }
    void setInterval(int ms) override { m_timer.setInterval(ms); }
    int interval() const override { return m_timer.interval(); }

private:
    QTimer m_timer;
};
