#pragma once

#include "Frames.h"
#include "LinkView.h"
#include "SerialPort.h"

#include "core/BusyFlags.h"
#include "core/Clock.h"
#include "core/ProgramMarks.h"
#include "core/Timer.h"

#include <QByteArray>
#include <QStringList>

#include <cstdint>

// Whether the bytes that came within the scan's wait after "K" are the meter's: its model
// number anywhere among them, or a verified LiveFrame from a meter already streaming, whose
// frame bytes can stand before the answer or take its place.
bool isMeterAnswer(QByteArrayView reply);

// The meter link on the main port: the frame receiver, the connect handshake, the scan
// for the meter at start, the once-a-second connection watchdog, the choice of another
// port and the key commands. Everything runs on the main thread.
class Link {
public:
    static constexpr int kMeterModel = 390;
    static constexpr int kMissLimit = 3;
    // Bytes taken from the port in one read.
    static constexpr qint64 kMaxRead = 256;

    // The run-active mark decides Start and Stop on every connection change.
    Link(SerialPort& port, Clock& clock, Timer& mainTimer, LinkView& view, BusyFlags& busy,
        const ProgramMarks& marks, EventPump pump);

    // The port list as the system reports it, first entry selected.
    void setPortList(const QStringList& ports);
    // The port in use when the program last closed: its index in the list as the scan
    // left it, and its name, which wins (adapters that come and go move the index). Both are
    // looked up after the scan, which removes ports; a name the list does not hold (a port
    // typed in, which the system does not list) is put at its end.
    void setSavedPortIndex(int index, const QString& name = QString())
    {
        m_savedPortIndex = index;
        m_savedPortName = name;
    }
    int portIndex() const { return m_portIndex; }
    // The port in use: the selected entry, or the name the user typed.
    const QString& portName() const { return m_portText; }
    int meterModel() const { return m_meterModel; }
    const QStringList& ports() const { return m_ports; }

    void StartLink();
    // The scan and its outcome shown; a meter found is left on its open port.
    void findMeter();
    void ScanPorts();
    void ConnectionWatchdog();
    // The user confirmed a port: an entry (its index) or a typed name (index -1).
    void SelectPort(const QString& name, int index);

    void FrameReceiver();
    // Returns whether the meter echoed the key.
    bool SendKeyCommand(char letter);
    // Writes the key command buffer with this letter; port errors end it silently.
    void SendCommandUnconfirmed(char letter);

    bool connected() const { return m_connected; }
    bool meterRecording() const { return m_meterRecording; }
    std::uint32_t totalFrames() const { return m_totalFrames; }
    std::uint32_t badFrames() const { return m_badFrames; }
    const QByteArray& receiveBuffer() const { return m_buffer; }
    const CommandFrame& keyCommandBuffer() const { return m_keyBuffer; }

private:
    void cutFrames();
    void ConnectHandshake();
    void ProcessLiveFrame(QByteArrayView frame);
    void lostConnection();
    void writeKey(char letter);
    void closeQuietly();
    // Opens the port in use; a failure is shown, not thrown.
    bool openPort();
    void openFailed(const PortError& error);
    void clearPortProblem();
    void reopen();
    void selectEntry(int index);
    void attachReceiver();

    SerialPort& m_port;
    Clock& m_clock;
    Timer& m_mainTimer;
    LinkView& m_view;
    BusyFlags& m_busy;
    const ProgramMarks& m_marks;
    EventPump m_pump;

    CommandFrame m_keyBuffer = makeCommandFrame('K');
    QByteArray m_keyBytes; // the key buffer as last written
    LiveReading m_lastReading; // whose texts the next reading takes over while they hold
    QByteArray m_buffer;
    qsizetype m_head = 0; // where the bytes not yet cut start
    std::uint32_t m_totalFrames = 0;
    std::uint32_t m_badFrames = 0;
    bool m_frameSeen = false;
    bool m_connected = false;
    bool m_meterRecording = false;
    int m_meterModel = kMeterModel;

    QStringList m_ports;
    QString m_portText;
    int m_selected = -1;
    int m_portIndex = 0;
    int m_savedPortIndex = 0;
    QString m_savedPortName;

    // The port whose failed open is shown; empty when none is.
    QString m_problemPort;

    std::uint32_t m_missCount = 0;
    bool m_firstTick = true;
    std::uint32_t m_lastTick = 0;
};
