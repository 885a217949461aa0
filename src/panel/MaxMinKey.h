#pragma once

#include "core/Clock.h"

#include <cstdint>

// The MIN/MAX key tells a short press ("M") from a long one ("N") by the ticks of the
// panel's one-second long-press timer; the panel starts and stops that timer and sends.
class MaxMinKey {
public:
    static constexpr int kTimerMs = 1000;
    static constexpr int kLongPressTicks = 3;

    enum class Release {
        NoConnection, // only the "No Connection" box; the timer runs on to its third tick
        Handled,      // the long press has already been sent
        ShortPress,   // stop the timer and send the short press
    };

    // Any mouse button down on the key; the timer is started afresh.
    void press();
    Release release(bool connected);
    // One tick of the timer; true at the tick that makes the press a long one.
    bool tick();
    // After the long press was sent: the release that follows sends nothing.
    void endLongPress();

    bool pressed() const { return m_pressed; }
    int ticks() const { return m_ticks; }

private:
    bool m_pressed = false;
    int m_ticks = 0;
};

// Before the MIN/MAX key talks to the meter: waits without letting any other handler run
// while the frame receiver is busy, but no longer than maxMs.
void waitForReceiver(const bool& receiverBusy, Clock& clock, std::uint32_t maxMs);

inline constexpr std::uint32_t kReceiverWaitMs = 3000;
