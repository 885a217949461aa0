#include "QtSerialPort.h"

#include "SystemPortFacts.h"

#include <QFileInfo>
#include <QSerialPortInfo>

namespace {

OpenFailure openFailure(QSerialPort::SerialPortError error)
{
    switch (error) {
    case QSerialPort::DeviceNotFoundError:
        return OpenFailure::NotFound;
    case QSerialPort::PermissionError:
        return OpenFailure::Permission;
    case QSerialPort::UnsupportedOperationError:
        return OpenFailure::NotATerminal;
    default:
        return OpenFailure::Other;
    }
}

// A name without a directory is one of the system's devices.
QString devicePath(const QString& device)
{
    return device.startsWith(u'/') ? device : "/dev/" + device;
}

} // namespace

QtSerialPort::QtSerialPort(ModemLines lines) : m_lines(lines)
{
    m_holdEnd.setSingleShot(true);
    m_holdEnd.setTimerType(Qt::PreciseTimer);
    QObject::connect(&m_holdEnd, &QTimer::timeout, &m_holdEnd, [this] {
        endHold();
        notifyReceived();
    });
    QObject::connect(&m_port, &QSerialPort::readyRead, [this] {
        if (!m_polling)
            notifyReceived();
    });
    // A line that hung up stays readable, so QSerialPort's read notifier fires on it again
    // and again and the event loop spins until the next operation on the port. It is
    // closed once the loop is back (not from inside QSerialPort's own read), unless it was
    // opened again meanwhile.
    QObject::connect(&m_port, &QSerialPort::errorOccurred, &m_port, [this](QSerialPort::SerialPortError error) {
        if (error != QSerialPort::ReadError && error != QSerialPort::ResourceError)
            return;
        QMetaObject::invokeMethod(
            &m_port,
            [this, opened = m_opened] {
                if (opened == m_opened)
                    loseLine();
            },
            Qt::QueuedConnection);
    });
}

void QtSerialPort::open()
{
    if (m_port.isOpen())
        throw PortError("port already open");
    m_lostLine.reset();
    const QString path = devicePath(m_device);
    // Qt names its lock after the path it opens: opened through the device itself, a by-id
    // link and the device it points at are one port, locked once, to every program.
    const QString device = QFileInfo(path).canonicalFilePath();
    m_port.setPortName(device.isEmpty() ? path : device);
    m_port.setBaudRate(QSerialPort::Baud9600);
    m_port.setDataBits(QSerialPort::Data8);
    m_port.setParity(QSerialPort::NoParity);
    m_port.setStopBits(QSerialPort::OneStop);
    m_port.setFlowControl(QSerialPort::NoFlowControl);
    if (m_device.isEmpty())
        throw PortError("no port chosen");
    if (!m_port.open(QIODevice::ReadWrite)) {
        const PortFacts facts = readPortFacts(m_device, path, openFailure(m_port.error()), m_port.errorString());
        m_port.clearError();
        throw PortError(diagnosePort(facts).toStdString());
    }
    if (m_lines == ModemLines::DtrOffRtsOn) {
        // A pseudo-terminal has no modem lines; failing to set them is no error here.
        m_port.setDataTerminalReady(false);
        m_port.setRequestToSend(true);
    }
    m_port.clearError();
    ++m_opened;
}

void QtSerialPort::close()
{
    endHold();
    if (m_port.isOpen())
        m_port.close();
    m_port.clearError();
    m_lostLine.reset();
}

void QtSerialPort::loseLine()
{
    const QString systemText = m_port.errorString();
    close();
    m_lostLine = systemText;
}

void QtSerialPort::check()
{
    switch (m_port.error()) {
    case QSerialPort::ReadError:
    case QSerialPort::WriteError:
    case QSerialPort::ResourceError:
    case QSerialPort::NotOpenError:
        // A vanished device keeps the port open; close it so the next open can succeed.
        loseLine();
        break;
    default:
        break;
    }
    // Events let through inside an operation may have closed the line already: its
    // reason still holds until the port is opened or closed again.
    if (!m_port.isOpen())
        throw PortError(m_lostLine ? failureText(*m_lostLine).toStdString() : "port not open");
}

QString QtSerialPort::failureText(const QString& systemText) const
{
    const QString path = devicePath(m_device);
    const PortFacts facts = readPortFacts(m_device, path, OpenFailure::Other, systemText);
    return facts.exists ? systemText : diagnosePort(facts);
}

qint64 QtSerialPort::bytesWaiting()
{
    check();
    // Outside the event loop QSerialPort reads the driver only when asked.
    m_polling = true;
    m_port.waitForReadyRead(0);
    m_polling = false;
    check();
    return m_port.bytesAvailable();
}

QByteArray QtSerialPort::read(qint64 n)
{
    endHold();
    check();
    const QByteArray bytes = m_port.read(n);
    check();
    return bytes;
}

void QtSerialPort::write(const QByteArray& bytes)
{
    check();
    if (m_port.write(bytes) != bytes.size())
        throw PortError(m_port.errorString().toStdString());
    // Busy waits run no event loop, so the bytes must leave now.
    m_port.flush();
    check();
}

void QtSerialPort::purgeInput()
{
    endHold();
    check();
    m_port.clear(QSerialPort::Input);
    m_port.readAll();
}

void QtSerialPort::awaitBytes(qint64 count)
{
    endHold();
    if (count < 2 || !m_port.isOpen() || !receiveHandler())
        return;
    // QSerialPort has no call that stops it reading the driver, and each byte that comes
    // one at a time costs the process a wake-up; its read notifier is a child of its own.
    for (QSocketNotifier* notifier : m_port.findChildren<QSocketNotifier*>(Qt::FindDirectChildrenOnly)) {
        if (notifier->type() == QSocketNotifier::Read && notifier->isEnabled()) {
            notifier->setEnabled(false);
            m_heldNotifier = notifier;
            break;
        }
    }
    if (!m_heldNotifier)
        return;
    // Ten bits a byte at 9600 baud, rounded up to the millisecond.
    constexpr qint64 kBitsPerSecond = 9600;
    m_holdEnd.start(int((count * 10 * 1000 + kBitsPerSecond - 1) / kBitsPerSecond));
}

void QtSerialPort::endHold()
{
    m_holdEnd.stop();
    if (m_heldNotifier && m_port.isOpen())
        m_heldNotifier->setEnabled(true);
    m_heldNotifier.clear();
}

QStringList QtSerialPort::listPorts() const
{
    QStringList names;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        names.append(info.portName());
    return names;
}
