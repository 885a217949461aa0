#include "Link.h"

#include "CommandLetters.h"
#include "LiveReading.h"

#include "core/TextTable.h"

#include <algorithm>

namespace {

const QString kOnConnectionFixed = QStringLiteral("On Connection");
const QString kOffConnection = QStringLiteral("Off Connection");

// The answer to "K" is 4 bytes and is awaited for 500 ms. One that has begun by then is
// awaited until it is whole, for at most this long more: a meter, or a program standing in
// for one, held up between two bytes of its answer is still found.
constexpr qsizetype kAnswerSize = 4;
constexpr std::uint32_t kAnswerWindowMs = 500;
constexpr std::uint32_t kAnswerRestMs = 3000;
// More than the line brings in the wait, so a flood cannot grow the reply without bound.
constexpr qsizetype kMaxAnswerBytes = 4096;

// The bytes that came in answer to "K" on an open port: the wait ends as soon as they are the
// meter's, else when the window is over and no answer is half in.
QByteArray takeScanAnswer(SerialPort& port, Clock& clock)
{
    QByteArray reply;
    const std::uint32_t start = clock.tickMs();
    for (;;) {
        const std::uint32_t elapsed = clock.tickMs() - start;
        const qint64 waiting = std::min(port.bytesWaiting(), kMaxAnswerBytes - reply.size());
        if (waiting > 0) {
            reply += port.read(waiting);
            if (reply.size() >= kAnswerSize && isMeterAnswer(reply))
                return reply;
        }
        const bool begun = !reply.isEmpty() && reply.size() < kAnswerSize;
        if (elapsed > (begun ? kAnswerWindowMs + kAnswerRestMs : kAnswerWindowMs) || reply.size() >= kMaxAnswerBytes)
            return reply;
        clock.yieldStep();
    }
}

} // namespace

bool isMeterAnswer(QByteArrayView reply)
{
    return reply.indexOf(QByteArrayView("390")) >= 0 || findLiveFrame(reply) >= 0;
}

Link::Link(SerialPort& port, Clock& clock, Timer& mainTimer, LinkView& view, BusyFlags& busy,
    const ProgramMarks& marks, EventPump pump)
    : m_port(port), m_clock(clock), m_mainTimer(mainTimer), m_view(view), m_busy(busy), m_marks(marks),
      m_pump(std::move(pump))
{
    m_mainTimer.setInterval(100);
    m_mainTimer.setHandler([this] { ConnectionWatchdog(); });
}

void Link::setPortList(const QStringList& ports)
{
    m_ports = ports;
    selectEntry(0);
}

void Link::selectEntry(int index)
{
    m_selected = index >= 0 && index < m_ports.size() ? index : -1;
    m_portText = m_selected >= 0 ? m_ports[m_selected] : QString();
    m_port.setDevice(m_portText);
    m_view.showPortList(m_ports, m_selected);
}

void Link::attachReceiver()
{
    m_port.attachReceiveHandler([this] { FrameReceiver(); });
}

void Link::writeKey(char letter)
{
    m_keyBuffer[1] = std::uint8_t(letter);
    // Only the letter ever changes; an acknowledgement after every frame reuses the bytes.
    if (m_keyBytes.size() != kCommandFrameSize || m_keyBytes[1] != letter)
        m_keyBytes = toBytes(m_keyBuffer);
    m_port.write(m_keyBytes);
}

void Link::SendCommandUnconfirmed(char letter)
{
    try {
        writeKey(letter);
    } catch (const PortError&) {
    }
}

void Link::closeQuietly()
{
    try {
        m_port.close();
    } catch (const PortError&) {
    }
}

bool Link::openPort()
{
    try {
        m_port.open();
    } catch (const PortError& e) {
        openFailed(e);
        return false;
    }
    // The reason shown for this port no longer holds; one found for another during the scan
    // stays, as the likely reason no meter answered.
    if (m_problemPort == m_portText)
        clearPortProblem();
    return true;
}

void Link::openFailed(const PortError& error)
{
    if (m_portText.isEmpty())
        return;
    m_problemPort = m_portText;
    m_view.showPortProblem(QString::fromStdString(error.what()));
}

void Link::clearPortProblem()
{
    if (m_problemPort.isEmpty())
        return;
    m_problemPort.clear();
    m_view.showPortProblem(QString());
}

