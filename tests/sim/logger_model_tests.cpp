// The simulated meter's logger: its memory layout, the memory byte requests and the block
// stream with its faults, at the pace of a 9600 baud line.
#include "sim/LoggerMemory.h"
#include "sim/MeterModel.h"

#include "meter/Frames.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Builds an eight byte frame: start marker, letter, 0x45, a three byte address with the high byte
// first, one data byte and the end marker. Address 0x01'0203 travels as 01 02 03. The stream
// letters 'P', 'y', 'n' and 'Q' are sent with the default address.
QByteArray request(char letter, int address = 0x0D, std::uint8_t data = 0)
{
    return toBytes({kStx, std::uint8_t(letter), 0x45, std::uint8_t(address >> 16), std::uint8_t(address >> 8),
        std::uint8_t(address), data, kEtx});
}

// The program's side of the line, polled every millisecond.
struct Line {
    // Polls once at tick 1000, so the meter knows the time before the first request reaches it.
    explicit Line(const MeterOptions& options) : meter(options) { meter.transmit(tick); }

    // Hands the frame over at the current tick and then collects whatever arrives in the next ms
    // ticks. An empty result therefore means silence for the whole window. The default of 200 ms
    // leaves room for an echo and a block, which take about 76 ms together.
    QByteArray send(const QByteArray& frame, std::uint32_t ms = 200)
    {
        meter.receive(frame, tick);
        QByteArray got;
        for (std::uint32_t i = 0; i < ms; ++i) {
            ++tick;
            const QByteArray bytes = meter.transmit(tick);
            if (!bytes.isEmpty())
                lastByteTick = tick;
            got += bytes;
        }
        return got;
    }

    MeterModel meter;
    std::uint32_t tick = 1000;
    // Tick of the latest poll that brought bytes, 0 before the first one. The pace checks subtract
    // the send tick from it.
    std::uint32_t lastByteTick = 0;
};

// The expected answer for one block: 64 bytes of memory and a check byte, their sum modulo 256. 64
// erased bytes of 0xFF add up to 16320, which leaves 0xC0. A checkOffset of 1 gives the wrong
// check byte that the fault options produce. The index must lie within the memory, or the block
// comes out short.
QByteArray block(const QByteArray& memory, int index, int checkOffset = 0)
{
    QByteArray b = memory.mid(index * 64, 64);
    std::uint8_t sum = 0;
    for (char c : b)
        sum = std::uint8_t(sum + std::uint8_t(c));
    return b + char(sum + checkOffset);
}

MeterOptions withMemory(const QByteArray& memory)
{
    MeterOptions o;
    o.loggerMemory = memory;
    return o;
}

} // namespace

