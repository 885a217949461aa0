#pragma once

#include "meter/CommandLetters.h"
#include "meter/Frames.h"
#include "meter/Link.h"
#include "meter/LinkView.h"
#include "meter/SimPort.h"

#include "core/VirtualClock.h"

#include "support/LiveFrames.h"

#include <QStringList>

#include <deque>
#include <functional>
#include <vector>

// A far end whose every byte and answer the test decides.
class ScriptedPeer final : public SimPeer {
public:
    struct Frame {
        std::uint32_t tick;
        QByteArray bytes;
        // The command letter follows the start byte. A write too short to have one gives '\0'.
        char letter() const { return bytes.size() > 1 ? bytes[1] : '\0'; }
    };

    void receive(const QByteArray& bytes, std::uint32_t nowMs) override
    {
        // The frame is stored before the hook runs, so a hook can already find it in received.
        received.push_back({nowMs, bytes});
        if (onReceive)
            onReceive(bytes, nowMs);
    }
    QByteArray transmit(std::uint32_t nowMs) override
    {
        QByteArray out;
        // The signed difference stays right when the 32-bit tick wraps: at tick 5, an entry for
        // 0xFFFFFFFE is 7 ms overdue. The queue is sorted, so the loop can stop at the first entry
        // not yet due.
        while (!queue.empty() && std::int32_t(nowMs - queue.front().tick) >= 0) {
            out += queue.front().bytes;
            queue.pop_front();
        }
        return out;
    }
    void sendAt(std::uint32_t tick, const QByteArray& bytes)
    {
        // Goes in behind entries with the same tick, so bytes queued for one moment leave in the
        // order of the calls.
        auto it = queue.begin();
        while (it != queue.end() && std::int32_t(it->tick - tick) <= 0)
            ++it;
        queue.insert(it, {tick, bytes});
    }
    QString letters() const
    {
        QString s;
        for (const Frame& f : received)
            s += QChar(f.letter());
        return s;
    }

    std::deque<Frame> queue;
    std::vector<Frame> received;
    std::function<void(const QByteArray&, std::uint32_t)> onReceive;
};

// Records what the link shows, one line per call.
class RecordingView final : public LinkView {
public:
    void showStatus(const QString& port, const QString& connection) override
    {
        statusPort = port;
        statusText = connection;
        log << "status " + port + " " + connection;
    }
    void enableOnlineCommands(bool run, bool stop) override
    {
        runEnabled = run;
        stopEnabled = stop;
    }
    void enableLiveGraphClear(bool enabled) override { clearEnabled = enabled; }
    void enableLoggerCommands(bool enabled) override { loggerEnabled = enabled; }
    void showNoConnection(bool shown) override { noConnectionShown = shown; }
    void showPanelConnected() override { log << "panel connected"; }
    void showSplashStatus(const QString& text) override { log << "splash " + text; }
    void closeSplash() override
    {
        splashClosed = true;
        log << "splash closed";
    }
    void showPortProblem(const QString& text) override
    {
        portProblem = text;
        log << "problem " + text;
    }
    void showFrameCounts(const QString& text) override { frameCounts = text; }
    void showPortList(const QStringList& list, int selected) override
    {
        ports = list;
        selectedPort = selected;
    }
    void takeReading(const LiveReading& reading) override
    {
        // Stored before the callback, which may therefore look at the new reading.
        readings.push_back(reading);
        if (onReading)
            onReading();
    }

    QStringList log;
    QString statusPort, statusText, frameCounts, portProblem;
    QStringList ports;
    // Neither an index nor the -1 of a port that is not in the list, so it shows that no list has
    // come yet.
    int selectedPort = -2;
    bool runEnabled = false, stopEnabled = false, clearEnabled = false, loggerEnabled = false;
    bool noConnectionShown = false, splashClosed = false;
    std::vector<LiveReading> readings;
    std::function<void()> onReading;
};

inline QByteArray commandFrame(char letter)
{
    return toBytes(makeCommandFrame(letter));
}

struct LinkFixture {
    VirtualClock clock{1000};
    SimPort port{clock};
    VirtualTimer mainTimer{clock};
    RecordingView view;
    BusyFlags busy;
    ProgramMarks marks;
    Link link{port, clock, mainTimer, view, busy, marks, [this] { clock.runFor(1); }};

    // A meter that answers the identification request and echoes every key.
    static void answerLikeMeter(ScriptedPeer& peer, bool echo = true)
    {
        // The hook keeps a reference to the peer, which must outlive it. Setting it replaces an
        // earlier hook. With echo off the identification is still answered.
        peer.onReceive = [&peer, echo](const QByteArray& bytes, std::uint32_t now) {
            if (bytes[1] == 'K')
                peer.sendAt(now + 5, "390 ");
            else if (echo && isConfirmedKey(bytes[1]))
                peer.sendAt(now + 9, bytes);
        };
    }

    // The port to the peer on "ttyS0" open with the frame receiver attached, but no
    // connection known yet: the next good frame runs the handshake.
    void openNotConnected(ScriptedPeer& peer)
    {
        // The receiver is attached by hand because no scan runs here, and so no "K" is sent before
        // the first frame comes.
        port.addDevice("ttyS0", &peer);
        link.setPortList({"ttyS0"});
        port.open();
        port.attachReceiveHandler([this] { link.FrameReceiver(); });
    }

    // Connects the link to the peer on "ttyS0" through the scan, as at start-up.
    void connect(ScriptedPeer& peer)
    {
        port.addDevice("ttyS0", &peer);
        answerLikeMeter(peer);
        link.setPortList(port.listPorts());
        link.ScanPorts();
        // The scan's own "K" is dropped, so that a test sees only the letters it caused itself.
        peer.received.clear();
    }
};