void Link::FrameReceiver()
{
    try {
        BusyGuard busy(m_busy.receiver);
        bool took = false;
        // Everything waiting is taken, so nothing piles up in the port under a flood; it is
        // cut one read at a time, so the buffer never holds more than a frame's rest and a read.
        for (qint64 left = m_port.bytesWaiting(); left > 0;) {
            const QByteArray bytes = m_port.read(std::min(left, kMaxRead));
            if (bytes.isEmpty())
                break;
            took = true;
            left -= bytes.size();
            m_buffer.append(bytes);
            cutFrames();
        }
        // Until the rest of the next frame is in, there is nothing to cut; a line that went
        // quiet wakes the handler with its next byte.
        if (took)
            m_port.awaitBytes(kLiveFrameSize - m_buffer.size());
    } catch (const PortError&) {
    }
    m_view.showFrameCounts(QString::number(m_badFrames) + u'/' + QString::number(m_totalFrames));
}

void Link::cutFrames()
{
    // The bytes before m_head are done with; they leave the buffer once a pass, not once a
    // frame. A receiver run from the event loop inside a handler below works on the same head.
    while (m_buffer.size() - m_head >= kLiveFrameSize) {
        const qsizetype start = m_buffer.indexOf(char(kStx), m_head);
        if (start < 0) {
            m_head = m_buffer.size();
            continue;
        }
        if (start > m_head) {
            m_head = start;
            continue;
        }
        const QByteArrayView frame = QByteArrayView(m_buffer).sliced(m_head, kLiveFrameSize);
        const FrameCheck check = checkLiveFrame(frame);
        if (check == FrameCheck::BadEnd) {
            ++m_head;
            continue;
        }
        ++m_totalFrames;
        // A checksum lets about one damaged frame in 256 through; its values give it away.
        if (check == FrameCheck::BadChecksum || !isPossibleLiveFrame(frame)) {
            ++m_badFrames;
            m_head += kLiveFrameSize;
            continue;
        }
        m_frameSeen = true;
        if (m_connected) {
            m_head += kLiveFrameSize;
            ProcessLiveFrame(frame);
            writeKey(Letter::Acknowledge);
        } else {
            // The frame stays in the buffer: the next pass, now connected,
            // counts it again, decodes it and acknowledges it.
            ConnectHandshake();
        }
    }
    m_buffer.remove(0, m_head);
    m_head = 0;
}

void Link::ConnectHandshake()
{
    waitWhile(m_busy.timer, m_pump);
    MainTimerPause pause(m_mainTimer);
    {
        ReceiveHandlerTakeover takeover(m_port);
        m_port.purgeInput();
        m_keyBuffer[1] = std::uint8_t(Letter::Identify);
        BusyWait(m_clock, 100);
        m_port.write(toBytes(m_keyBuffer));
        BusyWait(m_clock, 1000);
        // The model number in the reply was checked by the scan; here it is only drained.
        if (m_port.bytesWaiting() >= 4)
            m_port.read(4);
        m_meterModel = kMeterModel;
        m_connected = true;
        clearPortProblem();
        m_view.showPanelConnected();
        m_view.enableLoggerCommands(true);
    }
    m_port.purgeInput();
    writeKey(Letter::Resume);
    pause.resume();
    m_view.showStatus(m_portText, kOnConnectionFixed);
    m_view.showNoConnection(false);
    m_view.enableOnlineCommands(!m_marks.runActive, m_marks.runActive);
    m_view.enableLiveGraphClear(!m_marks.runActive);
}

void Link::ProcessLiveFrame(QByteArrayView frame)
{
    LiveReading reading = DecodeLiveFrame(frame, m_clock.now(), m_lastReading);
    m_meterRecording = reading.recording;
    m_view.takeReading(reading);
    m_lastReading = std::move(reading);
}

void Link::ScanPorts()
{
    m_port.detachReceiveHandler();
    int i = -1;
    const qsizetype attempts = m_ports.size();
    for (qsizetype attempt = 0; attempt < attempts; ++attempt) {
        ++i;
        selectEntry(i);
        m_view.showSplashStatus(GetText(u"IDS_5") + m_portText);
        BusyWait(m_clock, 300);
        if (!openPort()) {
            // A port that cannot be opened leaves the list; the number of attempts stays.
            if (m_selected >= 0)
                m_ports.removeAt(m_selected);
            --i;
            m_view.showPortList(m_ports, -1);
            continue;
        }
        try {
            m_port.write(toBytes(m_keyBuffer));
            const QByteArray reply = takeScanAnswer(m_port, m_clock);
            if (reply.size() >= kAnswerSize && isMeterAnswer(reply)) {
                m_view.enableOnlineCommands(true, false);
                m_meterModel = kMeterModel;
                m_connected = true;
                m_portIndex = i;
                clearPortProblem();
                break;
            }
        } catch (const PortError&) {
        }
        closeQuietly();
    }
    attachReceiver();
}

