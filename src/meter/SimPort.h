#pragma once

#include "SerialPort.h"
#include "SimPeer.h"

#include "core/VirtualClock.h"

#include <map>
#include <memory>
#include <vector>

// A serial port inside the process whose far end is a SimPeer, in virtual time. Bytes
// the peer sends pile up in the port as time moves; the receive handler runs from the
// clock's event dispatch when new bytes have come, as a real port's event would.
class SimPort final : public SerialPort {
public:
    // What a driver would hold before it drops bytes.
    static constexpr qsizetype kInputCapacity = 64 * 1024;

    explicit SimPort(VirtualClock& clock);
    // A second port object of the same system: the same devices, of which each can be
    // open in one of the two at a time.
    explicit SimPort(SimPort& sameSystem);
    ~SimPort() override;
    SimPort(const SimPort&) = delete;
    SimPort& operator=(const SimPort&) = delete;

    // A device, listed by the system unless told otherwise (a port reached by a name the
    // system does not list); a null peer is a port that cannot be opened.
    void addDevice(const QString& name, SimPeer* peer, bool listed = true);
    // The device disappears, as when unplugged: an open port to it fails its next operation
    // and closes itself, at the latest at the next event dispatch, as a real one does.
    void unplug(const QString& name);
    // A device appears at the name again: the same peer plugged back in, or a different one.
    void replug(const QString& name, SimPeer* peer);
    // Opening the device fails with this reason, as a real port's open fails with what the
    // system says about it, until it is plugged in again.
    void refuseOpen(const QString& name, const QString& reason);

    void setDevice(const QString& device) override { m_device = device; }
    QString device() const override { return m_device; }
    void open() override;
    void close() override;
    bool isOpen() const override { return m_open != nullptr; }
    qint64 bytesWaiting() override;
    QByteArray read(qint64 n) override;
    void write(const QByteArray& bytes) override;
    void purgeInput() override;
    QStringList listPorts() const override { return m_system->order; }
    // Nothing is held back in virtual time; the count asked for last is kept for the tests.
    void awaitBytes(qint64 count) override { m_awaited = count; }
    qint64 awaitedBytes() const { return m_awaited; }

    // What the program wrote, oldest first: the latest kWrittenLimit writes, so that a day
    // of acknowledgements does not pile up here.
    static constexpr qsizetype kWrittenLimit = 4096;
    const QList<QByteArray>& written() const { return m_written; }

private:
    // The devices and which port object holds each open.
    struct System {
        std::map<QString, SimPeer*> devices;
        QStringList order;
        QStringList unplugged;
        std::map<QString, QString> refusals;
        std::vector<SimPort*> ports;
    };

    SimPort(VirtualClock& clock, std::shared_ptr<System> system);
    void checkPresent();
    bool vanished() const;
    // Closes the port whose device vanished and keeps the device's name for what comes next.
    void loseDevice();
    void pull();
    bool openElsewhere(const SimPeer* peer) const;

    VirtualClock& m_clock;
    std::shared_ptr<System> m_system;
    int m_tickId;
    int m_eventId;
    QString m_device;
    QString m_openDevice;
    SimPeer* m_open = nullptr;
    bool m_openVanished = false;
    // The device that vanished under the port until it is opened or closed again.
    QString m_lostDevice;
    QByteArray m_input;
    bool m_newBytes = false;
    QList<QByteArray> m_written;
    qint64 m_awaited = 0;
};
