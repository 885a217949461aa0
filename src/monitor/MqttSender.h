#pragma once

#include "MqttMessages.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>

// The connection to the broker as the sender needs it; Mosquitto behind it in the program,
// a recorder in the tests.
class MqttTransport {
public:
    virtual ~MqttTransport() = default;
    // Hands a message to the connection: its id, whose acknowledgement follows for QoS 1;
    // empty when the connection did not take it.
    virtual std::optional<int> send(const MqttMessage& message) = 0;
};

// Publishes a station's messages through a transport that comes and goes. QoS 0 messages
// are sent while connected and let go otherwise. QoS 1 messages wait in a bounded queue
// until the broker acknowledges them, so an outage loses none of them unless it outlasts
// the queue: then the oldest are dropped first, and counted. Messages still unacknowledged
// when the connection goes are sent again on the next one (a collector takes a repeat as
// the same minute). At most kWindow of them are handed over at once, so the transport's
// own queue stays small.
class MqttSender {
public:
    static constexpr std::size_t kWindow = 32;

    MqttSender(MqttTransport& transport, std::size_t capacity);

    void publish(MqttMessage message);
    void connected();
    void disconnected();
    void acknowledged(int id);

    bool isConnected() const { return m_connected; }
    std::size_t waiting() const { return m_queue.size(); }
    std::uint64_t dropped() const { return m_dropped; }

private:
    struct Entry {
        MqttMessage message;
        std::optional<int> id; // handed over under this id, not yet acknowledged
    };
    void sendWaiting();

    MqttTransport& m_transport;
    std::size_t m_capacity;
    std::deque<Entry> m_queue;
    std::size_t m_inFlight = 0;
    std::uint64_t m_dropped = 0;
    bool m_connected = false;
};
