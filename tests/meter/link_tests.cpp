#include "LinkFixture.h"

#include "meter/CommandLetters.h"
#include "meter/LiveReading.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <map>

namespace {

const QByteArray kFrame = liveFrame();

// Takes ints so that bytes above 0x7F can be listed without a cast at each one.
QByteArray noise(std::initializer_list<int> bytes)
{
    QByteArray b;
    for (int v : bytes)
        b.append(char(v));
    return b;
}

QList<QByteArray> byteByByte(const QByteArray& bytes)
{
    QList<QByteArray> pieces;
    for (char b : bytes)
        pieces.append(QByteArray(1, b));
    return pieces;
}

} // namespace

// ---- Frames and decoding --------------------------------------------------------------

TEST(Frames, ChecksumWrapsAt256)
{
    QByteArray payload(kLivePayloadSize, '\0');
    payload[0] = char(0xFF);
    payload[1] = char(0xF4); // 0xFF + 0xF4 = 0x1F3
    const QByteArray frame = buildLiveFrame(payload);
    // A frame is the start byte, 16 payload bytes, the checksum at 17 and the end byte at 18. The
    // sum covers the payload alone: with the start byte 0x02 it would be 0xF5.
    EXPECT_EQ(std::uint8_t(frame[17]), 0xF3);
    EXPECT_EQ(checkLiveFrame(frame), FrameCheck::Good);
    QByteArray bad = frame;
    bad[17] = char(0xF4);
    EXPECT_EQ(checkLiveFrame(bad), FrameCheck::BadChecksum);
    // The checksum is still wrong here, so the result shows that the end byte is judged first.
    bad[18] = 0x04;
    EXPECT_EQ(checkLiveFrame(bad), FrameCheck::BadEnd);
}

TEST(DecodeLiveFrame, LevelsDisplayNumbersAndFlags)
{
    struct Case {
        std::uint8_t a, b;
        QByteArray bytes5to10;
        std::uint8_t byte3;
        float level;
        int display;
        int select;
        int readNumber;
    };
    // 03 AF is 943, or 94.3 dB; 04 1A is the maximum 1050 and 01 F4 the minimum 500. In
    // memory-read mode the same two level bytes are digits: 08 57 is 857, and AB CD is 10 * 1000 +
    // 11 * 100 + 12 * 10 + 13 = 11233. With MAX/MIN mode on they are binary again, and 0x0857 is
    // 2135.
    const Case cases[] = {
        // MAX/MIN mode, maximum selected: the display shows the held maximum.
        {0x1D, 0x24, noise({0x03, 0xAF, 0x04, 0x1A, 0x01, 0xF4}), 0, 94.3f, 1050, 1, 0},
        // ... minimum selected.
        {0x1D, 0x28, noise({0x03, 0xAF, 0x04, 0x1A, 0x01, 0xF4}), 0, 94.3f, 500, 2, 0},
        // Memory-read mode: BCD digits and a signed read number.
        {0x18, 0x40, noise({0x08, 0x57, 0, 0, 0, 0}), 0xFE, 85.7f, 857, 0, -2},
        // BCD nibbles above 9 count with their value: 10, 11, 12, 13.
        {0x18, 0x40, noise({0xAB, 0xCD, 0, 0, 0, 0}), 0, 1123.3f, 11233, 0, 0},
        // Memory-read with MAX/MIN mode on: a plain number, not BCD.
        {0x1C, 0x40, noise({0x08, 0x57, 0, 0, 0, 0}), 0, 213.5f, 0x857, 0, 0},
        // Nothing is clipped here.
        {0x18, 0x00, noise({0xFF, 0xFF, 0, 0, 0, 0}), 0, 6553.5f, 65535, 0, 0},
    };
    for (const Case& c : cases) {
        QByteArray payload(kLivePayloadSize, '\0');
        payload[0] = char(c.a);
        payload[1] = char(c.b);
        payload[2] = char(c.byte3);
        // Payload bytes 4 to 9 are bytes 5 to 10 of the frame, because the start byte comes before
        // the payload.
        payload.replace(4, 6, c.bytes5to10);
        const LiveReading r = DecodeLiveFrame(buildLiveFrame(payload), 41925.5);
        EXPECT_FLOAT_EQ(r.level, c.level) << int(c.a) << "/" << int(c.b);
        EXPECT_EQ(r.displayNumber, c.display);
        EXPECT_EQ(r.maxMinSelect, c.select);
        EXPECT_EQ(r.readNumber, c.readNumber);
        EXPECT_DOUBLE_EQ(r.receivedAt, 41925.5);
    }
    // The last six payload bytes are the time and then the date, in BCD.
    const LiveReading r = DecodeLiveFrame(buildLiveFrame(noise({0x1D, 0x24, 0, 0, 0, 0, 0, 0, 0, 0,
                                                          0x23, 0x59, 0x59, 0x13, 0x10, 0x14})),
        0);
    EXPECT_TRUE(r.recording && r.maxMinMode && r.weightingA && r.fastWeighting);
    EXPECT_TRUE(r.clockShown && !r.memoryFull && !r.memoryRead);
    EXPECT_EQ(r.timeText, "23:59:59");
    EXPECT_EQ(r.dateText, "13-10-14");
}

TEST(DecodeLiveFrame, ClockTextKeptAsReceivedWhenNoTime)
{
    struct Case {
        QByteArray clock;
        QString text;
    };
    // The nibbles are turned into characters without a check of their range, so 24:00:00 and even
    // 1A come out just as the meter sent them.
    const Case cases[] = {
        {noise({0x09, 0x05, 0x30}), "09:05:30"},
        {noise({0x23, 0x59, 0x59}), "23:59:59"},
        {noise({0x24, 0x00, 0x00}), "24:00:00"},
        {noise({0x25, 0x00, 0x00}), "25:00:00"},
        {noise({0x00, 0x60, 0x00}), "00:60:00"},
        {noise({0x1A, 0x00, 0x00}), "1A:00:00"},
    };
    for (const Case& c : cases) {
        QByteArray payload(kLivePayloadSize, '\0');
        payload.replace(10, 3, c.clock);
        EXPECT_EQ(DecodeLiveFrame(buildLiveFrame(payload), 0).timeText, c.text);
    }
}

