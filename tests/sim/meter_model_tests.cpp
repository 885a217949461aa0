#include "sim/MeterModel.h"

#include "core/SystemFormats.h"
#include "meter/CommandLetters.h"
#include "meter/Frames.h"
#include "meter/LiveReading.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

const DateTime kStartClock = 41925.0 + (9 * 3600 + 5 * 60 + 30) / kSecondsPerDay; // 13.10.2014 09:05:30

// A live frame as cut from the record, with the arrival ticks of its first and last byte, so that
// pace and content can be checked together.
struct SeenFrame {
    QByteArray bytes;
    std::uint32_t firstTick;
    std::uint32_t lastTick;
    FrameCheck check;
    LiveReading reading;
};

// The program's side of the line: polls the meter every millisecond, as SimPort does, and
// keeps every byte with the tick it arrived at. Unless told otherwise it starts the stream
// at once, as the program does after its scan.
class MeterLine {
public:
    explicit MeterLine(const MeterOptions& options = {}, std::uint32_t startTick = 0, bool resume = true)
        : meter(options, kStartClock)
        , tick(startTick)
    {
        // The resume frame reaches the meter at the start tick, so the first frame period begins
        // there and the later ones are multiples of 250 ms from it.
        if (resume)
            send(Letter::Resume);
        poll();
    }

    void run(std::uint32_t ms)
    {
        for (std::uint32_t i = 0; i < ms; ++i) {
            ++tick;
            poll();
        }
    }

    void send(char letter) { sendBytes(toBytes(makeCommandFrame(letter))); }
    void sendBytes(const QByteArray& bytes)
    {
        // The poll follows at the same tick. Without pace an answer is therefore recorded with no
        // delay, and with pace nothing can have arrived yet.
        meter.receive(bytes, tick);
        poll();
    }

    // Sends a key, lets it act, resumes the stream and waits until the first frame after it
    // has arrived and the line is quiet again.
    void press(char letter)
    {
        send(letter);
        // The echo is through after 9 ms, so it cannot mix with the frame that the resume starts.
        run(50);
        send(Letter::Resume);
        // The restarted frame is complete after 20 ms and the next one is due after 250, so the
        // line is quiet when this returns.
        run(100);
    }

    // The position behind the last recorded byte. Taken before an action, it keeps everything
    // older out of bytesSince and framesSince.
    qsizetype mark() const { return qsizetype(bytes.size()); }
    QByteArray bytesSince(qsizetype from) const
    {
        QByteArray out;
        for (auto i = std::size_t(from); i < bytes.size(); ++i)
            out.append(bytes[i]);
        return out;
    }

    // The frames the receiver would cut: a start marker with an end marker 18 bytes on.
    std::vector<SeenFrame> framesSince(qsizetype from = 0) const
    {
        std::vector<SeenFrame> frames;
        const QByteArray all = bytesSince(from);
        for (qsizetype p = 0; p + kLiveFrameSize <= all.size();) {
            const QByteArray candidate = all.mid(p, kLiveFrameSize);
            // Without the right markers the search moves on by one byte. A frame with a wrong
            // checksum is kept, since the fault tests need to see it.
            if (std::uint8_t(candidate[0]) != kStx || checkLiveFrame(candidate) == FrameCheck::BadEnd) {
                ++p;
                continue;
            }
            // The copy starts at from, so its byte p has its tick at from + p; the last of the 19
            // bytes lies 18 further on.
            frames.push_back({candidate, ticks[std::size_t(from + p)],
                              ticks[std::size_t(from + p + kLiveFrameSize - 1)],
                              checkLiveFrame(candidate), DecodeLiveFrame(candidate, 0)});
            // Jumps over the whole frame, so a start marker value inside it is not tried as a new
            // beginning. A frame that is not complete yet at the end of the record is left out.
            p += kLiveFrameSize;
        }
        return frames;
    }
    SeenFrame lastFrame() const
    {
        const auto frames = framesSince();
        if (frames.empty()) {
            // The fatal assertions of gtest need a void function, so this records a failure and
            // hands back an empty frame.
            ADD_FAILURE() << "no frame yet";
            return {};
        }
        return frames.back();
    }

