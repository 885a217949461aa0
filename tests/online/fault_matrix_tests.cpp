// The faults a meter, its cable and its line can have, one table against the meter model in
// virtual time, during an online run: for each the outcome, and in every case the receive
// handler and the watchdog back, no busy flag left set, and the readings taken before the
// fault intact in the live graph and in the journal.
#include "RunFixture.h"

#include "meter/CommandLetters.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

// A device that is no meter: it takes every command and answers none.
class Mute final : public SimPeer {
public:
    void receive(const QByteArray& bytes, std::uint32_t) override { received += bytes; }
    QByteArray transmit(std::uint32_t) override { return {}; }
    QByteArray received;
};

struct FaultFixture : RunFixture {
    using RunFixture::RunFixture;

    void showStatus(const QString&, const QString& connection) override { status = connection; }

    QString status;
    std::optional<bool> echoed;
    MeterModel otherMeter{MeterOptions {.seed = 7}};
    Mute mute;
};

struct Outcome {
    bool connected;
    bool readingsGoOn;
    QString status; // empty: as it was
    bool badFrames = false;
    std::optional<bool> echoed = std::nullopt;
};

struct Fault {
    const char* name;
    MeterOptions options;
    std::function<void(FaultFixture&)> act;
    Outcome outcome;
};

void pullAndPutBack(FaultFixture& f, SimPeer* device)
{
    f.port.unplug("ttyUSB0");
    f.clock.runFor(4000);
    EXPECT_FALSE(f.link.connected()) << "lost while out";
    EXPECT_EQ(f.status, "Keine Verbindung");
    f.port.replug("ttyUSB0", device);
}

const Fault kFaults[] = {
    {"noise between frames", {.noiseBytes = 7}, nullptr, {true, true, ""}},
    {"every third live checksum wrong", {.badChecksumEvery = 3}, nullptr, {true, true, "", true}},
    {"no echo: three tries, no confirmation", {.noEcho = true},
        [](FaultFixture& f) { f.echoed = f.link.SendKeyCommand(Letter::FastSlow); }, {true, true, "", false, false}},
    {"wrong identification: connected by the handshake", {.wrongIdentification = true}, nullptr,
        {true, true, ""}},
    {"unplugged mid-stream", {}, [](FaultFixture& f) { f.port.unplug("ttyUSB0"); },
        {false, false, "Keine Verbindung"}},
    {"unplugged mid-key-command", {},
        [](FaultFixture& f) {
            f.cable.onReceive = [&f](const QByteArray& bytes) {
                if (bytes[1] == Letter::Rec)
                    f.port.unplug("ttyUSB0");
            };
            f.echoed = f.link.SendKeyCommand(Letter::Rec);
        },
        {false, false, "Keine Verbindung", false, false}},
    {"plugged in again", {}, [](FaultFixture& f) { pullAndPutBack(f, &f.cable); }, {true, true, "On Connection"}},
    {"replaced by a device that is no meter", {}, [](FaultFixture& f) { pullAndPutBack(f, &f.mute); },
        {false, false, "Keine Verbindung"}},
    {"replaced by another meter", {}, [](FaultFixture& f) { pullAndPutBack(f, &f.otherMeter); },
        {true, true, "On Connection"}},
};

} // namespace

TEST(FaultMatrix, EachFaultEndsAsDescribedAndLeavesTheLinkAndTheReadingsWhole)
{
    for (const Fault& fault : kFaults) {
        SCOPED_TRACE(fault.name);
        FaultFixture f(fault.options);
        for (int ms = 0; ms < 5000 && !f.link.connected(); ++ms)
            f.clock.runFor(1);
        ASSERT_TRUE(f.link.connected());
        f.start("0,5", " 2000");
        f.clock.runFor(3000);
        const int before = f.run.readingCount();
        ASSERT_GE(before, 3);
        const GraphSeries held = f.series();
        const std::uint32_t badBefore = f.link.badFrames();
        const QString statusBefore = f.status;

        if (fault.act)
            fault.act(f);
        f.clock.runFor(5000);

        const Outcome& o = fault.outcome;
        EXPECT_EQ(f.link.connected(), o.connected);
        EXPECT_EQ(f.status, o.status.isEmpty() ? statusBefore : o.status);
        EXPECT_EQ(f.run.readingCount() > before + 2, o.readingsGoOn) << before << " → " << f.run.readingCount();
        EXPECT_EQ(f.link.badFrames() > badBefore, o.badFrames);
        EXPECT_EQ(f.echoed, o.echoed);
        EXPECT_TRUE(f.link.runActive()) << "the run waits or goes on";
        EXPECT_EQ(f.stopEnabled, o.connected);
        EXPECT_FALSE(f.runEnabled);

        EXPECT_TRUE(f.port.receiveHandler() != nullptr);
        EXPECT_TRUE(f.mainTimer.isActive());
        EXPECT_FALSE(f.busy.receiver || f.busy.timer || f.busy.blink);
        for (int i = 0; i < before; ++i) {
            EXPECT_EQ(f.series().x[std::size_t(i)], held.x[std::size_t(i)]) << i;
            EXPECT_EQ(f.series().y[std::size_t(i)], held.y[std::size_t(i)]) << i;
        }
        const std::optional<JournalRun> journal = f.journal.read();
        ASSERT_TRUE(journal);
        ASSERT_EQ(int(journal->x.size()), f.run.readingCount()) << "every reading taken is in the journal";
        for (int i = 0; i < f.run.readingCount(); ++i)
            EXPECT_EQ(journal->y[std::size_t(i)], f.series().y[std::size_t(i)]) << i;
    }
}

TEST(FaultMatrix, DeviceThatIsNoMeterIsWokenOnceATickAndNeverTakenForOne)
{
    FaultFixture f;
    f.clock.runFor(1000);
    pullAndPutBack(f, &f.mute);
    f.mute.received.clear();
    f.clock.runFor(5000);
    const QString letters = [&] {
        QString s;
        for (qsizetype i = 0; i + kCommandFrameSize <= f.mute.received.size(); i += kCommandFrameSize)
            s += QChar(f.mute.received[i + 1]);
        return s;
    }();
    // Opened at the next tick with the start sequence's "a", then woken at every tick.
    EXPECT_TRUE(letters == "aAAAA" || letters == "aAAAAA") << letters.toStdString();
    EXPECT_FALSE(f.link.connected());
    EXPECT_TRUE(f.port.isOpen()) << "it is there; only no meter";
}