TEST(DecodeLiveFrame, TextsOfThePreviousReadingTakenOverOnlyWhileTheirBytesHold)
{
    const LiveReading previous = DecodeLiveFrame(liveFrame(0x18, 0x23, 943, 0x30), 0);
    struct Case {
        const char* name;
        QByteArray frame;
        bool sameTime, sameDate;
    };
    QByteArray otherDate = liveFrame(0x18, 0x23, 943, 0x30);
    otherDate.replace(14, 3, noise({0x13, 0x10, 0x15}));
    // The date bytes were changed inside a finished frame, so its checksum no longer fits. The
    // payload is cut out and a new frame built around it.
    otherDate = buildLiveFrame(QByteArrayView(otherDate).sliced(1, kLivePayloadSize));
    const Case cases[] = {
        {"same clock, other level", liveFrame(0x18, 0x23, 600, 0x30), true, true},
        {"next second", liveFrame(0x18, 0x23, 943, 0x31), false, true},
        {"next day", otherDate, true, false},
    };
    for (const Case& c : cases) {
        // Decoded without the previous reading, this gives the texts that must come out whether or
        // not they are taken over.
        const LiveReading fresh = DecodeLiveFrame(c.frame, 0);
        const LiveReading r = DecodeLiveFrame(c.frame, 0, previous);
        EXPECT_EQ(r.timeText, fresh.timeText) << c.name;
        EXPECT_EQ(r.dateText, fresh.dateText) << c.name;
        EXPECT_EQ(r.displayNumber, fresh.displayNumber) << c.name;
        // Equal texts would not prove anything; shared storage shows that the old string was taken
        // over and no new one made. Time and date are decided separately, so a new second leaves
        // the date shared.
        EXPECT_EQ(r.timeText.isSharedWith(previous.timeText), c.sameTime) << c.name;
        EXPECT_EQ(r.dateText.isSharedWith(previous.dateText), c.sameDate) << c.name;
    }
}

// ---- Frame receiver -------------------------------------------------------------------

TEST(FrameReceiver, CutsVerifiedFramesOutOfTheStream)
{
    QByteArray wrongChecksum = kFrame;
    wrongChecksum[17] = char(wrongChecksum[17] + 1);
    QByteArray wrongEnd = kFrame;
    wrongEnd[18] = 0x00;
    struct Case {
        const char* name;
        QList<QByteArray> events;
        int accepted;
        QString counts;
        qsizetype left;
    };
    const Case cases[] = {
        {"split over two events", {kFrame.first(7), kFrame.sliced(7)}, 1, "0/1", 0},
        {"one byte an event, as a line sends it", byteByByte(kFrame + kFrame), 2, "0/2", 0},
        {"two frames and noise", {noise({0x55, 0x00}) + kFrame + noise({0x03}) + kFrame + noise({0x7F})}, 2,
            "0/2", 1},
        {"25 bytes without a start", {QByteArray(25, 'x')}, 0, "0/0", 0},
        {"start without an end: one byte dropped", {wrongEnd + kFrame}, 1, "0/1", 0},
        {"wrong checksum", {wrongChecksum}, 0, "1/1", 0},
        {"fewer than 19 bytes wait", {kFrame.first(18)}, 0, "0/0", 18},
        {"a start byte inside the noise resynchronises", {noise({0x02, 0x02}) + kFrame}, 1, "0/1", 0},
    };
    for (const Case& c : cases) {
        LinkFixture f;
        ScriptedPeer peer;
        f.connect(peer);
        for (const QByteArray& bytes : c.events) {
            peer.sendAt(f.clock.tickMs(), bytes);
            f.clock.runFor(2);
        }
        EXPECT_EQ(int(f.view.readings.size()), c.accepted) << c.name;
        EXPECT_EQ(f.view.frameCounts, c.counts) << c.name;
        EXPECT_EQ(f.link.receiveBuffer().size(), c.left) << c.name;
        EXPECT_EQ(peer.letters(), QString(c.accepted, u'X')) << c.name << ": one acknowledgement a frame";
    }
}

// After each read the port is told how many bytes the next frame still needs, so it can let
// a stream sent byte by byte wake the program once a frame.
TEST(FrameReceiver, AsksThePortForTheRestOfTheNextFrame)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        qint64 awaited;
    };
    const Case cases[] = {
        {"the first byte of a frame", kFrame.first(1), 18},
        {"most of a frame", kFrame.first(15), 4},
        {"a whole frame", kFrame, kLiveFrameSize},
        {"a frame and the start of the next", kFrame + kFrame.first(5), 14},
        {"noise without a start byte", noise({0x55, 0x00, 0x7F}), 16},
    };
    for (const Case& c : cases) {
        LinkFixture f;
        ScriptedPeer peer;
        f.connect(peer);
        f.port.awaitBytes(0);
        peer.sendAt(f.clock.tickMs(), c.bytes);
        f.clock.runFor(2);
        EXPECT_EQ(f.port.awaitedBytes(), c.awaited) << c.name;
    }
}