    MeterModel meter;
    std::uint32_t tick;
    // bytes and ticks grow together, one entry each per byte. framesSince relies on equal indexes.
    std::vector<char> bytes;
    std::vector<std::uint32_t> ticks;

private:
    void poll()
    {
        // Bytes delivered by one call share one tick; that is how an unpaced answer shows up.
        for (char c : meter.transmit(tick)) {
            bytes.push_back(c);
            ticks.push_back(tick);
        }
    }
};

// For tests that need many frames or key presses and do not care about arrival times: the bytes
// come at once instead of one per 1.04 ms.
MeterOptions withoutPace()
{
    MeterOptions options;
    options.pace = false;
    return options;
}

} // namespace

TEST(MeterModel, QuietAtPowerOnSoTheIdentificationComesFirst)
{
    // Either letter must start the stream of a meter that has been silent since power on.
    for (char wake : {Letter::Resume, Letter::WakeUp}) {
        SCOPED_TRACE(wake);
        MeterLine line({}, 0, false);
        line.run(1000);
        EXPECT_TRUE(line.bytesSince(0).isEmpty());
        EXPECT_FALSE(line.meter.state().streaming);

        line.send(Letter::Identify);
        line.run(500);
        EXPECT_EQ(line.bytesSince(0), "390 ") << "the first 4 bytes after K are the model number";

        const qsizetype mark = line.mark();
        line.send(wake);
        line.run(300);
        // One frame at once and one after 250 ms, both complete within the 300 ms.
        EXPECT_EQ(line.framesSince(mark).size(), 2u);
    }
}

TEST(MeterModel, StreamingFromTheStartTheAnswerFollowsTheFrameInFlight)
{
    MeterOptions options;
    options.streamAtStart = true;
    MeterLine line(options, 0, false);
    line.run(260);
    EXPECT_TRUE(line.meter.state().streaming);
    ASSERT_EQ(line.framesSince().size(), 1u) << "the first frame at once, without \"a\"";
    // The second frame is on its way: 10 of its bytes have arrived.
    const qsizetype sent = line.mark() - kLiveFrameSize;
    line.send(Letter::Identify);
    const qsizetype mark = line.mark();
    line.run(1000);
    // The mark is taken in the middle of the second frame, so the record must continue with the
    // rest of that frame, from byte sent on, before the model number. The stream stops only at a
    // frame border.
    EXPECT_EQ(line.bytesSince(mark), line.framesSince().back().bytes.sliced(sent) + "390 ");
    EXPECT_EQ(line.framesSince().size(), 2u) << "then quiet";
    EXPECT_FALSE(line.meter.state().streaming);
}

TEST(MeterModel, StreamsFramesEveryPeriodOnceResumedWithItsClockRunning)
{
    MeterLine line;
    // Frames start at 0, 250 and so on up to 2000 ms, which makes nine; the extra 30 ms let the
    // last one finish.
    line.run(2030);
    const auto frames = line.framesSince();
    ASSERT_EQ(frames.size(), 9u);
    EXPECT_EQ(line.bytesSince(0).size(), 9 * kLiveFrameSize) << "nothing but frames";
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const SeenFrame& f = frames[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(f.check, FrameCheck::Good);
        EXPECT_EQ(f.firstTick, 250 * i + 2) << "the first byte needs 1.04 ms";
        // The first byte is seen at tick 2 and the 19th, due after 19.8 ms, at tick 20.
        EXPECT_EQ(f.lastTick - f.firstTick, 18u) << "19 bytes at 9600 baud";
        EXPECT_GE(f.reading.level, 40.0f);
        EXPECT_LE(f.reading.level, 95.0f);
        EXPECT_TRUE(f.reading.fastWeighting);
        EXPECT_TRUE(f.reading.weightingA);
        EXPECT_TRUE(f.reading.clockShown);
        EXPECT_FALSE(f.reading.recording || f.reading.maxMinMode || f.reading.memoryRead);
        EXPECT_EQ(f.reading.batteryBars, 3);
        EXPECT_EQ(f.reading.dateText, "13-10-14");
    }
    EXPECT_EQ(frames.front().reading.timeText, "09:05:30");
    // Frame 4 starts 1000 ms after the first and frame 8 after 2000 ms, so the seconds go from 30
    // to 31 and 32.
    EXPECT_EQ(frames[4].reading.timeText, "09:05:31");
    EXPECT_EQ(frames.back().reading.timeText, "09:05:32");
}