void Link::findMeter()
{
    m_view.showSplashStatus(GetText(u"IDS_7"));
    ScanPorts();
    if (!m_savedPortName.isEmpty() && !m_ports.contains(m_savedPortName)) {
        m_ports.append(m_savedPortName);
        m_view.showPortList(m_ports, m_selected);
    }
    if (m_connected) {
        m_view.showNoConnection(false);
        m_view.showStatus(m_portText, GetText(u"IDS_8"));
        m_portIndex = m_selected;
    } else {
        m_meterModel = kMeterModel;
        m_portIndex = m_savedPortName.isEmpty() ? m_savedPortIndex : int(m_ports.indexOf(m_savedPortName));
        selectEntry(m_portIndex);
        m_view.showNoConnection(true);
        m_view.showStatus(m_portText, kOffConnection);
    }
}

void Link::StartLink()
{
    findMeter();
    if (m_port.isOpen())
        closeQuietly();
    BusyWait(m_clock, 500);
    attachReceiver();
    openPort();
    BusyWait(m_clock, 100);
    try {
        m_keyBuffer[1] = std::uint8_t(Letter::Resume);
        if (m_port.isOpen()) {
            m_port.purgeInput();
            m_port.write(toBytes(m_keyBuffer));
        }
    } catch (const PortError&) {
    }
    m_mainTimer.start();
    m_view.closeSplash();
}

void Link::ConnectionWatchdog()
{
    BusyGuard busy(m_busy.timer);
    try {
        if (m_frameSeen) {
            m_frameSeen = false;
            m_missCount = 0;
        } else if (++m_missCount >= kMissLimit) {
            lostConnection();
        }
        if (!m_connected && m_port.isOpen())
            writeKey(Letter::WakeUp);
        else if (!m_connected)
            reopen();
    } catch (const PortError&) {
    }

    // Ticks come once a second on average: each period makes up for the drift of the
    // last one. Measured on the monotonic tick, so a clock change cannot stretch it.
    const std::uint32_t now = m_clock.tickMs();
    if (m_firstTick) {
        m_firstTick = false;
    } else {
        const std::int64_t elapsed = std::uint32_t(now - m_lastTick);
        const std::int64_t period = m_mainTimer.interval() - (elapsed - 1000);
        const int next = int(std::clamp<std::int64_t>(period, 500, INT32_MAX));
        if (next != m_mainTimer.interval())
            m_mainTimer.setInterval(next);
    }
    m_lastTick = now;
}

void Link::reopen()
{
    // A port closed because its device vanished, or one that could not be opened yet: an
    // adapter plugged in again comes back under its name (a by-id link keeps it), and the
    // start sequence follows, as at start-up: "a", then the handshake on the first frame.
    if (m_portText.isEmpty() || !openPort())
        return;
    BusyWait(m_clock, 100);
    m_port.purgeInput();
    writeKey(Letter::Resume);
}

void Link::lostConnection()
{
    m_view.enableOnlineCommands(false, false);
    m_view.enableLoggerCommands(false);
    m_view.showStatus(m_portText, GetText(u"IDS_6"));
    m_view.showNoConnection(true);
    if (m_connected) {
        m_buffer.clear();
        m_head = 0;
    }
    m_connected = false;
    m_missCount = 0;
}

void Link::SelectPort(const QString& name, int index)
{
    waitWhile(m_busy.timer, m_pump);
    closeQuietly();
    m_selected = index >= 0 && index < m_ports.size() && m_ports[index] == name ? index : -1;
    m_portText = name;
    m_port.setDevice(name);
    openPort();
    m_portIndex = m_selected;
    m_savedPortIndex = m_selected;
}

bool Link::SendKeyCommand(char letter)
{
    waitWhile(m_busy.timer, m_pump);
    MainTimerPause pause(m_mainTimer);
    waitWhile(m_busy.receiver, m_pump);
    bool echoed = false;
    try {
        {
            ReceiveHandlerTakeover takeover(m_port);
            // LiveFrame bytes already waiting would hide the echo and cost a repeat, and
            // a repeated REC or MEM is performed twice by the meter.
            m_port.purgeInput();
            m_keyBuffer[1] = std::uint8_t(letter);
            const QByteArray sent = toBytes(m_keyBuffer);
            EchoSearch echo(sent);
            for (int attempt = 0; attempt < 3 && !echoed; ++attempt) {
                m_port.write(sent);
                BusyWait(m_clock, 100);
                echoed = echo.take(m_port.read(std::min(m_port.bytesWaiting(), kMaxRead)));
            }
        }
        writeKey(Letter::Resume);
    } catch (const PortError&) {
    }
    return echoed;
}
