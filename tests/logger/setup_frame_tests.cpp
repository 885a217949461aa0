// The frames of the logger setup and the calibration, and the texts made of the meter's answers.
#include "logger/LoggerCommands.h"
#include "logger/SetupFrames.h"
#include "support/TestFormats.h"

#include <gtest/gtest.h>

#include <QByteArray>

namespace {

QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

QByteArray bytes(const CommandFrame& frame)
{
    return toBytes(frame);
}


} // namespace

TEST(SetupFrames, IntervalEntry)
{
    struct Case {
        const char* minutes;
        const char* seconds;
        const char* frame; // empty: "Invalid Input"
    };
    // The entry's decimal digits go into the frame as nibbles, so 45 seconds become the byte 0x45
    // and not 0x2D. A single digit is filled up, "1" and "5" giving 01 05. 00:01 and 01:60 pass,
    // while 00:00, 00:61 and 02:00 are refused.
    const Case cases[] = {
        {"00", "00", ""},
        {"02", "00", ""},
        {"00", "61", ""},
        {"", "05", ""},
        {"1x", "05", ""},
        {"01", "60", "02696e7401600003"},
        {"00", "01", "02696e7400010003"},
        {"00", "02", "02696e7400020003"},
        {"1", "5", "02696e7401050003"},
        {"01", "45", "02696e7401450003"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.minutes) + ":" + c.seconds);
        const std::optional<IntervalBytes> interval = intervalFromFields(c.minutes, c.seconds);
        if (!*c.frame) {
            EXPECT_FALSE(interval);
            continue;
        }
        // An empty optional must not be dereferenced on the next line, hence an assertion that
        // ends the test.
        ASSERT_TRUE(interval);
        EXPECT_EQ(bytes(intervalFrame(*interval)), hex(c.frame));
    }
}

TEST(SetupFrames, ClockSetFrameAndMessage)
{
    const CommandFrame frame = clockDataFrame(QDateTime(QDate(2026, 12, 18), QTime(14, 5, 9)));
    EXPECT_EQ(bytes(frame), hex("0226121814050903"));
    // The message is made from the frame's own bytes, so it shows what was sent even if the
    // computer's clock has moved on since.
    const QString message = clockSetMessage(frame);
    EXPECT_TRUE(message.startsWith("Meter time updated successfully \n")) << message.toStdString();
    EXPECT_TRUE(message.endsWith("Today is Day 18 of Month 12 of Year 2026\nThe time is Second09 of Minute 05 of Hour 14"))
        << message.toStdString();
    // One-digit parts keep their leading zero: 2 January 2009 is 09 01 02, and midnight is hour
    // 00.
    EXPECT_EQ(bytes(clockDataFrame(QDateTime(QDate(2009, 1, 2), QTime(0, 0, 59)))), hex("0209010200005903"));
}

TEST(SetupFrames, TheFixedFrames)
{
    EXPECT_EQ(bytes(kSetupOpen), hex("0263000000000003"));
    EXPECT_EQ(bytes(kClockRequest), hex("0272746300000003"));
    EXPECT_EQ(bytes(kSetupErase), hex("0265726173650003"));
    EXPECT_EQ(bytes(kSetupBoot), hex("02626f6f74000003"));
    EXPECT_EQ(bytes(kVersionRequest), hex("0256000000000003"));
    EXPECT_EQ(bytes(kClockReadRequest), hex("0274690000000003"));
    EXPECT_EQ(bytes(kSetupStream), hex("0250690000000003"));
    EXPECT_EQ(bytes(kSetupStop), hex("0251690000000003"));
    EXPECT_EQ(bytes(kSetupResume), hex("0261000000000003"));
    // Page 0 is 0x8F and page 7 is 0xFF. The write frame carries the test value 0x96 in byte 6,
    // where the read frame has zero.
    EXPECT_EQ(bytes(memoryTestWriteFrame(memoryTestPage(0))), hex("027745008f009603"));
    EXPECT_EQ(bytes(memoryTestReadFrame(memoryTestPage(7))), hex("02724500ff000003"));
}