TEST(MeterModel, LevelWandersWithinItsRangeInSmallSteps)
{
    MeterOptions options = withoutPace();
    // A frame needs almost 20 ms on a paced line, so a period of 10 ms only works without pace. It
    // yields the 5000 frames in 50 simulated seconds.
    options.periodMs = 10;
    MeterLine line(options);
    line.run(50'000);
    const auto frames = line.framesSince();
    ASSERT_GE(frames.size(), 5000u);
    // Both start outside the range of the level, so the first frame replaces them.
    float low = 1000, high = 0;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const float level = frames[i].reading.level;
        low = std::min(low, level);
        high = std::max(high, level);
        if (i > 0) {
            ASSERT_LE(std::abs(level - frames[i - 1].reading.level), 3.0f) << "frame " << i;
        }
    }
    EXPECT_GE(low, 40.0f);
    EXPECT_LE(high, 95.0f);
    EXPECT_GT(high - low, 25.0f) << "the level must really wander";

    // Returns the raw bytes of one second for a seed. With the same options and start clock, only
    // the seed can make two runs differ.
    const auto firstSecond = [&](std::uint32_t seed) {
        MeterOptions seeded = options;
        seeded.seed = seed;
        MeterLine again(seeded);
        again.run(1000);
        return again.bytesSince(0);
    };
    EXPECT_EQ(firstSecond(1), firstSecond(1));
    EXPECT_NE(firstSecond(1), firstSecond(2));
}

TEST(MeterModel, PaceSpreadsAnEchoOverEightMilliseconds)
{
    struct Case {
        bool pace;
        std::uint32_t firstDelay, lastDelay;
    };
    // With pace the first of the 8 echo bytes is due after 1.04 ms and seen at tick 2, the last
    // after 8.33 ms and seen at tick 9. Without pace they all come at the tick of the request.
    for (const Case& c : {Case{true, 2, 9}, Case{false, 0, 0}}) {
        SCOPED_TRACE(c.pace);
        MeterOptions options;
        options.pace = c.pace;
        MeterLine line(options);
        // At 100 ms the first frame is through and the second is 150 ms away, so the echo has the
        // line to itself.
        line.run(100);
        const qsizetype mark = line.mark();
        const std::uint32_t sentAt = line.tick;
        line.send(Letter::FastSlow);
        line.run(20);
        ASSERT_EQ(line.bytesSince(mark), toBytes(makeCommandFrame(Letter::FastSlow)));
        EXPECT_EQ(line.ticks[std::size_t(mark)] - sentAt, c.firstDelay);
        EXPECT_EQ(line.ticks.back() - sentAt, c.lastDelay);
    }
}

TEST(MeterModel, LettersThatPauseTheStreamUntilResumed)
{
    struct Case {
        char letter;
        QByteArray reply;
        char resume;
    };
    const Case cases[] = {
        {Letter::Identify, "390 ", Letter::Resume},
        {Letter::Identify, "390 ", Letter::WakeUp},
        {'Z', "", Letter::Resume},
        {'r', "", Letter::WakeUp}, // a logger letter without its memory sub-letter
        {'c', "", Letter::Resume}, // the setup conversation, until "a"
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.letter) + " then " + c.resume);
        MeterLine line;
        // The second frame ends at about 270 ms, so nothing is in flight when the letter arrives
        // and the reply stands alone.
        line.run(300);
        qsizetype mark = line.mark();
        line.send(c.letter);
        // Eight frame periods long, enough to show that the stream does not come back by itself.
        line.run(2000);
        EXPECT_EQ(line.bytesSince(mark), c.reply);
        EXPECT_FALSE(line.meter.state().streaming);

        mark = line.mark();
        const std::uint32_t resumedAt = line.tick;
        line.send(c.resume);
        line.run(600);
        const auto frames = line.framesSince(mark);
        ASSERT_EQ(frames.size(), 3u);
        EXPECT_EQ(frames[0].firstTick, resumedAt + 2) << "the stream restarts at once";
        // The new rhythm counts from the resume and not from the old frame times.
        EXPECT_EQ(frames[1].firstTick, resumedAt + 252);
    }
}

