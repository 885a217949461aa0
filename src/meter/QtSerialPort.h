#pragma once

#include "SerialPort.h"

#include <QPointer>
#include <QSerialPort>
#include <QSocketNotifier>
#include <QTimer>

#include <optional>

// The serial port interface over QSerialPort. Device names without a path are looked up
// under /dev; a full path (a pseudo-terminal, an adapter the system does not list) is
// used as it stands.
class QtSerialPort final : public SerialPort {
public:
    // The main port sets DTR off and RTS on; the logger setup's own port leaves the modem
    // lines as the driver sets them.
    enum class ModemLines { DtrOffRtsOn, DriverDefaults };

    explicit QtSerialPort(ModemLines lines = ModemLines::DtrOffRtsOn);

    void setDevice(const QString& device) override { m_device = device; }
    QString device() const override { return m_device; }
    void open() override;
    void close() override;
    bool isOpen() const override { return m_port.isOpen(); }
    qint64 bytesWaiting() override;
    QByteArray read(qint64 n) override;
    void write(const QByteArray& bytes) override;
    void purgeInput() override;
    QStringList listPorts() const override;
    void awaitBytes(qint64 count) override;

private:
    void check();
    // Stops the hold of awaitBytes: QSerialPort reads the driver again.
    void endHold();
    // Closes a line that failed, keeping the system's words for what comes next.
    void loseLine();
    // The port's failure in the user's words: a device that is gone says so.
    QString failureText(const QString& systemText) const;

    QSerialPort m_port;
    // The end of a hold; the read notifier it switched off, to switch on again.
    QTimer m_holdEnd;
    QPointer<QSocketNotifier> m_heldNotifier;
    ModemLines m_lines;
    QString m_device;
    // Set while the port is polled from inside a wait; the poll emits readyRead at once
    // and that must not start the receive handler in the middle of an exchange.
    bool m_polling = false;
    // Counts the opens, so a close queued for a vanished line spares a port opened since.
    unsigned m_opened = 0;
    // What the system said when the line failed and the port closed itself.
    std::optional<QString> m_lostLine;
};
