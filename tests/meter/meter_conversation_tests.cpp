// The link against the meter model in virtual time, at the pace of a 9600 baud line.
#include "LinkFixture.h"

#include "sim/MeterModel.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QTime>

#include <algorithm>

namespace {

// These tests let the link talk to a simulated meter on a virtual clock and check what the link,
// the view and the meter's command log say afterwards. MeterFixture's constructor brings the pair
// to the point two seconds after StartLink. A test then lets more time pass with clock.runFor and
// compares counters taken before and after that span. The fixture's options set how the meter
// misbehaves, and its delay sets the phase of the stream at which the link starts.
struct MeterFixture : LinkFixture {
    MeterModel meter;

    // The program starts msBeforeStart after the meter.
    explicit MeterFixture(MeterOptions options = {}, std::uint32_t msBeforeStart = 0) : meter(options)
    {
        // The device must be added before listPorts is called, or the list handed to the link
        // would lack ttyUSB0.
        port.addDevice("ttyUSB0", &meter);
        link.setPortList(port.listPorts());
        clock.runFor(msBeforeStart);
        link.StartLink();
        // Tests assert a connection directly after construction, so the port scan has to be over
        // within these two seconds.
        clock.runFor(2000);
    }
};

} // namespace

TEST(MeterConversation, StartFindsTheMeterAndFollowsItsStream)
{
    MeterFixture f;
    ASSERT_TRUE(f.link.connected());
    // Counted after the start, so frames received during the scan stay out. 5000 ms at one frame
    // per 250 ms gives 20, and the tolerance of 1 covers a window that begins or ends between
    // frames.
    const std::size_t before = f.view.readings.size();
    f.clock.runFor(5000);
    EXPECT_NEAR(double(f.view.readings.size() - before), 20.0, 1.0) << "a frame every 250 ms";
    EXPECT_EQ(f.link.badFrames(), 0u);
    EXPECT_TRUE(f.link.connected());
}

// A meter left streaming by an earlier run, met by the scan at every phase of its stream:
// the port may open in the middle of a frame, whose rest comes before the answer to "K".
class StreamingAtStart : public ::testing::TestWithParam<int> {};

TEST_P(StreamingAtStart, TheScanFindsTheMeter)
{
    MeterOptions options;
    options.streamAtStart = true;
    MeterFixture f(options, std::uint32_t(GetParam()));
    EXPECT_TRUE(f.view.log.contains("status ttyUSB0 Verbindung On")) << "found by the scan";
    EXPECT_FALSE(f.view.log.contains("status ttyUSB0 Off Connection"));
    const auto& log = f.meter.commandLog();
    // The scan itself accounts for the one K. A handshake after it would add a second, so the
    // count must be exactly 1.
    EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const ReceivedCommand& c) { return c.letter == 'K'; }), 1)
        << "no second identification by a handshake";
    EXPECT_TRUE(f.link.connected());
    // Two seconds hold about eight frames; asking for six leaves time for the scan.
    EXPECT_GE(f.view.readings.size(), 6u) << "the stream is followed";
}

// Range leaves out its end, so a period of 250 gives delays of 0 to 249 ms. A delay of 250 would
// only repeat phase 0.
INSTANTIATE_TEST_SUITE_P(
    EveryMillisecondOfAPeriod, StreamingAtStart, ::testing::Range(0, MeterOptions {}.periodMs));

TEST(MeterConversation, EveryKeyIsPerformedOnceWhileTheMeterStreams)
{
    MeterFixture f;
    ASSERT_TRUE(f.link.connected());
    // Keys pressed at every phase of the stream, so some land in the middle of a frame.
    for (int i = 0; i < 12; ++i) {
        // Both keys toggle, so the state is compared with the one before. A key performed twice
        // would toggle back and fail, and so would one still pending when SendKeyCommand returns.
        const bool fastBefore = f.meter.state().fast;
        const bool recordingBefore = f.meter.state().recording;
        EXPECT_TRUE(f.link.SendKeyCommand('F')) << i;
        EXPECT_NE(f.meter.state().fast, fastBefore) << i;
        EXPECT_TRUE(f.link.SendKeyCommand('E')) << i;
        EXPECT_NE(f.meter.state().recording, recordingBefore) << i;
        // The pauses grow from 37 to 180 ms, all shorter than a period, which shifts the next key
        // press against the stream.
        f.clock.runFor(37 + 13 * i);
    }
    // Gives a frame sent after the last key time to arrive, so that the last reading shows the
    // final weighting.
    f.clock.runFor(1000);
    EXPECT_TRUE(f.link.connected());
    EXPECT_EQ(f.view.readings.back().fastWeighting, f.meter.state().fast);
}

TEST(MeterConversation, FaultsOnTheLine)
{
    struct Case {
        const char* name;
        void (*fault)(MeterOptions&);
        bool connected;
        int readings; // in 6 s, at a frame every 250 ms
        int bad;
    };
    const Case cases[] = {
        {"noise between frames", [](MeterOptions& o) { o.noiseBytes = 7; }, true, 24, 0},
        {"every third checksum wrong", [](MeterOptions& o) { o.badChecksumEvery = 3; }, true, 16, 8},
        {"wrong identification: found later by its frames", [](MeterOptions& o) { o.wrongIdentification = true; },
            true, 24, 0},
        {"silent after a second", [](MeterOptions& o) { o.silentAfterSeconds = 1.0; }, false, 0, 0},
        {"every second frame random under a right checksum", [](MeterOptions& o) { o.randomPayloadEvery = 2; },
            true, 12, 12},
    };
    for (const Case& c : cases) {
        MeterOptions options;
        c.fault(options);
        MeterFixture f(options);
        const std::size_t readingsBefore = f.view.readings.size();
        const std::uint32_t badBefore = f.link.badFrames();
        f.clock.runFor(6000);
        EXPECT_EQ(f.link.connected(), c.connected) << c.name;
        EXPECT_NEAR(double(f.view.readings.size() - readingsBefore), c.readings, 1) << c.name;
        EXPECT_NEAR(double(f.link.badFrames() - badBefore), c.bad, 1) << c.name;
    }
}

