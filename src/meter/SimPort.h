#pragma once

#include "SerialPort.h"
#include "SimPeer.h"

#include "core/VirtualClock.h"

#include <map>

// A serial port inside the process whose far end is a SimPeer, in virtual time. Bytes
// the peer sends pile up in the port as time moves; the receive handler runs from the
// clock's event dispatch when new bytes have come, as a real port's event would.
class SimPort final : public SerialPort {
public:
    // What a driver would hold before it drops bytes.
    static constexpr qsizetype kInputCapacity = 64 * 1024;

    explicit SimPort(VirtualClock& clock);
    ~SimPort() override;

    // A device, listed by the system unless told otherwise (a port reached by a name the
    // system does not list); a null peer is a port that cannot be opened.
    void addDevice(const QString& name, SimPeer* peer, bool listed = true);
    // The device disappears, as when unplugged: an open port to it fails its next operation
    // and closes itself, at the latest at the next event dispatch, as a real one does.
    void unplug(const QString& name);
    // A device appears at the name again: the same peer plugged back in, or a different one.
    void replug(const QString& name, SimPeer* peer);

    void setDevice(const QString& device) override { m_device = device; }
    QString device() const override { return m_device; }
    void open() override;
    void close() override;
    bool isOpen() const override { return m_open != nullptr; }
    qint64 bytesWaiting() override;
    QByteArray read(qint64 n) override;
    void write(const QByteArray& bytes) override;
    void purgeInput() override;
    QStringList listPorts() const override { return m_order; }

    // What the program wrote, oldest first: the latest kWrittenLimit writes, so that a day
    // of acknowledgements does not pile up here.
    static constexpr qsizetype kWrittenLimit = 4096;
    const QList<QByteArray>& written() const { return m_written; }

private:
    void checkPresent();
    bool vanished() const;
    void pull();

    VirtualClock& m_clock;
    int m_tickId;
    int m_eventId;
    std::map<QString, SimPeer*> m_devices;
    QStringList m_order;
    QStringList m_unplugged;
    QString m_device;
    QString m_openDevice;
    SimPeer* m_open = nullptr;
    bool m_openVanished = false;
    QByteArray m_input;
    bool m_newBytes = false;
    QList<QByteArray> m_written;
};
