#include "SimPort.h"

SimPort::SimPort(VirtualClock& clock)
    : m_clock(clock), m_tickId(clock.onTick([this] { pull(); })), m_eventId(clock.onEvents([this] {
          if (vanished())
              close();
          if (m_newBytes && m_open) {
              m_newBytes = false;
              notifyReceived();
          }
      }))
{
}

SimPort::~SimPort()
{
    m_clock.remove(m_tickId);
    m_clock.remove(m_eventId);
}

void SimPort::addDevice(const QString& name, SimPeer* peer, bool listed)
{
    m_devices[name] = peer;
    if (listed)
        m_order.append(name);
}

void SimPort::unplug(const QString& name)
{
    m_unplugged.append(name);
    // The open handle stays dead, whatever is plugged in at the name later.
    if (m_open && m_openDevice == name)
        m_openVanished = true;
}

void SimPort::replug(const QString& name, SimPeer* peer)
{
    m_unplugged.removeAll(name);
    m_devices[name] = peer;
}

bool SimPort::vanished() const
{
    return m_open && m_openVanished;
}

void SimPort::checkPresent()
{
    if (!m_open)
        throw PortError("port not open");
    if (vanished()) {
        close();
        throw PortError("device vanished");
    }
}

void SimPort::pull()
{
    // Every device keeps talking; what reaches no open port is lost, as on a real line.
    for (const auto& [name, peer] : m_devices) {
        if (!peer)
            continue;
        const QByteArray bytes = peer->transmit(m_clock.tickMs());
        if (bytes.isEmpty() || peer != m_open || name != m_openDevice || m_openVanished)
            continue;
        m_input.append(bytes.first(std::min(bytes.size(), kInputCapacity - m_input.size())));
        m_newBytes = true;
    }
}

void SimPort::open()
{
    if (m_open)
        throw PortError("port already open");
    auto it = m_devices.find(m_device);
    if (it == m_devices.end() || !it->second || m_unplugged.contains(m_device))
        throw PortError("cannot open " + m_device.toStdString());
    m_open = it->second;
    m_openDevice = m_device;
    m_openVanished = false;
    m_input.clear();
    m_newBytes = false;
}

void SimPort::close()
{
    m_open = nullptr;
    m_input.clear();
}

qint64 SimPort::bytesWaiting()
{
    checkPresent();
    return m_input.size();
}

QByteArray SimPort::read(qint64 n)
{
    checkPresent();
    const QByteArray bytes = m_input.first(std::min<qint64>(n, m_input.size()));
    m_input.remove(0, bytes.size());
    return bytes;
}

void SimPort::write(const QByteArray& bytes)
{
    checkPresent();
    if (m_written.size() == kWrittenLimit)
        m_written.removeFirst();
    m_written.append(bytes);
    m_open->receive(bytes, m_clock.tickMs());
}

void SimPort::purgeInput()
{
    checkPresent();
    m_input.clear();
    m_newBytes = false;
}
