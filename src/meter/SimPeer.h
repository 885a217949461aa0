#pragma once

#include <QByteArray>

#include <cstdint>

// The device at the far end of a simulated port: the meter model, or a test's own peer.
// Time is the clock's tick in milliseconds.
class SimPeer {
public:
    virtual ~SimPeer() = default;
    // Bytes the program wrote, arriving at the device at tick nowMs.
    virtual void receive(const QByteArray& bytes, std::uint32_t nowMs) = 0;
    // The bytes that have reached the program's side by tick nowMs; each byte once.
    virtual QByteArray transmit(std::uint32_t nowMs) = 0;
};