TEST(MeterModel, ResumeWhileStreamingKeepsTheRhythm)
{
    MeterLine line;
    line.run(100);
    // These letters arrive at tick 100, between two frames. A restart would put the next frame at
    // 102; it must stay at 252.
    line.send(Letter::WakeUp);
    line.send(Letter::Resume);
    line.send(Letter::Acknowledge);
    line.run(500);
    const auto frames = line.framesSince();
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[1].firstTick, 252u);
    EXPECT_EQ(frames[2].firstTick, 502u);
}

TEST(MeterModel, ConfirmedKeyIsEchoedPausesAndShowsInTheNextFrame)
{
    using Check = std::function<void(const SeenFrame& before, const SeenFrame& after)>;
    struct Case {
        char key;
        std::string first; // keys pressed before
        Check check;
    };
    const Case cases[] = {
        {Letter::FastSlow, "", [](auto& b, auto& a) { EXPECT_NE(a.reading.fastWeighting, b.reading.fastWeighting); }},
        {Letter::FastSlow, "F", [](auto&, auto& a) { EXPECT_TRUE(a.reading.fastWeighting); }},
        {Letter::WeightingAC, "", [](auto&, auto& a) { EXPECT_FALSE(a.reading.weightingA); }},
        {Letter::Rec, "", [](auto&, auto& a) { EXPECT_TRUE(a.reading.recording); }},
        {Letter::Rec, "E", [](auto&, auto& a) { EXPECT_FALSE(a.reading.recording); }},
        {Letter::Mem, "",
         [](auto& b, auto& a) {
             EXPECT_TRUE(a.reading.memoryRead);
             EXPECT_EQ(a.reading.readNumber, 1);
             EXPECT_EQ(a.reading.displayNumber, b.reading.displayNumber) << "the reading on the display is stored";
         }},
        {Letter::Recall, "",
         [](auto&, auto& a) {
             EXPECT_FALSE(a.reading.memoryRead) << "nothing stored yet: the live level stays";
             EXPECT_EQ(a.reading.readNumber, 0);
             EXPECT_GE(a.reading.displayNumber, 400);
         }},
        {Letter::Recall, "RQ",
         [](auto&, auto& a) {
             EXPECT_TRUE(a.reading.memoryRead);
             EXPECT_EQ(a.reading.readNumber, 1);
         }},
        {Letter::Recall, "Q", [](auto&, auto& a) { EXPECT_FALSE(a.reading.memoryRead); }},
        {Letter::ClockKey, "", [](auto&, auto& a) { EXPECT_FALSE(a.reading.clockShown); }},
        {Letter::Interval, "", [](auto& b, auto& a) {
             EXPECT_EQ(b.bytes[4], 1);
             EXPECT_EQ(a.bytes[4], 2);
         }},
        {Letter::Interval, "TTTTT", [](auto&, auto& a) { EXPECT_EQ(a.bytes[4], 1) << "after 60 s comes 1 s"; }},
        {Letter::MaxMin, "",
         [](auto&, auto& a) {
             EXPECT_TRUE(a.reading.maxMinMode);
             EXPECT_EQ(a.reading.maxMinSelect, 1);
         }},
        {Letter::MaxMinHold, "MM",
         [](auto&, auto& a) {
             EXPECT_FALSE(a.reading.maxMinMode);
             EXPECT_EQ(a.reading.maxMinSelect, 0);
         }},
        {Letter::Erase, "RR",
         [](auto& b, auto& a) {
             EXPECT_EQ(b.reading.readNumber, 2);
             EXPECT_FALSE(a.reading.memoryRead) << "nothing left to show: the live level";
             EXPECT_EQ(a.reading.readNumber, 0);
             EXPECT_GE(a.reading.displayNumber, 400);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first + " then " + c.key);
        ASSERT_TRUE(isConfirmedKey(c.key));
        MeterLine line;
        line.run(100);
        for (char key : c.first)
            line.press(key);
        const SeenFrame before = line.lastFrame();

        qsizetype mark = line.mark();
        line.send(c.key);
        line.run(1000);
        EXPECT_EQ(line.bytesSince(mark), toBytes(makeCommandFrame(c.key))) << "the echo and nothing else";

        mark = line.mark();
        line.send(Letter::Resume);
        line.run(100);
        const auto after = line.framesSince(mark);
        ASSERT_EQ(after.size(), 1u);
        EXPECT_EQ(after[0].check, FrameCheck::Good);
        c.check(before, after[0]);
    }
}

TEST(MeterModel, EchoRepeatsTheParameterBytes)
{
    MeterLine line;
    line.run(100);
    // The literal is split after \x02 because C is a hex digit and would otherwise be read as part
    // of the escape.
    const QByteArray frame("\x02" "C\x01\x02\x03\x04\x05\x03", kCommandFrameSize);
    const qsizetype mark = line.mark();
    line.sendBytes(frame);
    line.run(20);
    EXPECT_EQ(line.bytesSince(mark), frame);
}

TEST(MeterModel, MaxMinCyclesItsSelectionAndHoldsTheExtremes)
{
    MeterLine line;
    line.run(100);
    // Collects the live levels in tenths, starting with the one shown before the key, because the
    // held extremes begin with the level at that moment.
    std::vector<int> levels {int(std::lround(line.lastFrame().reading.level * 10))};
    // 1 shows the maximum, 2 the minimum and 3 the live level; the fourth press returns to the
    // maximum.
    int expectedSelect[] = {1, 2, 3, 1};
    for (int select : expectedSelect) {
        line.send(Letter::MaxMin);
        line.run(50);
        const qsizetype mark = line.mark();
        line.send(Letter::Resume);
        line.run(2000);
        for (const SeenFrame& f : line.framesSince(mark)) {
            ASSERT_TRUE(f.reading.maxMinMode);
            ASSERT_EQ(f.reading.maxMinSelect, select);
            const int raw = f.reading.displayNumber;
            levels.push_back(int(std::lround(f.reading.level * 10)));
            // Bytes 7 and 8 hold the maximum and bytes 9 and 10 the minimum, in binary with the
            // high byte first. They are sent whichever of the three is on the display.
            const int held = std::uint8_t(f.bytes[7]) * 256 + std::uint8_t(f.bytes[8]);
            const int low = std::uint8_t(f.bytes[9]) * 256 + std::uint8_t(f.bytes[10]);
            EXPECT_EQ(held, *std::max_element(levels.begin(), levels.end()));
            EXPECT_EQ(low, *std::min_element(levels.begin(), levels.end()));
            EXPECT_EQ(raw, select == 1 ? held : select == 2 ? low : levels.back());
        }
    }
    line.press(Letter::MaxMinHold);
    EXPECT_FALSE(line.lastFrame().reading.maxMinMode);
    // The level still shown when the mode is entered again counts as the first extreme. With 612
    // here and 608 in the next frame the maximum must read 612, even if an earlier round had
    // reached 700.
    const int before = int(std::lround(line.lastFrame().reading.level * 10));
    line.press(Letter::MaxMin);
    const SeenFrame again = line.lastFrame();
    EXPECT_EQ(again.reading.maxMinSelect, 1);
    EXPECT_EQ(again.reading.displayNumber, std::max(before, int(std::lround(again.reading.level * 10))))
        << "entering again forgets the old extremes";
}

TEST(MeterModel, StoredReadingsAreShownAndSteppedThroughWithUpAndDown)
{
    MeterLine line;
    line.run(100);
    std::vector<int> stored;
    for (int i = 0; i < 3; ++i) {
        stored.push_back(line.lastFrame().reading.displayNumber);
        line.press(Letter::Mem);
        EXPECT_EQ(line.lastFrame().reading.readNumber, i + 1);
        line.press(Letter::Recall); // back to the live level, which moves on
        EXPECT_FALSE(line.lastFrame().reading.memoryRead);
        // Four more frames let the level move, so that the stored values can differ and a wrong
        // step would show.
        line.run(1000);
    }
    EXPECT_EQ(line.meter.state().storedTenths, stored);
    line.press(Letter::Recall);

    struct Step {
        char key;
        int readNumber;
    };
    // Key 0 only looks at the state after the recall, which opens at the newest reading, number 3.
    // The repeated steps show that neither end wraps: down at 1 stays at 1 and up at 3 stays at 3.
    for (const Step& step : {Step{0, 3}, Step{Letter::Down, 2}, Step{Letter::Down, 1}, Step{Letter::Down, 1},
                             Step{Letter::Up, 2}, Step{Letter::Up, 3}, Step{Letter::Up, 3},
                             Step{Letter::Down, 2}}) {
        SCOPED_TRACE(step.readNumber);
        if (step.key)
            line.send(step.key);
        // Up and down do not pause the stream, so one period is enough for a frame with the new
        // number, and no resume is needed.
        line.run(250);
        const LiveReading r = line.lastFrame().reading;
        EXPECT_TRUE(r.memoryRead);
        EXPECT_EQ(r.readNumber, step.readNumber);
        EXPECT_EQ(r.displayNumber, stored[std::size_t(step.readNumber - 1)]) << "shown as BCD";
    }

    line.press(Letter::Recall);
    EXPECT_FALSE(line.lastFrame().reading.memoryRead);
    line.send(Letter::Down);
    line.run(250);
    // The loop ended at reading 2 and the key arrives with the live level on display, so the
    // number must not move.
    EXPECT_EQ(line.meter.state().readNumber, 2) << "up and down only step in memory-read mode";
    line.press(Letter::Recall);
    EXPECT_EQ(line.lastFrame().reading.readNumber, 3) << "recall starts at the newest reading";
}

TEST(MeterModel, StoreFillsUpAndEraseEmptiesIt)
{
    MeterLine line(withoutPace());
    line.run(100);
    // One press more than the store holds; the surplus one must leave the count unchanged.
    for (int i = 0; i < MeterModel::kStoreCapacity + 1; ++i)
        line.press(Letter::Mem);
    EXPECT_EQ(line.meter.state().storedTenths.size(), std::size_t(MeterModel::kStoreCapacity));
    LiveReading r = line.lastFrame().reading;
    EXPECT_TRUE(r.memoryFull);
    EXPECT_EQ(r.readNumber, MeterModel::kStoreCapacity);

    line.press(Letter::Erase);
    r = line.lastFrame().reading;
    EXPECT_FALSE(r.memoryFull);
    EXPECT_TRUE(line.meter.state().storedTenths.empty());
}

TEST(MeterModel, UnconfirmedKeysActWithoutEchoOrPause)
{
    struct Case {
        char key;
        // Called right after the key, before any time passes, so the change must happen on receipt
        // and not with the next frame.
        std::function<void(const MeterState& before, const MeterState& after)> check;
    };
    const Case cases[] = {
        {Letter::BackLight, [](auto& b, auto& a) { EXPECT_NE(a.backlight, b.backlight); }},
        {Letter::Up, [](auto&, auto& a) { EXPECT_EQ(a.readNumber, 0); }},
        {Letter::Down, [](auto&, auto& a) { EXPECT_EQ(a.readNumber, 0); }},
        {Letter::Acknowledge, [](auto& b, auto& a) { EXPECT_EQ(a, b) << "X changes nothing"; }},
        {'J', [](auto&, auto& a) { EXPECT_EQ(a.calibrationHi, 0) << "the calibration numbers of an empty frame"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.key));
        ASSERT_FALSE(isConfirmedKey(c.key));
        MeterLine line;
        line.run(100);
        // A copy, since the key changes the state inside the meter and the two must be compared
        // afterwards.
        const MeterState before = line.meter.state();
        const qsizetype mark = line.mark();
        line.send(c.key);
        c.check(before, line.meter.state());
        line.run(1000);
        const auto frames = line.framesSince(mark);
        // From tick 100 to 1100 the frames of 250, 500, 750 and 1000 ms arrive, at the same times
        // as without the key.
        ASSERT_EQ(frames.size(), 4u) << "the stream goes on";
        EXPECT_EQ(frames[0].firstTick, 252u);
        EXPECT_EQ(line.bytesSince(mark).size(), 4 * kLiveFrameSize) << "no echo";
    }
}

TEST(MeterModel, CutsCommandFramesOutOfNoisyInput)
{
    MeterLine line({}, 0, false);
    const QByteArray k = toBytes(makeCommandFrame(Letter::Identify));
    // Two stray start markers stand directly before the real one. The meter must drop them one at
    // a time, or it would swallow the beginning of the frame.
    line.sendBytes(QByteArray("\x01\x03zz\x02\x02", 6) + k.left(3));
    line.run(5);
    // The rest comes 5 ms later in a call of its own, so the meter has to keep an unfinished frame
    // between calls. The log gives the tick at which the frame was complete, 5.
    line.sendBytes(k.mid(3));
    line.run(5);
    // The length is given because the zeros would end the string early, and the literal is split
    // because F is a hex digit.
    line.sendBytes(QByteArray("\x02" "F\0\0\0\0\0\x04", 8)); // no end marker: not a frame
    line.sendBytes(toBytes(makeCommandFrame(Letter::ClockKey)));
    // A flood without a single start marker must neither add commands nor disturb the two already
    // logged.
    line.sendBytes(QByteArray(100'000, 'x'));

    const auto& log = line.meter.commandLog();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].letter, Letter::Identify);
    EXPECT_EQ(log[0].tickMs, 5u);
    EXPECT_EQ(log[1].letter, Letter::ClockKey);
    EXPECT_EQ(log[1].tickMs, 10u);
    EXPECT_TRUE(line.meter.state().fast) << "the broken F frame did nothing";
    EXPECT_FALSE(line.meter.state().clockShown);

    line.meter.clearCommandLog();
    EXPECT_TRUE(line.meter.commandLog().empty());
    // Ten more commands than the log may hold; its size has to stop at the limit.
    for (int i = 0; i < MeterModel::kCommandLogLimit + 10; ++i)
        line.send(Letter::Acknowledge);
    EXPECT_EQ(line.meter.commandLog().size(), std::size_t(MeterModel::kCommandLogLimit));
}

TEST(MeterModel, Faults)
{
    // set switches one fault on in otherwise default options, and check drives a fresh meter that
    // has them.
    struct Case {
        const char* name;
        std::function<void(MeterOptions&)> set;
        std::function<void(MeterLine&)> check;
    };
    const Case cases[] = {
        {"noise between frames", [](auto& o) { o.noiseBytes = 5; },
         [](MeterLine& line) {
             line.run(1100);
             const auto frames = line.framesSince();
             ASSERT_EQ(frames.size(), 5u);
             for (const SeenFrame& f : frames)
                 EXPECT_EQ(f.check, FrameCheck::Good);
             const QByteArray all = line.bytesSince(0);
             // Five frames of 19 bytes, each followed by 5 bytes of noise, make 120.
             EXPECT_EQ(all.size(), 5 * (kLiveFrameSize + 5));
             for (int i = 0; i < 5; ++i) {
                 const QByteArray noise = all.mid(i * (kLiveFrameSize + 5) + kLiveFrameSize, 5);
                 // A start marker in the noise could make the receiver cut a frame at the wrong
                 // place, so the noise must not contain one.
                 EXPECT_FALSE(noise.contains(char(kStx)));
             }
         }},
        {"every third checksum wrong", [](auto& o) { o.badChecksumEvery = 3; },
         [](MeterLine& line) {
             // Frames start every 250 ms from 0 to 2250, ten in all. The third, sixth and ninth
             // carry the wrong checksum, which are the indexes 2, 5 and 8.
             line.run(2300);
             const auto frames = line.framesSince();
             ASSERT_EQ(frames.size(), 10u);
             for (std::size_t i = 0; i < frames.size(); ++i)
                 EXPECT_EQ(frames[i].check, (i + 1) % 3 == 0 ? FrameCheck::BadChecksum : FrameCheck::Good) << i;
         }},
        {"no echo", [](auto& o) { o.noEcho = true; },
         [](MeterLine& line) {
             line.run(100);
             const qsizetype mark = line.mark();
             line.send(Letter::FastSlow);
             line.run(1000);
             EXPECT_TRUE(line.bytesSince(mark).isEmpty()) << "paused, and no echo";
             line.send(Letter::Resume);
             line.run(100);
             EXPECT_FALSE(line.lastFrame().reading.fastWeighting) << "the key still acted";
         }},
        {"wrong identification", [](auto& o) { o.wrongIdentification = true; },
         [](MeterLine& line) {
             line.run(100);
             const qsizetype mark = line.mark();
             line.send(Letter::Identify);
             line.run(1000);
             const QByteArray reply = line.bytesSince(mark);
             // The reply keeps its usual length, so the program has to look at the content to
             // notice the wrong meter.
             EXPECT_EQ(reply.size(), 4);
             EXPECT_FALSE(reply.contains("390"));
         }},
        {"silent after a second", [](auto& o) { o.silentAfterSeconds = 1.0; },
         [](MeterLine& line) {
             line.run(3000);
             const auto frames = line.framesSince();
             // Frames start at 0, 250, 500 and 750 ms; the one due at 1000 no longer comes.
             ASSERT_EQ(frames.size(), 4u);
             EXPECT_LT(line.ticks.back(), 1000u);
             const qsizetype mark = line.mark();
             line.send(Letter::Identify);
             line.send(Letter::Resume);
             line.run(2000);
             EXPECT_TRUE(line.bytesSince(mark).isEmpty());
             EXPECT_EQ(line.meter.commandLog().back().letter, Letter::Resume) << "it still listens";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MeterOptions options;
        c.set(options);
        MeterLine line(options);
        c.check(line);
    }
}

TEST(MeterModel, TicksWrapAndLongGapsStayBounded)
{
    // The counter wraps after 256 ms. The second frame has its first byte at 0xFFFF'FFFC and its
    // last at 14, so it is on the line during the wrap.
    MeterLine line({}, 0xFFFF'FF00u);
    line.run(1000);
    auto frames = line.framesSince();
    ASSERT_EQ(frames.size(), 4u);
    for (std::size_t i = 1; i < frames.size(); ++i)
        EXPECT_EQ(std::uint32_t(frames[i].firstTick - frames[i - 1].firstTick), 250u);
    EXPECT_EQ(frames.back().reading.timeText, "09:05:30");

    // Ten hours with nobody listening: only what a line buffer holds comes at once.
    line.tick += 10 * 3600 * 1000;
    // Calls the meter directly instead of polling, so the burst does not enter the record and the
    // frames after the mark are judged on their own.
    const QByteArray burst = line.meter.transmit(line.tick);
    EXPECT_LE(burst.size(), MeterModel::kMaxQueuedBytes);
    EXPECT_GT(burst.size(), 0);

    // A tick from the past moves nothing.
    EXPECT_TRUE(line.meter.transmit(line.tick - 5).isEmpty());
    const qsizetype mark = line.mark();
    line.run(600);
    frames = line.framesSince(mark);
    // The first bytes after the mark may be the tail of a frame in flight, so only a lower bound
    // on the number of whole frames is asked for.
    ASSERT_GE(frames.size(), 2u);
    EXPECT_EQ(frames[1].firstTick - frames[0].firstTick, 250u);
    // The clock ran through the ten hours although most of their frames were dropped: 09:05:30
    // plus one second and ten hours is 19:05:31, and the last 600 ms do not reach the next second.
    EXPECT_EQ(frames.back().reading.timeText, "19:05:31");
}