// Two minutes of frames whose payload is random under a right checksum, between good ones,
// and noise: whatever passes is a reading that can exist.
TEST(MeterConversation, RandomFramesGiveNoReadingThatCannotExist)
{
    MeterOptions options;
    options.randomPayloadEvery = 2;
    options.noiseBytes = 5;
    options.seed = 23;
    MeterFixture f(options);
    ASSERT_TRUE(f.link.connected());
    const std::size_t before = f.view.readings.size();
    const std::uint32_t badBefore = f.link.badFrames();
    f.clock.runFor(120'000);
    EXPECT_TRUE(f.link.connected());
    EXPECT_NEAR(double(f.view.readings.size() - before), 240.0, 2.0) << "the good frames are read";
    EXPECT_NEAR(double(f.link.badFrames() - badBefore), 240.0, 2.0) << "the random ones are damaged";
    for (const LiveReading& r : f.view.readings) {
        EXPECT_GE(r.level, 20.0f);
        EXPECT_LE(r.level, 140.0f);
        EXPECT_TRUE(QTime::fromString(r.timeText, u"HH:mm:ss").isValid()) << r.timeText.toStdString();
        EXPECT_TRUE(QDate::fromString(r.dateText.first(6) + QStringLiteral("20") + r.dateText.sliced(6), u"dd-MM-yyyy").isValid()) << r.dateText.toStdString();
    }
}

namespace {

std::vector<char> lettersSince(const MeterModel& meter, std::uint32_t since)
{
    std::vector<char> letters;
    // The signed difference keeps the order right when the 32-bit tick wraps: since 0xFFFFFFF0 and
    // tick 0x10 give 32, which counts as later. It holds for distances below 2^31 ms.
    for (const ReceivedCommand& c : meter.commandLog())
        if (std::int32_t(c.tickMs - since) >= 0)
            letters.push_back(c.letter);
    return letters;
}

} // namespace

TEST(MeterConversation, UnpluggedAndPluggedInAgainItReconnectsByItself)
{
    // The same meter plugged in again, and one that was switched off and on meanwhile (it
    // waits for "a" again).
    for (bool restarted : {false, true}) {
        SCOPED_TRACE(restarted ? "restarted meter" : "same meter");
        MeterFixture f;
        // The fixture leaves this timer stopped; its ticks retry the port.
        f.mainTimer.start();
        ASSERT_TRUE(f.link.connected());
        f.port.unplug("ttyUSB0");
        f.clock.runFor(4000);
        EXPECT_FALSE(f.link.connected());
        EXPECT_FALSE(f.port.isOpen()) << "the vanished device's port closed itself";
        EXPECT_EQ(f.view.statusText, "Keine Verbindung");
        EXPECT_TRUE(f.view.noConnectionShown);
        EXPECT_EQ(f.view.portProblem, "cannot open ttyUSB0") << "each tick tries the port again";
        const std::size_t readingsBefore = f.view.readings.size();

        MeterModel fresh;
        const std::uint32_t plugged = f.clock.tickMs();
        // Drops the commands of the first connection, so the log starts with the reconnection.
        f.meter.clearCommandLog();
        f.port.replug("ttyUSB0", restarted ? static_cast<SimPeer*>(&fresh) : &f.meter);
        std::uint32_t connectedAfter = 0;
        // Steps of 10 ms set the precision of the measured time. Giving up at 5000 ms, well above
        // the accepted 2600, lets a slow reconnection still report its duration.
        while (!f.link.connected() && f.clock.tickMs() - plugged < 5000)
            f.clock.runFor(10);
        connectedAfter = f.clock.tickMs() - plugged;
        EXPECT_TRUE(f.link.connected());
        EXPECT_LE(connectedAfter, 2600u) << "within about two seconds";
        const MeterModel& meter = restarted ? fresh : f.meter;
        const std::vector<char> letters = lettersSince(meter, plugged);
        // Must stop the test here, because the next check reads three elements.
        ASSERT_GE(letters.size(), 3u);
        EXPECT_EQ((std::vector<char>(letters.begin(), letters.begin() + 3)), (std::vector<char> {'a', 'K', 'a'}))
            << "the start sequence, then the handshake on the first frame";
        EXPECT_EQ(f.view.statusText, "On Connection");
        EXPECT_FALSE(f.view.noConnectionShown);
        EXPECT_TRUE(f.view.portProblem.isEmpty());
        f.clock.runFor(2000);
        // The baseline dates from before the replug, so frames received while connecting count
        // too. 2000 / 250 + 1 = 9, and 6 to 12 are accepted.
        EXPECT_NEAR(double(f.view.readings.size() - readingsBefore), 2000 / 250 + 1, 3) << "the stream is followed";
        EXPECT_TRUE(f.port.receiveHandler() != nullptr);
        EXPECT_TRUE(f.mainTimer.isActive());
    }
}