// A frame whose checksum holds but whose values cannot exist is damaged: counted as bad, not
// read, not acknowledged, no handshake; the values at the edges of what can exist are read.
TEST(FrameReceiver, FramesWithImpossibleValuesAreCountedAsDamaged)
{
    // The test frame with some payload bytes changed (frame indices), its checksum made anew.
    const auto changed = [](std::map<int, int> bytes) {
        QByteArray frame = kFrame;
        for (const auto& [i, v] : bytes)
            frame[i] = char(v);
        return buildLiveFrame(QByteArrayView(frame).sliced(1, kLivePayloadSize));
    };
    const auto level = [&](int tenths, std::map<int, int> more = {}) {
        more[5] = tenths >> 8;
        more[6] = tenths & 0xFF;
        return changed(more);
    };
    struct Case {
        const char* name;
        QByteArray frame;
        bool possible;
    };
    const Case cases[] = {
        {"level 20.0 dB", level(200), true},
        {"level 19.9 dB", level(199), false},
        {"level 140.0 dB", level(1400), true},
        {"level 140.1 dB", level(1401), false},
        {"level 0.0 dB", level(0), false},
        {"level 6553.5 dB", level(0xFFFF), false},
        {"MAX/MIN mode: the held maximum is not the level", level(943, {{1, 0x1C}, {2, 0x24}, {7, 0xFF}, {8, 0xFF}}),
            true},
        {"MAX/MIN mode, level 10.0 dB", level(100, {{1, 0x1C}, {2, 0x24}}), false},
        {"memory read: BCD 85.7 dB", level(0x0857, {{2, 0x63}}), true},
        {"memory read: BCD 19.9 dB", level(0x0199, {{2, 0x63}}), false},
        {"memory read: a nibble that is no digit", level(0x085A, {{2, 0x63}}), false},
        {"memory read in MAX/MIN mode: a plain number", level(943, {{1, 0x1C}, {2, 0x64}}), true},
        {"23:59:59", changed({{11, 0x23}, {12, 0x59}, {13, 0x59}}), true},
        {"hour 24", changed({{11, 0x24}}), false},
        {"minute 60", changed({{12, 0x60}}), false},
        {"second 5A", changed({{13, 0x5A}}), false},
        {"29-02-16, a leap year", changed({{14, 0x29}, {15, 0x02}, {16, 0x16}}), true},
        {"29-02-15", changed({{14, 0x29}, {15, 0x02}, {16, 0x15}}), false},
        {"31-04-14", changed({{14, 0x31}, {15, 0x04}}), false},
        {"day 00", changed({{14, 0x00}}), false},
        {"month 13", changed({{15, 0x13}}), false},
        {"month 00", changed({{15, 0x00}}), false},
        {"year 1A", changed({{16, 0x1A}}), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(checkLiveFrame(c.frame), FrameCheck::Good);
        EXPECT_EQ(isPossibleLiveFrame(c.frame), c.possible);
        LinkFixture f;
        ScriptedPeer peer;
        f.connect(peer);
        peer.sendAt(f.clock.tickMs(), c.frame);
        f.clock.runFor(2);
        EXPECT_EQ(f.view.readings.size(), c.possible ? 1u : 0u);
        EXPECT_EQ(f.view.frameCounts, c.possible ? "0/1" : "1/1");
        EXPECT_EQ(peer.letters(), c.possible ? "X" : "");
        if (c.possible)
            continue;
        LinkFixture notConnected;
        ScriptedPeer meter;
        LinkFixture::answerLikeMeter(meter);
        notConnected.openNotConnected(meter);
        meter.sendAt(notConnected.clock.tickMs(), c.frame);
        notConnected.clock.runFor(1500);
        EXPECT_EQ(meter.letters(), "") << "no handshake";
        EXPECT_FALSE(notConnected.link.connected());
    }
}

TEST(FrameReceiver, WrongChecksumSetsNoFrameSeen)
{
    LinkFixture f;
    ScriptedPeer peer;
    f.connect(peer);
    QByteArray bad = kFrame;
    bad[17] = char(bad[17] ^ 0x01);
    // The fixture connects without starting the timer, and without its ticks the connection could
    // never be lost.
    f.mainTimer.start();
    for (int i = 0; i < 4; ++i)
        peer.sendAt(f.clock.tickMs() + 250 * i, bad);
    // Longer than the three ticks needed to lose the connection. The bad frames arrive during the
    // first second and must not count as a sign of life.
    f.clock.runFor(3500);
    EXPECT_FALSE(f.link.connected()) << "bad frames do not keep the connection";
}

TEST(FrameReceiver, FloodIsTakenAsItComesOneReadAtATime)
{
    LinkFixture f;
    ScriptedPeer peer;
    f.connect(peer);
    // A fixed seed gives the same stream on every run.
    QRandomGenerator rng(11);
    QByteArray stream;
    qsizetype largestBuffer = 0;
    // Sampled while a reading is handed over, when the buffer may still hold the rest of a read.
    f.view.onReading = [&] { largestBuffer = std::max(largestBuffer, f.link.receiveBuffer().size()); };
    int frames = 0;
    // Far more than one read a millisecond: noise without a start byte, and a frame in every
    // other burst, so every frame must come through.
    for (int ms = 0; ms < 500; ++ms) {
        QByteArray burst;
        while (burst.size() < 1500) {
            const char b = char(rng.bounded(256));
            if (b != char(kStx))
                burst.append(b);
        }
        if (ms % 2 == 0) {
            // The + 1 lets the frame also land behind the last byte of the burst.
            burst.insert(qsizetype(rng.bounded(burst.size() + 1)), kFrame);
            ++frames;
        }
        stream += burst;
        peer.sendAt(f.clock.tickMs(), burst);
        f.clock.runFor(1);
        ASSERT_EQ(f.port.bytesWaiting(), 0) << "nothing piles up in the port, at " << ms << " ms";
        // Being an end of the stream means that no byte was lost, repeated or put out of order in
        // what still waits.
        ASSERT_TRUE(stream.endsWith(f.link.receiveBuffer())) << "the buffer holds only the stream's unfinished end";
    }
    EXPECT_EQ(int(f.view.readings.size()), frames);
    EXPECT_EQ(peer.letters(), QString(frames, u'X'));
    // At most 18 bytes of an unfinished frame can be left when the next read adds its share.
    EXPECT_LE(largestBuffer, kLiveFrameSize - 1 + Link::kMaxRead) << "a frame's rest and one read at most";
}

TEST(FrameReceiver, AnyByteStreamIsTakenWhole)
{
    LinkFixture f;
    ScriptedPeer peer;
    f.connect(peer);
    QRandomGenerator rng(7);
    QByteArray stream;
    for (int event = 0; event < 2000; ++event) {
        QByteArray bytes;
        const int n = int(rng.bounded(600));
        // About one byte in eight is a start byte, and end bytes are frequent too, so many false
        // frames appear, and by chance one may even have a right checksum.
        for (int i = 0; i < n; ++i)
            bytes.append(char(rng.bounded(8) == 0 ? kStx : rng.bounded(8) == 0 ? kEtx : rng.bounded(256)));
        if (rng.bounded(4) == 0)
            bytes.insert(int(rng.bounded(qsizetype(bytes.size() + 1))), kFrame);
        stream += bytes;
        peer.sendAt(f.clock.tickMs(), bytes);
        f.clock.runFor(1);
        ASSERT_EQ(f.port.bytesWaiting(), 0) << event;
        ASSERT_TRUE(stream.endsWith(f.link.receiveBuffer())) << event;
        // The flag marks a receiver at work. Left set after an event, it would show that a way out
        // of the receiver forgot to clear it.
        ASSERT_FALSE(f.busy.receiver) << event;
    }
    // How many frames survive cannot be known beforehand, since a false start can swallow part of
    // a real frame. Around 500 are put in, so 100 is a low bar that shows the test did take
    // frames.
    EXPECT_GT(f.view.readings.size(), 100u);
    EXPECT_EQ(peer.letters(), QString(qsizetype(f.view.readings.size()), u'X')) << "one acknowledgement a frame";
    // Each frame counted is either bad or a reading, with none counted and then lost.
    EXPECT_EQ(f.link.totalFrames() - f.link.badFrames(), f.view.readings.size());
}

// ---- Connect handshake ----------------------------------------------------------------

TEST(ConnectHandshake, FirstFrameWhileNotConnected)
{
    LinkFixture f;
    ScriptedPeer peer;
    LinkFixture::answerLikeMeter(peer);
    f.openNotConnected(peer);
    f.mainTimer.start();

    const std::uint32_t t0 = f.clock.tickMs();
    peer.sendAt(t0 + 1, kFrame);
    f.clock.runFor(1500);

    // The link asks for identification, resumes the live stream after the answer and only then
    // acknowledges the frame that set this off.
    ASSERT_EQ(peer.letters(), "KaX");
    EXPECT_GE(peer.received[0].tick - t0, 100u);
    // The peer answers after 5 ms, yet the "a" comes a full second after the "K": the wait does
    // not end early with the answer.
    const std::uint32_t kToA = peer.received[1].tick - peer.received[0].tick;
    EXPECT_GE(kToA, 1000u);
    EXPECT_LE(kToA, 1010u);
    EXPECT_EQ(f.view.statusText, "On Connection");
    EXPECT_TRUE(f.link.connected());
    EXPECT_TRUE(f.view.loggerEnabled);
    EXPECT_TRUE(f.view.runEnabled && !f.view.stopEnabled && f.view.clearEnabled);
    EXPECT_EQ(f.view.readings.size(), 1u);
    // Counted once when it starts the handshake and again when it is taken as a reading
    // afterwards. There is still only one reading.
    EXPECT_EQ(f.link.totalFrames(), 2u) << "the frame that started the handshake counts twice";
    EXPECT_TRUE(f.mainTimer.isActive());
}

TEST(ConnectHandshake, RunActiveKeepsStopEnabled)
{
    LinkFixture f;
    ScriptedPeer peer;
    f.openNotConnected(peer);
    f.marks.runActive = true;
    peer.sendAt(f.clock.tickMs() + 1, kFrame);
    f.clock.runFor(1500);
    EXPECT_TRUE(!f.view.runEnabled && f.view.stopEnabled && !f.view.clearEnabled);
}

TEST(ConnectHandshake, PortVanishingRestoresHandlerAndTimer)
{
    LinkFixture f;
    ScriptedPeer peer;
    f.openNotConnected(peer);
    f.mainTimer.start();
    // The device vanishes while the "K" is being written, so the handshake is cut off in the
    // middle, with the receive handler and the timer possibly set aside.
    peer.onReceive = [&](const QByteArray& bytes, std::uint32_t) {
        if (bytes[1] == 'K')
            f.port.unplug("ttyS0");
    };
    peer.sendAt(f.clock.tickMs() + 1, kFrame);
    f.clock.runFor(1500);
    EXPECT_FALSE(f.link.connected());
    // Without its handler the link would never see another frame, and without the timer it would
    // never try the port again.
    EXPECT_TRUE(f.port.receiveHandler() != nullptr);
    EXPECT_TRUE(f.mainTimer.isActive());
    EXPECT_FALSE(f.busy.receiver);
}

// ---- Scan and start -------------------------------------------------------------------

TEST(ScanPorts, MeterAnswer)
{
    QByteArray wrongChecksum = kFrame;
    wrongChecksum[17] = char(wrongChecksum[17] + 1);
    struct Case {
        const char* name;
        QByteArray reply;
        bool answer;
    };
    // Two things identify a meter: the text "390" anywhere in the reply, or a whole frame that
    // passes the check. Pieces of a frame prove nothing alone, but they must not hide a model
    // number that follows them.
    const Case cases[] = {
        {"the model number", "390 ", true},
        {"a space first", " 390", true},
        {"3900 holds 390", "3900", true},
        {"039 is not 390", "039 ", false},
        {"the end of a frame, then the model number", kFrame.sliced(5) + "390 ", true},
        {"a frame's end alone", kFrame.sliced(1), false},
        {"a whole frame amid other bytes", "12" + kFrame + "3", true},
        {"a frame with a wrong checksum", wrongChecksum + "39", false},
        {"a frame's start, the model number cut off", kFrame.first(10) + "39", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isMeterAnswer(c.reply), c.answer) << c.name;
}

TEST(ScanPorts, FindsTheMeterByItsAnswer)
{
    struct Case {
        const char* name;
        QStringList ports;   // "meter", "silent", "bad" (cannot be opened), "other" (wrong reply)
        QByteArray reply;    // the meter's answer to "K"
        bool streams;        // the meter sends a LiveFrame every 100 ms, "K" or not
        bool found;
        QStringList listAfter;
        QStringList tried;   // the ports that got the "K", in turn
        QStringList splash;  // port names shown in turn
    };
    // A port that cannot be opened leaves the list and gets no "K", though its name still appears
    // on the splash. The scan ends at the first meter found, so the ports behind it are neither
    // shown nor tried.
    const Case cases[] = {
        {"meter second of three: the third is never tried", {"silent", "meter", "other"}, "390 ", false, true,
            {"silent", "meter", "other"}, {"silent", "meter"}, {"silent", "meter"}},
        {"unopenable before the meter is removed", {"bad", "meter"}, "390 ", false, true, {"meter"}, {"meter"},
            {"bad", "meter"}},
        {"039 is not 390", {"meter", "other"}, "039 ", false, false, {"meter", "other"}, {"meter", "other"},
            {"meter", "other"}},
        {"two unopenable ports: every port is still tried", {"bad", "bad2", "other", "meter"}, "390 ", false,
            true, {"other", "meter"}, {"other", "meter"}, {"bad", "bad2", "other", "meter"}},
        {"streaming, the answer after a frame", {"meter"}, "390 ", true, true, {"meter"}, {"meter"}, {"meter"}},
        {"streaming, no answer: found by its frames", {"other", "meter"}, "", true, true, {"other", "meter"},
            {"other", "meter"}, {"other", "meter"}},
    };
    for (const Case& c : cases) {
        LinkFixture f;
        // The port keeps pointers to these peers, and the elements of a std::map stay in place
        // while others are added.
        std::map<QString, ScriptedPeer> peers;
        for (const QString& name : c.ports)
            f.port.addDevice(name, name.startsWith("bad") ? nullptr : &peers[name]);
        for (auto& [name, peer] : peers) {
            ScriptedPeer* p = &peer;
            // The silent port gets an empty reply, which the hook never sends.
            const QByteArray reply = name == "meter" ? c.reply : name == "other" ? QByteArray("123 ") : QByteArray();
            p->onReceive = [p, reply](const QByteArray& b, std::uint32_t now) {
                if (b[1] == 'K' && !reply.isEmpty())
                    p->sendAt(now + 25, reply);
            };
        }
        if (c.streams) {
            // A frame comes 4 ms after the port is opened, before the answer.
            for (std::uint32_t t = 5; t < 5000; t += 100)
                peers["meter"].sendAt(f.clock.tickMs() + t, kFrame);
        }
        f.link.setPortList(f.port.listPorts());
        f.link.ScanPorts();

        EXPECT_EQ(f.link.connected(), c.found) << c.name;
        EXPECT_EQ(f.view.ports, c.listAfter) << c.name;
        QStringList tried;
        for (const QString& name : c.ports) {
            // Looked up with count() first, because peers[name] would create a peer for a port
            // that cannot be opened.
            if (!peers.count(name) || peers[name].received.empty())
                continue;
            tried << name;
            EXPECT_EQ(peers[name].letters(), "K") << c.name << ": one K for " << qPrintable(name);
        }
        EXPECT_EQ(tried, c.tried) << c.name;
        QStringList shown;
        // The fixed text is cut off the front, leaving the port name that was shown behind it.
        for (const QString& line : f.view.log)
            if (line.startsWith("splash "))
                shown << line.mid(QStringLiteral("splash Suche nach Gerät").size());
        EXPECT_EQ(shown, c.splash) << c.name;
        EXPECT_EQ(f.port.isOpen(), c.found) << c.name << ": only the meter's port stays open";
        // The handler has to be attached even after a scan without success, as the saved port is
        // opened next and may still bring frames.
        EXPECT_TRUE(f.port.receiveHandler() != nullptr) << c.name;
        if (c.found) {
            EXPECT_EQ(f.link.ports().at(f.link.portIndex()), "meter") << c.name;
        }
    }
}

TEST(ScanPorts, SpendsAbout800MsOnEachPort)
{
    LinkFixture f;
    ScriptedPeer a, b, c;
    f.port.addDevice("ttyS0", &a);
    f.port.addDevice("ttyS1", &b);
    f.port.addDevice("ttyS2", &c);
    f.link.setPortList(f.port.listPorts());
    const std::uint32_t t0 = f.clock.tickMs();
    f.link.ScanPorts();
    std::vector<std::uint32_t> k;
    for (const ScriptedPeer* peer : {&a, &b, &c}) {
        ASSERT_EQ(peer->letters(), "K");
        k.push_back(peer->received[0].tick);
    }
    // 300 ms before the port is opened, 500 ms for the answer.
    EXPECT_NEAR(double(k[0] - t0), 300, 3);
    // The 500 ms spent waiting on one port and the 300 ms before the next is opened lie between
    // two "K" frames.
    EXPECT_NEAR(double(k[1] - k[0]), 800, 5);
    EXPECT_NEAR(double(k[2] - k[1]), 800, 5);
    EXPECT_NEAR(double(f.clock.tickMs() - t0), 3 * 800, 10);
}

// The answer is waited for, not the clock: a whole answer ends the wait at once, one begun
// within the 500 ms is waited for until it is whole, and the window still holds for the rest.
TEST(ScanPorts, WaitsForTheAnswerItself)
{
    struct Piece {
        std::uint32_t afterK;
        QByteArray bytes;
    };
    struct Case {
        const char* name;
        std::vector<Piece> answer;
        bool found;
        std::uint32_t cost; // from the "K" to the end of the scan, ms
    };
    const Case cases[] = {
        {"a whole answer ends the wait", {{25, "390 "}}, true, 25},
        {"an answer begun in the window is waited for", {{490, "3"}, {1500, "90 "}}, true, 1500},
        {"an answer that stops half way is given up", {{490, "39"}}, false, 3500},
        {"an answer after the window is none", {{600, "390 "}}, false, 500},
        {"four bytes without the model number", {{25, "123 "}}, false, 500},
        {"a flood that never answers", {{10, QByteArray(5000, 'x')}}, false, 10},
    };
    for (const Case& c : cases) {
        LinkFixture f;
        ScriptedPeer peer;
        f.port.addDevice("ttyUSB0", &peer);
        peer.onReceive = [&](const QByteArray& bytes, std::uint32_t now) {
            if (bytes[1] == 'K')
                for (const Piece& piece : c.answer)
                    peer.sendAt(now + piece.afterK, piece.bytes);
        };
        f.link.setPortList(f.port.listPorts());
        f.link.ScanPorts();
        ASSERT_EQ(peer.letters(), "K") << c.name;
        EXPECT_EQ(f.link.connected(), c.found) << c.name;
        EXPECT_EQ(f.port.isOpen(), c.found) << c.name;
        EXPECT_NEAR(double(f.clock.tickMs() - peer.received[0].tick), double(c.cost), 3) << c.name;
    }
}

TEST(StartLink, NotFoundFallsBackToTheSavedPort)
{
    LinkFixture f;
    ScriptedPeer a, b;
    f.port.addDevice("ttyS0", &a);
    f.port.addDevice("ttyS1", &b);
    f.link.setPortList(f.port.listPorts());
    f.link.setSavedPortIndex(1);
    const std::uint32_t t0 = f.clock.tickMs();
    f.link.StartLink();
    // 800 ms a port, then 500 ms before the port is opened again and 100 ms before "a".
    EXPECT_NEAR(double(b.received.back().tick - t0), 2 * 800 + 600, 10);
    EXPECT_EQ(f.view.statusText, "Off Connection");
    EXPECT_EQ(f.view.statusPort, "ttyS1");
    EXPECT_TRUE(f.view.noConnectionShown);
    EXPECT_TRUE(f.view.splashClosed);
    EXPECT_EQ(b.letters().right(1), "a");

    // Ticks at 0.1, 0.2, 1.2 and 2.2 s: the wake-up command goes out at every one, and
    // the third declares the connection lost.
    f.clock.runFor(1150);
    // At 1.15 s two of the ticks have passed, one short of a lost connection. The third comes at
    // 1.2 s, within the next 100 ms.
    EXPECT_EQ(f.view.statusText, "Off Connection");
    f.clock.runFor(100);
    EXPECT_EQ(f.view.statusText, "Keine Verbindung");
    f.clock.runFor(1250);
    // The clock has now run 1150 + 100 + 1250 = 2500 ms, past the fourth tick at 2.2 s and before
    // the next. The wake-up also goes out after the connection has been declared lost.
    EXPECT_EQ(b.letters().count(u'A'), 4);
}

TEST(StartLink, SavedPortNameIsLookedUpInTheScannedList)
{
    struct Case {
        const char* name;
        int savedIndex;
        QString savedName;
        QString port;
        QStringList listAfter;
        bool open;
    };
    // "ttyS0" cannot be opened and leaves the list; "ttyUSB0" and "ttyUSB1" stay; the system
    // does not list "/dev/serial/by-id/usb-meter".
    const QString byId = "/dev/serial/by-id/usb-meter";
    // A saved name wins over the saved index, which no longer fits once the scan has removed a
    // port. Without a name the index counts in the shortened list: 1 is "ttyUSB1" there, though it
    // was "ttyUSB0" before the scan. A name that is missing from the list is added at its end and
    // stays selected even if it cannot be opened.
    const Case cases[] = {
        {"name behind a removed port", 0, "ttyUSB1", "ttyUSB1", {"ttyUSB0", "ttyUSB1"}, true},
        {"a typed name the system does not list: at the end, used", 0, byId, byId,
            {"ttyUSB0", "ttyUSB1", byId}, true},
        {"name no longer there: at the end, used", 1, "ttyACM0", "ttyACM0", {"ttyUSB0", "ttyUSB1", "ttyACM0"},
            false},
        {"name of the removed port: at the end, used", 1, "ttyS0", "ttyS0", {"ttyUSB0", "ttyUSB1", "ttyS0"},
            false},
        {"no name: the index", 1, "", "ttyUSB1", {"ttyUSB0", "ttyUSB1"}, true},
    };
    for (const Case& c : cases) {
        LinkFixture f;
        ScriptedPeer a, b, unlisted;
        f.port.addDevice("ttyS0", nullptr);
        f.port.addDevice("ttyUSB0", &a);
        f.port.addDevice("ttyUSB1", &b);
        // The last argument keeps the device off the system's list while it can still be opened by
        // name.
        f.port.addDevice(byId, &unlisted, false);
        f.link.setPortList(f.port.listPorts());
        f.link.setSavedPortIndex(c.savedIndex, c.savedName);
        f.link.StartLink();
        EXPECT_EQ(f.view.ports, c.listAfter) << c.name;
        EXPECT_EQ(f.view.ports.value(f.view.selectedPort), c.port) << c.name;
        EXPECT_EQ(f.view.statusPort, c.port) << c.name;
        EXPECT_EQ(f.port.device(), c.port) << c.name;
        EXPECT_EQ(f.port.isOpen(), c.open) << c.name;
        EXPECT_EQ(f.link.portName(), c.port) << c.name << ": written back at close";
        EXPECT_EQ(f.link.ports().value(f.link.portIndex()), c.port) << c.name;
    }
}

TEST(StartLink, FoundConnectsAndResumes)
{
    LinkFixture f;
    ScriptedPeer meter;
    f.port.addDevice("ttyS0", &meter);
    LinkFixture::answerLikeMeter(meter);
    f.link.setPortList(f.port.listPorts());
    const std::uint32_t t0 = f.clock.tickMs();
    f.link.StartLink();
    EXPECT_EQ(f.view.statusText, "Verbindung On");
    EXPECT_FALSE(f.view.noConnectionShown);
    ASSERT_EQ(meter.letters(), "Ka");
    EXPECT_NEAR(double(meter.received[0].tick - t0), 300, 3);
    // The answer, whole 5 ms after the request, then 500 ms with the port closed and 100 ms
    // after it is opened again.
    EXPECT_NEAR(double(meter.received[1].tick - meter.received[0].tick), 605, 5);
    EXPECT_TRUE(f.mainTimer.isActive());
    EXPECT_TRUE(f.view.splashClosed);
}

TEST(StartLink, ErrorOnOnePortStillClosesTheSplash)
{
    LinkFixture f;
    ScriptedPeer flaky, meter;
    // The port disappears while the scan writes its "K", after it was opened without trouble. The
    // scan has to go on to the next port and the splash has to close in the end.
    flaky.onReceive = [&](const QByteArray&, std::uint32_t) { f.port.unplug("ttyS0"); };
    LinkFixture::answerLikeMeter(meter);
    f.port.addDevice("ttyS0", &flaky);
    f.port.addDevice("ttyS1", &meter);
    f.link.setPortList(f.port.listPorts());
    f.link.StartLink();
    EXPECT_TRUE(f.link.connected());
    EXPECT_EQ(f.view.statusPort, "ttyS1");
    EXPECT_TRUE(f.view.splashClosed);
}

// ---- Watchdog -------------------------------------------------------------------------

TEST(ConnectionWatchdog, ThreeMissesLoseTheConnection)
{
    LinkFixture f;
    ScriptedPeer peer;
    f.connect(peer);
    f.mainTimer.start();
    // Frames keep it alive...
    for (int i = 0; i < 12; ++i)
        peer.sendAt(f.clock.tickMs() + 250 * i, kFrame);
    // The last frame is queued for 2750 ms, so each watchdog tick in these three seconds finds a
    // frame since the one before.
    f.clock.runFor(3000);
    EXPECT_TRUE(f.link.connected());
    // ...then the meter falls silent.
    peer.sendAt(f.clock.tickMs(), kFrame.first(10));
    // Four seconds leave room for three ticks in a row without a good frame. The ten bytes just
    // sent are too few to be one.
    f.clock.runFor(4000);
    EXPECT_FALSE(f.link.connected());
    EXPECT_EQ(f.view.statusText, "Keine Verbindung");
    EXPECT_TRUE(f.view.noConnectionShown);
    EXPECT_FALSE(f.view.runEnabled || f.view.stopEnabled || f.view.loggerEnabled);
    EXPECT_TRUE(f.link.receiveBuffer().isEmpty()) << "a partial frame is dropped with the connection";
    EXPECT_TRUE(peer.letters().contains(u'A'));
}

TEST(ConnectionWatchdog, PeriodCorrection)
{
    struct Case {
        int startPeriod;
        std::uint32_t gapMs;
        int period;
    };
    // The next period makes up for the last one: 2000 - 1300 = 700 and 2000 - 900 = 1100. 2000 -
    // 2000 would be 0 and is raised to 500.
    const Case cases[] = {
        {100, 100, 1000},  // the first period sets the pace
        {1000, 1300, 700}, // a late tick shortens the next period
        {1000, 2000, 500}, // never below half a second
        {1000, 900, 1100},
    };
    for (const Case& c : cases) {
        LinkFixture f;
        f.mainTimer.setInterval(c.startPeriod);
        // The first call gives the second one a time to measure from; the period expected below
        // comes from the gap between the two.
        f.link.ConnectionWatchdog();
        f.clock.advance(c.gapMs);
        f.link.ConnectionWatchdog();
        EXPECT_EQ(f.mainTimer.interval(), c.period) << c.gapMs;
    }
}

TEST(ConnectionWatchdog, VanishedPortEndsTheTickSilently)
{
    LinkFixture f;
    ScriptedPeer peer;
    f.port.addDevice("ttyS0", &peer);
    f.link.setPortList(f.port.listPorts());
    f.port.open();
    f.mainTimer.start();
    f.clock.runFor(1500);
    f.port.unplug("ttyS0");
    f.clock.runFor(3000);
    // The tick that met the vanished port must have cleared its flag on the way out.
    EXPECT_FALSE(f.busy.timer);
    EXPECT_EQ(f.view.statusText, "Keine Verbindung") << "later ticks still run";
}

// ---- Choice of port ------------------------------------------------------------------

TEST(SelectPort, WakeUpGoesToTheNewPortAndNothingToTheOld)
{
    struct Case {
        const char* name;
        QString port;
        int index;
    };
    const Case cases[] = {
        {"an entry picked", "ttyS1", 1},
        {"a name typed that the system does not list", "/dev/rfcomm0", -1},
    };
    for (const Case& c : cases) {
        LinkFixture f;
        ScriptedPeer old, listed, unlisted;
        f.port.addDevice("ttyS0", &old);
        f.port.addDevice("ttyS1", &listed);
        f.port.addDevice("/dev/rfcomm0", &unlisted, false);
        f.link.setPortList(f.port.listPorts());
        f.link.StartLink();
        f.clock.runFor(1500);
        ASSERT_TRUE(old.letters().contains(u'A')) << c.name << ": the wake-up goes to the saved port first";
        // Cleared just before the change, so whatever the old port still receives came after it.
        for (ScriptedPeer* peer : {&old, &listed, &unlisted})
            peer->received.clear();

        f.link.SelectPort(c.port, c.index);
        f.clock.runFor(3000);
        ScriptedPeer& chosen = c.index >= 0 ? listed : unlisted;
        // Three seconds hold three ticks. The change itself sends nothing more, and the wake-up
        // goes to the new port from the first tick on.
        EXPECT_EQ(chosen.letters(), "AAA") << c.name << ": once a tick";
        EXPECT_TRUE(old.received.empty()) << c.name;
        EXPECT_EQ(f.port.device(), c.port) << c.name;
        // A typed name has no place in the list, so the index stays -1 and the name alone
        // identifies the port.
        EXPECT_EQ(f.link.portIndex(), c.index) << c.name;
        EXPECT_EQ(f.link.portName(), c.port) << c.name;
    }
}

// ---- Key commands ---------------------------------------------------------------------

TEST(SendKeyCommand, ConfirmedOnceAndResumed)
{
    struct Case {
        const char* name;
        bool echo;
        bool streaming;
        QString letters;
        bool result;
    };
    // The "F" is repeated until its echo comes, at most three times, and the "a" then resumes the
    // live stream whether or not the key was confirmed.
    const Case cases[] = {
        {"echo at the first attempt", true, false, "Fa", true},
        {"echo among live frame bytes", true, true, "Fa", true},
        {"no answer: three tries", false, false, "FFFa", false},
    };
    for (const Case& c : cases) {
        LinkFixture f;
        ScriptedPeer peer;
        f.connect(peer);
        // Replaces the hook that connect() installed, which always echoes.
        LinkFixture::answerLikeMeter(peer, c.echo);
        f.mainTimer.start();
        if (c.streaming) {
            // A stream running, and bytes of it waiting when the key goes out.
            for (int i = 0; i < 20; ++i)
                peer.sendAt(f.clock.tickMs() + 7 * i, kFrame);
            f.clock.advance(30);
        }
        peer.received.clear();
        EXPECT_EQ(f.link.SendKeyCommand(Letter::FastSlow), c.result) << c.name;
        // Frames taken along the way are acknowledged at moments that do not matter here, so each
        // "X" is removed before the comparison.
        EXPECT_EQ(peer.letters().remove(u'X'), c.letters) << c.name;
        if (!c.echo) {
            // A new try starts 101 ms after the last, which leaves ample time for the 9 ms a
            // meter's echo takes in these tests.
            EXPECT_EQ(peer.received[1].tick - peer.received[0].tick, 101u);
            EXPECT_EQ(peer.received[2].tick - peer.received[1].tick, 101u);
        }
        EXPECT_TRUE(f.mainTimer.isActive()) << c.name;
        EXPECT_TRUE(f.port.receiveHandler() != nullptr) << c.name;
        // The resume frame is the last one put into the command buffer, after the key.
        EXPECT_EQ(f.link.keyCommandBuffer()[1], 'a') << c.name;
    }
}

TEST(SendKeyCommand, UnconfirmedKeysWriteOneFrame)
{
    for (char letter : {Letter::Up, Letter::Down, Letter::BackLight}) {
        LinkFixture f;
        ScriptedPeer peer;
        f.connect(peer);
        f.link.SendCommandUnconfirmed(letter);
        // Longer than the three tries of a confirmed key would take, so a repeat would show up. No
        // "a" follows either, since the live link was not interrupted.
        f.clock.runFor(500);
        EXPECT_EQ(peer.letters(), QString(QChar(letter)));
        EXPECT_EQ(peer.received[0].bytes, commandFrame(letter));
    }
}

TEST(SendKeyCommand, VanishedPortRestoresTheLink)
{
    LinkFixture f;
    ScriptedPeer peer;
    f.connect(peer);
    f.mainTimer.start();
    // The device vanishes at the first try, so the call has to fail and still put the timer and
    // the receive handler back.
    peer.onReceive = [&](const QByteArray&, std::uint32_t) { f.port.unplug("ttyS0"); };
    EXPECT_FALSE(f.link.SendKeyCommand(Letter::Rec));
    EXPECT_TRUE(f.mainTimer.isActive());
    EXPECT_TRUE(f.port.receiveHandler() != nullptr);
    // Time for the watchdog to meet the missing port and lose the connection by itself.
    f.clock.runFor(4000);
    EXPECT_FALSE(f.busy.timer);
    EXPECT_FALSE(f.link.connected());
}

TEST(ConnectionWatchdog, PortThatCannotBeOpenedIsTriedOnceATickUntilItOpens)
{
    struct Case {
        const char* name;
        bool thereAtStart;
    };
    const Case cases[] = {
        {"the device vanished while open", true},
        {"the device was not there at start", false},
    };
    for (const Case& c : cases) {
        LinkFixture f;
        ScriptedPeer peer;
        LinkFixture::answerLikeMeter(peer);
        f.port.addDevice("ttyUSB0", &peer);
        // Gone before the list is made, so the link cannot open the device at start and knows it
        // by its saved name.
        if (!c.thereAtStart)
            f.port.unplug("ttyUSB0");
        f.link.setPortList(f.port.listPorts());
        f.link.setSavedPortIndex(0, "ttyUSB0");
        f.link.StartLink();
        if (c.thereAtStart) {
            ASSERT_TRUE(f.link.connected()) << c.name;
            f.port.unplug("ttyUSB0");
        }
        // Messages from the start or from the unplugging would spoil the count of tries made by
        // the ticks.
        f.view.log.clear();
        f.clock.runFor(5000);
        EXPECT_FALSE(f.link.connected()) << c.name;
        EXPECT_FALSE(f.port.isOpen()) << c.name;
        EXPECT_GE(f.view.log.count("problem cannot open ttyUSB0"), 4) << c.name << ": once a tick";
        EXPECT_LE(f.view.log.count("problem cannot open ttyUSB0"), 6) << c.name << ": the first two ticks come 0.1 s apart";

        peer.received.clear();
        f.port.replug("ttyUSB0", &peer);
        // One second holds a tick, and that tick opens the port without the user choosing it
        // again.
        f.clock.runFor(1000);
        ASSERT_TRUE(f.port.isOpen()) << c.name;
        EXPECT_EQ(f.port.device(), "ttyUSB0") << c.name << ": by its name";
        EXPECT_EQ(peer.letters(), "a") << c.name << ": the start sequence";
        EXPECT_TRUE(f.view.portProblem.isEmpty()) << c.name;
        peer.sendAt(f.clock.tickMs() + 50, kFrame);
        f.clock.runFor(1500);
        EXPECT_TRUE(f.link.connected()) << c.name;
        // Opening the port does not connect the meter; its first frame does. So the start's "a" is
        // followed by the whole handshake, "KaX".
        EXPECT_EQ(peer.letters(), "aKaX") << c.name;
    }
}

TEST(PortProblem, ShownUntilThePortOpensOrTheMeterConnects)
{
    LinkFixture f;
    ScriptedPeer meter, other;
    LinkFixture::answerLikeMeter(meter);
    f.port.addDevice("ttyS0", nullptr);
    f.port.addDevice("ttyS1", &other);
    f.port.addDevice("ttyUSB0", &meter);
    f.port.unplug("ttyUSB0");
    f.link.setPortList(f.port.listPorts());
    f.link.setSavedPortIndex(0, "ttyS1");
    f.link.StartLink();
    EXPECT_TRUE(f.view.log.contains("problem cannot open ttyS0")) << "on the splash while the scan goes on";
    // Two ports fail in the scan, and the text is that of the later one. Opening the saved "ttyS1"
    // does not clear it, because the problem concerned another port.
    EXPECT_EQ(f.view.portProblem, "cannot open ttyUSB0")
        << "the scan's reason stays: the port opened afterwards is another one";
    EXPECT_TRUE(f.port.isOpen());

    f.port.replug("ttyUSB0", &meter);
    // The index -1 has the port looked for by its name alone.
    f.link.SelectPort("ttyUSB0", -1);
    EXPECT_TRUE(f.view.portProblem.isEmpty()) << "the port it was about opened";
    f.view.log.clear();
    f.link.SelectPort("ttyS0", -1);
    // The log is compared whole: one failed choice gives one message and no status line.
    EXPECT_EQ(f.view.log, QStringList {"problem cannot open ttyS0"});
}

TEST(EchoSearch, FindsTheEchoWhereverTheReadsCutIt)
{
    const QByteArray echo = commandFrame(Letter::Rec);
    // The echo lies at bytes 11 to 18, between the start of one frame and a whole other one.
    const QByteArray stream = kFrame.first(11) + echo + kFrame;
    struct Case {
        const char* name;
        QList<qsizetype> cuts; // where one read ends and the next begins
        int foundAtRead;       // -1: never
    };
    // Cut at 14, the first read ends with three echo bytes and the second brings the other five.
    // In the last case reads 0 to 6 bring one echo byte each, and read 7 brings the eighth at
    // position 18 with the rest of the stream.
    const Case cases[] = {
        {"in one read", {}, 0},
        {"split over two reads", {14}, 1},
        {"over three, the middle one short", {13, 15}, 2},
        {"one byte a read", {12, 13, 14, 15, 16, 17, 18}, 7},
    };
    for (const Case& c : cases) {
        EchoSearch search(echo);
        qsizetype from = 0;
        int found = -1;
        QList<qsizetype> ends = c.cuts;
        ends << stream.size();
        for (int i = 0; i < ends.size(); ++i) {
            // take() stands first in the condition so that it gets each read, even after the echo
            // was found; the test on found then keeps the first hit.
            if (search.take(QByteArrayView(stream).sliced(from, ends[i] - from)) && found < 0)
                found = i;
            from = ends[i];
        }
        EXPECT_EQ(found, c.foundAtRead) << c.name;
    }
    EchoSearch none(echo);
    // Seven of the eight echo bytes are there and the next read begins a different command. The
    // bytes kept from the first read must not be completed by it.
    EXPECT_FALSE(none.take(kFrame + echo.first(7)));
    EXPECT_FALSE(none.take(commandFrame(Letter::FastSlow)));
}
