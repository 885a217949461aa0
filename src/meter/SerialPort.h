#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <stdexcept>

// Any error a serial port reports. It aborts the operation under way silently; the
// handler that catches it has already restored what the operation set up (guards).
class PortError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Exactly the operations the link needs of a serial port. The port settings are fixed:
// 9600 baud, 8 data bits, no parity, 1 stop bit, no flow control; on the main port DTR
// off and RTS on.
class SerialPort {
public:
    using ReceiveHandler = std::function<void()>;

    virtual ~SerialPort() = default;

    virtual void setDevice(const QString& device) = 0;
    virtual QString device() const = 0;
    // Throws PortError, whose text says in one line for the user why the port cannot be opened.
    virtual void open() = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    // Bytes received and not yet read; reflects the driver even inside a busy wait.
    virtual qint64 bytesWaiting() = 0;
    // Up to n waiting bytes, without waiting for more.
    virtual QByteArray read(qint64 n) = 0;
    virtual void write(const QByteArray& bytes) = 0;
    virtual void purgeInput() = 0;
    // The names of the serial ports the system knows, in the order it reports them.
    virtual QStringList listPorts() const = 0;

    // The receive handler runs on the main thread when bytes have arrived. A detached
    // port calls nothing; bytes stay in the port until someone reads them.
    void attachReceiveHandler(ReceiveHandler handler) { m_handler = std::move(handler); }
    // The receive handler has nothing to do before this many more bytes have come: a port
    // may hold its receive events back for the time they take on the line and then hand
    // over everything that came at once, so a stream sent byte by byte wakes the program
    // once a frame, not once a byte. Any later operation on the port ends the hold.
    virtual void awaitBytes(qint64) {}
    void detachReceiveHandler() { m_handler = nullptr; }
    ReceiveHandler receiveHandler() const { return m_handler; }

protected:
    void notifyReceived()
    {
        if (m_handler) {
            // A copy: the handler may detach itself while it runs.
            ReceiveHandler handler = m_handler;
            handler();
        }
    }

private:
    ReceiveHandler m_handler;
};

// Detaches the receive handler for an exchange that needs the raw reply bytes and puts
// the saved one back however the exchange ends.
class ReceiveHandlerTakeover {
public:
    explicit ReceiveHandlerTakeover(SerialPort& port)
        : m_port(port), m_saved(port.receiveHandler())
    {
        m_port.detachReceiveHandler();
    }
    ~ReceiveHandlerTakeover() { m_port.attachReceiveHandler(m_saved); }
    ReceiveHandlerTakeover(const ReceiveHandlerTakeover&) = delete;
    ReceiveHandlerTakeover& operator=(const ReceiveHandlerTakeover&) = delete;

private:
    SerialPort& m_port;
    SerialPort::ReceiveHandler m_saved;
};
