#include "MaxMinKey.h"

void MaxMinKey::press()
{
    m_pressed = true;
    m_ticks = 0;
}

MaxMinKey::Release MaxMinKey::release(bool connected)
{
    if (!connected)
        return Release::NoConnection;
    if (!m_pressed)
        return Release::Handled;
    m_pressed = false;
    m_ticks = 0;
    return Release::ShortPress;
}

bool MaxMinKey::tick()
{
    return ++m_ticks == kLongPressTicks;
}

void MaxMinKey::endLongPress()
{
    m_pressed = false;
    m_ticks = 0;
}

void waitForReceiver(const bool& receiverBusy, Clock& clock, std::uint32_t maxMs)
{
    // Measured on the monotonic tick, so a change of the wall clock cannot stretch it.
    const std::uint32_t start = clock.tickMs();
    while (receiverBusy && std::uint32_t(clock.tickMs() - start) < maxMs)
        clock.yieldStep();
}