TEST(LoggerMemory, LayoutOfTheRecordedDataSets)
{
    RecordedDataSet first;
    first.start = 41925.0 + (9 * 3600 + 5 * 60 + 30) / kSecondsPerDay; // 13.10.2014 09:05:30
    // 90 seconds are stored as minutes and seconds in BCD, 01 30, not as a binary number.
    first.intervalSeconds = 90;
    first.weightingA = false;
    first.tenths = {943, 1005};
    RecordedDataSet second = first;
    second.weightingA = true;
    second.tenths = {600};
    const QByteArray m = buildLoggerMemory({first, second}, 5);
    ASSERT_EQ(m.size(), kLoggerMemorySize);
    // The pointer names the last used byte. The first data set takes 20 bytes from 1024, the
    // second 18 from 1044, so the last one is at 1061, which is 0x000425.
    EXPECT_EQ(m.mid(9, 7), QByteArray::fromHex("0002000425" "0005")) << "count, pointer 1061, interval 00:05";
    // In order: start marker a55a, weighting flag 00 for C, date and time in BCD from the year to
    // the second, interval 01:30, a three byte value count, the values in binary (943 is 0x03af)
    // and the end marker 5aa5.
    EXPECT_EQ(m.mid(1024, 20), QByteArray::fromHex("a55a00141013090530" "0130" "000002" "03af03ed" "5aa5"));
    // Flag 08 marks A weighting; the 14 behind it is already the year.
    EXPECT_EQ(m.mid(1044, 4), QByteArray::fromHex("a55a0814"));
    EXPECT_EQ(m.mid(1060, 2), QByteArray::fromHex("5aa5"));
    EXPECT_EQ(std::uint8_t(m[1062]), 0xFF) << "erased behind the last used byte";

    QByteArray damaged = m;
    ASSERT_TRUE(damageDataSet(damaged, 1));
    // Damage means a zeroed start marker. The index counts from 0, so with two data sets index 2
    // finds nothing and the call returns false.
    EXPECT_EQ(damaged.mid(1044, 2), QByteArray(2, '\0'));
    EXPECT_FALSE(damageDataSet(damaged, 2));
    setMemoryPointer(damaged, 0x01'0203);
    EXPECT_EQ(damaged.mid(11, 3), QByteArray::fromHex("010203"));
}

TEST(LoggerMemory, DemoDataSetsFitAndLookRecorded)
{
    // 3952 data sets without values fill the memory.
    for (int count : {1, 3, 200, 3952}) {
        SCOPED_TRACE(count);
        const std::vector<RecordedDataSet> sets = demoDataSets(count, 5, 41925.5);
        ASSERT_EQ(int(sets.size()), count);
        const QByteArray m = buildLoggerMemory(sets);
        EXPECT_EQ(std::uint8_t(m[9]) * 256 + std::uint8_t(m[10]), count) << "all fit";
        // The pointer's high byte at 11 is left out, which is enough for addresses below 65536. A
        // data set without values takes 16 bytes, so 3952 of them reach from 1024 to 64255.
        const int pointer = std::uint8_t(m[12]) * 256 + std::uint8_t(m[13]);
        EXPECT_LE(pointer, kLoggerDataEnd);
        for (std::size_t i = 0; i < sets.size(); ++i) {
            const RecordedDataSet& s = sets[i];
            EXPECT_LT(s.start, 41925.5);
            if (i > 0) {
                // A data set lasts its number of values times its interval, and the next may only
                // start after that. Overlapping recordings could not come from one meter.
                EXPECT_GT(s.start, sets[i - 1].start + sets[i - 1].tenths.size() * sets[i - 1].intervalSeconds / kSecondsPerDay);
            }
            EXPECT_GE(s.intervalSeconds, 1);
            EXPECT_LE(s.intervalSeconds, 60);
            for (int t : s.tenths) {
                ASSERT_GE(t, 350);
                ASSERT_LE(t, 1400);
            }
        }
    }
    EXPECT_GE(demoDataSets(3, 5, 41925.5)[0].tenths.size(), 100u) << "a few data sets are long ones";
}

TEST(LoggerConversation, MemoryBytesAreReadAndWritten)
{
    Line line(withMemory(buildLoggerMemory({})));
    // Address 13 is the low byte of the pointer. An empty memory points to 1023, which is
    // 0x0003FF, so the byte read is 0xFF.
    EXPECT_EQ(line.send(request('r', 13)), request('r', 13) + char(0xFF)) << "pointer 1023";
    // A write is answered by its echo alone, while a read appends the byte. The read that follows
    // shows that the value really reached the memory.
    EXPECT_EQ(line.send(request('w', 13, 0x42)), request('w', 13, 0x42));
    EXPECT_EQ(line.send(request('r', 13)), request('r', 13) + char(0x42));
    EXPECT_EQ(line.meter.loggerMemory()[13], char(0x42));
    EXPECT_EQ(line.send(request('r', 0x01'0000)), request('r', 0x01'0000) + char(0xFF)) << "beyond the memory";
    EXPECT_FALSE(line.meter.state().streaming) << "the live stream pauses for the conversation";
}

TEST(LoggerConversation, BlocksArePacedAndFollowTheirLetters)
{
    const QByteArray memory = buildLoggerMemory(demoDataSets(3, 2, 41925.5));
    Line line(withMemory(memory));
    const std::uint32_t sent = line.tick;
    EXPECT_EQ(line.send(request('P')), request('P') + block(memory, 0));
    EXPECT_NEAR(double(line.lastByteTick - sent), 73 * 1.0417, 1.5) << "echo and block at 9600 baud";
    EXPECT_EQ(line.send(request('y')), block(memory, 1));
    EXPECT_EQ(line.send(request('n')), block(memory, 1));
    EXPECT_EQ(line.send(request('y')), block(memory, 2));
    EXPECT_EQ(line.send(request('Q')), QByteArray());
    EXPECT_EQ(line.send(request('y')), QByteArray()) << "no stream after 'Q'";

    // The last block of the memory, then nothing.
    QByteArray small = memory.first(128);
    Line end(withMemory(small));
    end.send(request('P'));
    EXPECT_EQ(end.send(request('y')), block(small, 1));
    EXPECT_EQ(end.send(request('y')), QByteArray());

    // Outside a stream 'Q' is the RECALL key: it leaves the reading MEM stored and shows.
    const QByteArray mem = toBytes(makeCommandFrame('R'));
    EXPECT_EQ(line.send(mem), mem);
    ASSERT_TRUE(line.meter.state().memoryRead);
    const QByteArray recall = toBytes(makeCommandFrame('Q'));
    EXPECT_EQ(line.send(recall), recall);
    EXPECT_FALSE(line.meter.state().memoryRead);
}

TEST(LoggerConversation, Faults)
{
    const QByteArray memory = buildLoggerMemory(demoDataSets(3, 2, 41925.5));
    {
        MeterOptions o = withMemory(memory);
        o.loggerFaults.badCheckBlock = 1;
        // The count covers repeats of the same block: the first sending and the first 'n' carry
        // the wrong check byte, the second 'n' gets the right one.
        o.loggerFaults.badCheckTimes = 2;
        Line line(o);
        line.send(request('P'));
        EXPECT_EQ(line.send(request('y')), block(memory, 1, 1));
        EXPECT_EQ(line.send(request('n')), block(memory, 1, 1));
        EXPECT_EQ(line.send(request('n')), block(memory, 1)) << "right the third time";
    }
    {
        MeterOptions o = withMemory(memory);
        o.loggerFaults.badCheckBlock = 0;
        // 0 times means without end: the check byte stays wrong however often the block is asked
        // for, here 30 times in a row.
        o.loggerFaults.badCheckTimes = 0;
        Line line(o);
        line.send(request('P'));
        for (int i = 0; i < 30; ++i)
            ASSERT_EQ(line.send(request('n')), block(memory, 0, 1)) << i;
    }
    {
        MeterOptions o = withMemory(memory);
        // Blocks 0 and 1 arrive whole, then the third breaks off after 20 bytes and further
        // requests stay unanswered.
        o.loggerFaults.stallAfterBlocks = 2;
        o.loggerFaults.stallPartialBytes = 20;
        Line line(o);
        line.send(request('P'));
        line.send(request('y'));
        EXPECT_EQ(line.send(request('y')), block(memory, 2).first(20));
        EXPECT_EQ(line.send(request('n')), QByteArray()) << "silent from then on";
    }
    {
        MeterOptions o = withMemory(memory);
        o.loggerFaults.noStreamEcho = true;
        Line line(o);
        // The fault swallows the block along with the echo, so the program sees nothing at all
        // after 'P'.
        EXPECT_EQ(line.send(request('P')), QByteArray());
        EXPECT_EQ(line.send(request('r', 9)), request('r', 9) + memory[9]) << "the other requests are answered";
    }
}

namespace {

// Pads up to six bytes with zeros to a full command frame: {'r', 't', 'c'} becomes 02 72 74 63 00
// 00 00 03. A longer list would be cut off by the resize.
QByteArray frame(std::initializer_list<std::uint8_t> middle)
{
    QByteArray f(1, char(kStx));
    for (std::uint8_t b : middle)
        f += char(b);
    f.resize(kCommandFrameSize - 1, '\0');
    return f + char(kEtx);
}

} // namespace

TEST(LoggerMemory, SingleValuesAreStoredAsRecordsAndErasedWithTheDataSets)
{
    QByteArray m = buildLoggerMemory(demoDataSets(2, 2, 41925.5));
    StoredSingleValue v;
    v.at = 41925.0 + (9 * 3600 + 5 * 60 + 30) / kSecondsPerDay; // 13.10.2014 09:05:30
    v.tenths = 945;
    v.weightingA = true;
    v.fast = false;
    ASSERT_TRUE(storeSingleValue(m, v));
    v.tenths = 1501;
    ASSERT_TRUE(storeSingleValue(m, v));
    EXPECT_EQ(std::uint8_t(m[20]), 2);
    // One record is 10 bytes from address 26: flags, date and time in BCD from the year to the
    // second, the level as BCD 09 45 and a closing 00. The second record starts at 36, which puts
    // its level at 43.
    EXPECT_EQ(m.mid(26, 10), QByteArray::fromHex("08141013090530094500"));
    EXPECT_EQ(m.mid(43, 2), QByteArray::fromHex("1501"));
    EXPECT_EQ(storedSingleTenths(m), (std::vector<int>{945, 1501}));
    // Two values are stored already, so the loop starts at 2 and fills the store exactly; the next
    // call must refuse.
    for (int i = 2; i < kMaxStoredSingleValues; ++i)
        ASSERT_TRUE(storeSingleValue(m, v));
    EXPECT_FALSE(storeSingleValue(m, v)) << "99 at most";

    eraseLoggerMemory(m);
    // Only the count and the pointer go back to their empty values. The interval in the last two
    // bytes is a setting and survives the erase.
    EXPECT_EQ(m.mid(9, 7), QByteArray::fromHex("00000003ff0001")) << "no data sets, pointer 1023, the interval kept";
    EXPECT_EQ(std::uint8_t(m[20]), 0);
    EXPECT_EQ(std::uint8_t(m[1024]), 0xFF);
    EXPECT_EQ(demoSingleValues(120, 1, 41925.5).size(), std::size_t(kMaxStoredSingleValues));
}

TEST(LoggerConversation, MemKeyStoresTheShownLevelInTheMemory)
{
    Line line(withMemory(buildLoggerMemory({})));
    line.send(toBytes(makeCommandFrame('a')), 300);
    // Read at the same tick at which the key arrives, so the level cannot move on between the two.
    const int shown = line.meter.state().levelTenths;
    line.send(toBytes(makeCommandFrame('R')));
    const QByteArray& m = line.meter.loggerMemory();
    EXPECT_EQ(std::uint8_t(m[20]), 1);
    EXPECT_EQ(storedSingleTenths(m), std::vector<int>{shown});
    EXPECT_EQ(line.meter.state().storedTenths, std::vector<int>{shown});
    // 0x08 stands for A weighting, as in the data sets, and 0x10 for FAST.
    EXPECT_EQ(std::uint8_t(m[26]), 0x18) << "A weighting, FAST";
}

TEST(LoggerConversation, SetupConversation)
{
    MeterOptions o = withMemory(buildLoggerMemory(demoDataSets(2, 2, 41925.5)));
    o.firmwareVersion = 0x69;
    Line line(o);
    line.send(toBytes(makeCommandFrame('a')), 300);
    EXPECT_EQ(line.send(frame({'c'})), QByteArray()) << "the open frame has no answer";
    EXPECT_FALSE(line.meter.state().streaming);
    EXPECT_TRUE(line.meter.state().setupConversation);

    const QByteArray rtc = frame({'r', 't', 'c'});
    EXPECT_EQ(line.send(rtc), rtc);
    // The six bytes are BCD from the year to the second, 26 12 18 14 05 09, as the logged text
    // confirms.
    const QByteArray clock = frame({0x26, 0x12, 0x18, 0x14, 0x05, 0x09});
    EXPECT_EQ(line.send(clock), clock);
    EXPECT_EQ(line.meter.commandLog().back().set, "clock 18.12.2026 14:05:09");
    // The answer comes without an echo and in a wider layout, with a 00 after the year and another
    // at the end. The clock was set 200 ms earlier, so it still shows second 09.
    EXPECT_EQ(line.send(frame({'t', 'i'}), 1000), QByteArray::fromHex("2600121814050900")) << "its own clock";

    // 01:60 is kept as sent and not turned into 02:00, both in the log and in memory bytes 14 and
    // 15.
    const QByteArray interval = frame({'i', 'n', 't', 0x01, 0x60});
    EXPECT_EQ(line.send(interval), interval);
    EXPECT_EQ(line.meter.commandLog().back().set, "interval 01:60");
    EXPECT_EQ(line.meter.loggerMemory().mid(14, 2), QByteArray::fromHex("0160"));

    const QByteArray version = frame({'V'});
    EXPECT_EQ(line.send(version), version + char(0x69));

    const QByteArray stream = frame({'P', 'i'});
    const std::uint32_t sent = line.tick;
    EXPECT_EQ(line.send(stream), stream + block(line.meter.loggerMemory(), 0));
    // The 65 bytes of the block start 30 ms after the request, so the last one is due after about
    // 98 ms.
    EXPECT_NEAR(double(line.lastByteTick - sent), 30 + 65 * 1.0417, 1.5) << "the block follows the echo after a pause";
    EXPECT_EQ(line.send(frame({'Q', 'i'})), QByteArray());

    // Address 0x008F00 gets the value 0x96. In the setup conversation a write answers with the
    // byte behind the echo, unlike the plain 'w' request.
    const QByteArray test = frame({'w', 'E', 0x00, 0x8F, 0x00, 0x96});
    EXPECT_EQ(line.send(test), test + char(0x96));
    const QByteArray read = frame({'r', 'E', 0x00, 0x8F, 0x00, 0x00});
    EXPECT_EQ(line.send(read), read + char(0x96));

    EXPECT_EQ(line.send(frame({'e', 'r', 'a', 's', 'e'})), QByteArray()) << "no echo in the setup conversation";
    EXPECT_EQ(line.meter.commandLog().back().set, "erase");
    EXPECT_EQ(line.meter.loggerMemory()[10], 0);
    line.send(frame({'b', 'o', 'o', 't'}));
    EXPECT_FALSE(line.meter.state().setupConversation);
    EXPECT_EQ(line.send(version), QByteArray()) << "outside the conversation 'V' is no request";

    // The low number comes first in the frame and the high one second: 01 is Lo 1 and 0B is Hi 11.
    const QByteArray calibration = frame({'J', 0x01, 0x0B});
    line.send(calibration);
    EXPECT_EQ(line.meter.commandLog().back().set, "calibration Hi 11 Lo 1");
    EXPECT_EQ(line.meter.state().calibrationHi, 11);
}