TEST(SetupFrames, AnswersAsTexts)
{
    // The answer is the eight request bytes and a ninth with the version in hundredths: 0x69 is
    // 105, shown as 1.05 with the locale's decimal sign.
    const QByteArray version = hex("025600000000000369");
    EXPECT_EQ(firmwareVersionText(version, kEnglish), "1.05");
    EXPECT_EQ(firmwareVersionText(version, kGerman), "1,05");

    // 18.12.2026 14:05:09 in the clock answer's BCD.
    const QByteArray clock = hex("2600121814050900");
    struct Case {
        QChar separator;
        int order;
        const char* text;
    };
    // In the answer the month and day follow a zero byte after the year, unlike in the frame that
    // sets the clock. Order 7 is none of the four known ones and comes out month first, like order
    // 2.
    for (const Case& c : {Case{u'.', 1, "18.12.26  14:05:09"}, Case{u'/', 2, "12/18/26  14:05:09"},
             Case{u'-', 3, "26-12-18  14:05:09"}, Case{u'/', 4, "26/18/12  14:05:09"},
             Case{u'-', 7, "12-18-26  14:05:09"}})
        EXPECT_EQ(meterTimeText(clock, DateFormat{c.separator, c.order}), c.text) << c.order;
}

TEST(SetupFrames, FirstBlockAndFreeMemory)
{
    QByteArray block(65, '\0');
    block[9] = 0x01;
    block[10] = 0x02;
    block[11] = 0x00;
    block[12] = 0x10;
    block[13] = 0x00;
    block[14] = 0x01;
    block[15] = 0x30;
    const MemoryHeader h = memoryHeader(block);
    // Bytes 9 and 10 hold the count with the high byte first: 0x01 * 256 + 0x02 = 258.
    EXPECT_EQ(h.dataSets, 258);
    EXPECT_EQ(h.interval, "01:30(mm:ss)");
    // The pointer takes three bytes, 11 to 13: 00 10 00 is 0x1000, or 4096.
    EXPECT_EQ(h.pointer, 4096);

    struct Case {
        int pointer;
        int free;
        bool test;
    };
    // Free memory is (64255 - pointer) / 2, rounded down: for 4096 that is 60159 / 2 = 30079. Past
    // the end it stays 0 and does not go negative. The memory test is allowed up to 0x8EFF, as its
    // first page begins at 0x8F00.
    for (const Case& c : {Case{4096, 30079, true}, Case{1023, 31616, true}, Case{0x8EFF, 13824, true},
             Case{0x8F00, 13823, false}, Case{64255, 0, false}, Case{64256, 0, false}, Case{0x01'0000, 0, false}}) {
        SCOPED_TRACE(c.pointer);
        EXPECT_EQ(memoryAvailable(c.pointer), c.free);
        EXPECT_EQ(memoryTestAllowed(c.pointer), c.test);
    }
}

TEST(SetupFrames, MemoryTestAnswers)
{
    const CommandFrame write = memoryTestWriteFrame(0x9F);
    // A good answer is the echoed write frame and then the value read back, nine bytes in all.
    const QByteArray good = bytes(write) + char(0x96);
    EXPECT_TRUE(memoryTestAnswerGood(good, write));
    EXPECT_FALSE(memoryTestAnswerGood(bytes(write) + char(0x95), write)) << "the value not kept";
    EXPECT_FALSE(memoryTestAnswerGood(bytes(memoryTestWriteFrame(0x8F)) + char(0x96), write)) << "another page";
    EXPECT_FALSE(memoryTestAnswerGood(good.first(8), write));
    // The row shows the nine answer bytes in hex and then the elapsed 12 ms as a time.
    EXPECT_EQ(memoryTestRow(good, 12),
        QStringList({"02", "77", "45", "00", "9F", "00", "96", "03", "96", "00:00:00.012"}));
}

TEST(Calibration, FieldsAndFrame)
{
    // The second argument goes first, in byte 2, and the first follows in plain binary: 11 is
    // 0x0B, not 0x11.
    EXPECT_EQ(bytes(calibrationFrame(11, 1)), hex("024a010b00000003"));
    struct Case {
        const char* text;
        std::optional<int> value;
    };
    // Whole numbers from 1 to 11 pass, with spaces around them ignored. 257 matters because cut
    // down to one byte it would be 1.
    for (const Case& c : {Case{"1", 1}, Case{"11", 11}, Case{" 5 ", 5}, Case{"0", {}}, Case{"12", {}},
             Case{"257", {}}, Case{"-1", {}}, Case{"", {}}, Case{"3a", {}}})
        EXPECT_EQ(calibrationValue(c.text), c.value) << c.text;
}
