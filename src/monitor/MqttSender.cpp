#include "MqttSender.h"

#include <algorithm>

MqttSender::MqttSender(MqttTransport& transport, std::size_t capacity)
    : m_transport(transport), m_capacity(std::max<std::size_t>(capacity, 1))
{
}

void MqttSender::publish(MqttMessage message)
{
    if (message.qos == 0) {
        if (m_connected)
            m_transport.send(message);
        return;
    }
    if (m_queue.size() >= m_capacity) {
        if (m_queue.front().id)
            --m_inFlight;
        m_queue.pop_front();
        ++m_dropped;
    }
    m_queue.push_back({std::move(message), std::nullopt});
    sendWaiting();
}

void MqttSender::connected()
{
    m_connected = true;
    sendWaiting();
}

void MqttSender::disconnected()
{
    m_connected = false;
    for (Entry& entry : m_queue)
        entry.id.reset();
    m_inFlight = 0;
}

void MqttSender::acknowledged(int id)
{
    const auto found = std::find_if(m_queue.begin(), m_queue.end(), [id](const Entry& e) { return e.id == id; });
    if (found == m_queue.end())
        return;
    m_queue.erase(found);
    --m_inFlight;
    sendWaiting();
}

void MqttSender::sendWaiting()
{
    for (Entry& entry : m_queue) {
        if (!m_connected || m_inFlight >= kWindow)
            return;
        if (entry.id)
            continue;
        entry.id = m_transport.send(entry.message);
        if (!entry.id)
            return;
        ++m_inFlight;
    }
}
