#include "SimPort.h"

#include "core/TextTable.h"

SimPort::SimPort(VirtualClock& clock) : SimPort(clock, std::make_shared<System>())
{
}

SimPort::SimPort(SimPort& sameSystem) : SimPort(sameSystem.m_clock, sameSystem.m_system)
{
}

SimPort::SimPort(VirtualClock& clock, std::shared_ptr<System> system)
    : m_clock(clock), m_system(std::move(system)), m_tickId(clock.onTick([this] { pull(); })),
      m_eventId(clock.onEvents([this] {
          if (vanished())
              loseDevice();
          if (m_newBytes && m_open) {
              m_newBytes = false;
              notifyReceived();
          }
      }))
{
    m_system->ports.push_back(this);
}

SimPort::~SimPort()
{
    // Both callbacks capture this, so they must leave the clock before the object goes.
    m_clock.remove(m_tickId);
    m_clock.remove(m_eventId);
    std::erase(m_system->ports, this);
}

void SimPort::addDevice(const QString& name, SimPeer* peer, bool listed)
{
    m_system->devices[name] = peer;
    if (listed)
        m_system->order.append(name);
}

void SimPort::unplug(const QString& name)
{
    m_system->unplugged.append(name);
    // An open handle stays dead, whatever is plugged in at the name later.
    for (SimPort* port : m_system->ports)
        if (port->m_open && port->m_openDevice == name)
            port->m_openVanished = true;
}

void SimPort::replug(const QString& name, SimPeer* peer)
{
    m_system->unplugged.removeAll(name);
    m_system->refusals.erase(name);
    m_system->devices[name] = peer;
}

void SimPort::refuseOpen(const QString& name, const QString& reason)
{
    m_system->refusals[name] = reason;
}

bool SimPort::vanished() const
{
    return m_open && m_openVanished;
}

void SimPort::loseDevice()
{
    const QString gone = m_openDevice;
    close();
    m_lostDevice = gone;
}

void SimPort::checkPresent()
{
    if (vanished())
        loseDevice();
    // Closed by an event dispatch inside the operation, the device is still the reason.
    if (!m_open)
        throw PortError(m_lostDevice.isEmpty() ? std::string("port not open")
                                               : GetText(u"Message.PortGone").arg(m_lostDevice).toStdString());
}

// Compares peers rather than names, so a device registered under two names still counts as one.
// Callers rule out a null peer first, which would match a closed port.
bool SimPort::openElsewhere(const SimPeer* peer) const
{
    for (const SimPort* other : m_system->ports)
        if (other != this && other->m_open == peer)
            return true;
    return false;
}

void SimPort::pull()
{
    // Every device keeps talking; what reaches no open port is lost, as on a real line.
    // Each device is heard once a tick: by the port that holds it open, else by the first.
    for (const auto& [name, peer] : m_system->devices) {
        if (!peer || openElsewhere(peer) || (peer != m_open && m_system->ports.front() != this))
            continue;
        // Taken even when no port has the device open; the next line then discards the bytes
        // instead of leaving them for a later open.
        const QByteArray bytes = peer->transmit(m_clock.tickMs());
        if (bytes.isEmpty() || peer != m_open || name != m_openDevice || m_openVanished)
            continue;
        // Keeps what fits and drops the rest: with 65530 bytes held, 6 of 10 new ones are stored.
        m_input.append(bytes.first(std::min(bytes.size(), kInputCapacity - m_input.size())));
        m_newBytes = true;
    }
}

void SimPort::open()
{
    if (m_open)
        throw PortError("port already open");
    m_lostDevice.clear();
    if (const auto refusal = m_system->refusals.find(m_device); refusal != m_system->refusals.end())
        throw PortError(refusal->second.toStdString());
    auto it = m_system->devices.find(m_device);
    if (it == m_system->devices.end() || !it->second || m_system->unplugged.contains(m_device))
        throw PortError("cannot open " + m_device.toStdString());
    if (openElsewhere(it->second))
        throw PortError(m_device.toStdString() + " is in use");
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
    m_lostDevice.clear();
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
    // The peer gets the bytes at once, but its answer reaches the buffer only through pull on a
    // clock tick.
    m_open->receive(bytes, m_clock.tickMs());
}

void SimPort::purgeInput()
{
    checkPresent();
    m_input.clear();
    m_newBytes = false;
}
