// The logger setup window's actions against the meter model: the main port handed to the
// setup window's own port on the same device and back, in virtual time.
#include "ServiceFixture.h"

#include <gtest/gtest.h>

namespace {

const QString kQuestion = "question Möchten Sie sicher die Daten löschen ?";

// A memory whose data sets reach beyond 0x8F00, where the memory test writes.
QByteArray fullMemory()
{
    // Counted at two bytes a value, as the free memory is, the first set takes 40000 bytes, more
    // than 0x8F00 = 36608. The test that needs this asserts the pointer before it relies on it.
    std::vector<RecordedDataSet> sets(2);
    sets[0].tenths.assign(20000, 600);
    sets[1].tenths.assign(10, 700);
    return buildLoggerMemory(sets);
}

} // namespace

TEST(LoggerSetup, SetsTheMeterClockToTheComputersAndGivesTheDeviceBack)
{
    SetupFixture f;
    f.meter.clearCommandLog();
    f.setup.Button1Click();

    // The conversation on the setup port, then 'a' on the main port.
    const QList<QByteArray>& onSetupPort = f.comm2.written();
    // The frames are read by index below, so a wrong number of them has to end the test here.
    ASSERT_EQ(onSetupPort.size(), 3);
    EXPECT_EQ(onSetupPort[0], toBytes(kSetupOpen));
    EXPECT_EQ(onSetupPort[1], toBytes(kClockRequest));
    // The time is taken from the frame sent, so a second that passes during the conversation
    // cannot upset the comparison. The bytes are BCD, so their hex digits read as decimal: in
    // 0226121814050903 byte 3 is "18", the day.
    const QString data = QString::fromLatin1(onSetupPort[2].toHex());
    EXPECT_EQ(f.port.written().last(), toBytes(kSetupResume));

    // 02 YY MM DD hh mm ss 03: the meter took it, and the message shows it.
    const auto part = [&data](int byte) { return data.mid(2 * byte, 2); };
    EXPECT_EQ(f.settings(),
        QStringList{QStringLiteral("clock %1.%2.20%3 %4:%5:%6").arg(part(3), part(2), part(1), part(4), part(5), part(6))});
    EXPECT_EQ(f.setupView.messages.log,
        QStringList{QStringLiteral("message Meter time updated successfully \nToday is Day %1 of Month %2 of Year 20%3\n"
                                   "The time is Second%6 of Minute %5 of Hour %4")
                        .arg(part(3), part(2), part(1), part(4), part(5), part(6))});
    // Both clocks count in days, hence the factor. The frame carries whole seconds and the
    // conversation takes time, so the two may differ by a little.
    EXPECT_LT(std::abs(f.meter.meterClock() - f.clock.now()) * kSecondsPerDay, 2.0) << "the meter keeps the new time";
    // The device can belong to one port at a time: the setup port must be closed before the main
    // port has it again.
    EXPECT_FALSE(f.comm2.isOpen());
    EXPECT_TRUE(f.port.isOpen());
    EXPECT_FALSE(f.setupView.busyCursor);
    f.expectLiveLinkBack();
}

TEST(LoggerSetup, AClockDataFrameThatIsNotEchoedIsReportedAsAFailure)
{
    SetupFixture f;
    const DateTime before = f.meter.meterClock();
    bool afterRequest = false;
    // The result is worked out before afterRequest is updated, so the clock request itself still
    // passes. Frames with 'a' pass as well, since the link is resumed with one even after a
    // failure.
    f.tap.drop = [&afterRequest](const QByteArray& bytes) {
        // The frame after the clock request never reaches the meter.
        const bool drop = afterRequest && bytes[0] == char(kStx) && bytes[1] != 'a';
        afterRequest = afterRequest || bytes == toBytes(kClockRequest);
        return drop;
    };
    f.setup.Button1Click();
    EXPECT_EQ(f.setupView.messages.log, QStringList{"message Meter time updated fail"});
    EXPECT_TRUE(f.settings().isEmpty());
    // Virtual time goes on during the failed conversation, so the meter's clock may have advanced,
    // but it must not have jumped.
    EXPECT_LT(std::abs(f.meter.meterClock() - before) * kSecondsPerDay, 20.0) << "the meter's clock ran on untouched";
    // afterRequest stays set, so the filter would go on dropping the live link's other frames.
    f.tap.drop = nullptr;
    f.expectLiveLinkBack();
}

TEST(LoggerSetup, RecordingInterval)
{
    struct Case {
        const char* minutes;
        const char* seconds;
        const char* message;
        const char* readBack; // empty: the port is not touched
    };
    // 01:60 is kept as entered and read back in the same form, not turned into 02:00, which is
    // itself refused.
    for (const Case& c : {Case{"01", "60", "Recording Interval Setup Successfully", "01:60(mm:ss)"},
             Case{"00", "01", "Recording Interval Setup Successfully", "00:01(mm:ss)"},
             Case{"00", "00", "Invalid Input", ""}, Case{"02", "00", "Invalid Input", ""}}) {
        SCOPED_TRACE(std::string(c.minutes) + ":" + c.seconds);
        SetupFixture f;
        // Refused input must leave the live link alone, so the number of writes on the main port
        // may not change.
        const qsizetype written = f.port.written().size();
        f.setup.Button2Click(c.minutes, c.seconds);
        EXPECT_EQ(f.setupView.messages.log, QStringList{QStringLiteral("message ") + c.message});
        if (!*c.readBack) {
            EXPECT_TRUE(f.comm2.written().isEmpty());
            EXPECT_EQ(f.port.written().size(), written);
            EXPECT_TRUE(f.port.isOpen());
            continue;
        }
        // Frame 0 is the open frame, so the interval is frame 1 and the boot frame comes after it.
        // value() gives an empty array for a missing frame, which fails the comparison instead of
        // reading past the end.
        const QString frame = QString::fromLatin1(f.comm2.written().value(1).toHex());
        EXPECT_EQ(frame, QStringLiteral("02696e74") + c.minutes + c.seconds + "0003");
        EXPECT_EQ(f.comm2.written().value(2), toBytes(kSetupBoot));
        EXPECT_EQ(f.settings(), QStringList{QStringLiteral("interval %1:%2").arg(c.minutes, c.seconds)});

        // The interval is read from the meter again, which shows that the meter stored it and not
        // just that the window reported success.
        f.setup.Button4Click();
        EXPECT_EQ(f.setupView.fields[SetupField::RecordingInterval], c.readBack);
    }
}

TEST(LoggerSetup, EraseAsksFirstAndSaysFailUnlessTheConversationRan)
{
    struct Case {
        const char* name;
        std::deque<bool> answers;
        bool unplug;
        QStringList shown;
        bool erased;
    };
    // The second and third cases answer Yes alike. They differ only in whether the device is still
    // there after the first frame, which decides the message and the state of the memory.
    for (const Case& c : {Case{"No", {false}, false, {kQuestion}, false},
             Case{"Yes", {true}, false, {kQuestion, "message Memory erased successfully"}, true},
             Case{"Yes, unplugged after the open frame", {true}, true, {kQuestion, "message Memory erased fail"}, false}}) {
        SCOPED_TRACE(c.name);
        SetupFixture f;
        f.setupView.messages.answers = c.answers;
        const qsizetype written = f.port.written().size();
        // One frame written on the setup port means that the open frame is out and the erase frame
        // is not. Unplugging at that tick breaks the conversation before the memory can be
        // touched.
        const int unplug = f.clock.onTick([&f, &c] {
            if (c.unplug && f.comm2.written().size() == 1)
                f.port.unplug("ttyUSB0");
        });
        f.setup.Button3Click();
        f.clock.remove(unplug);
        EXPECT_EQ(f.setupView.messages.log, c.shown);
        // Address 10 is the low byte of the data set count, which is 0 after an erase and still
        // holds the old count otherwise.
        EXPECT_EQ(f.meter.loggerMemory()[10] == 0, c.erased);
        if (c.answers.front()) {
            // After a Yes the main timer must run again even if the device is gone, as its ticks
            // are what try to open the port again.
            EXPECT_TRUE(f.mainTimer.isActive());
            EXPECT_FALSE(f.comm2.isOpen());
        } else {
            EXPECT_TRUE(f.comm2.written().isEmpty());
            EXPECT_EQ(f.port.written().size(), written) << "nothing sent";
        }
    }
}

TEST(LoggerSetup, ReadsTheLoggerInformationAndTestsAnEmptyEnoughMemory)
{
    MeterOptions options = withMemory(demoMemory(3));
    options.firmwareVersion = 0x69;
    SetupFixture f(options);
    const QByteArray& memory = f.meter.loggerMemory();
    // The pointer is three bytes, high byte first. Without the casts a byte such as 0x8F could be
    // negative as a char and spoil the bits above it.
    const int pointer = std::uint8_t(memory[11]) << 16 | std::uint8_t(memory[12]) << 8 | std::uint8_t(memory[13]);
    // The memory test writes from 0x8F00 on and is skipped if data reaches that far, so the "OK"
    // expected below depends on this.
    ASSERT_LT(pointer, 0x8F00);
    // An old text in the field shows that the read replaces it.
    f.setupView.fields[SetupField::DataSets] = "old";
    f.setup.Button4Click();

    const QDateTime meterTime = toQDateTime(f.meter.meterClock());
    auto& fields = f.setupView.fields;
    EXPECT_EQ(fields[SetupField::FirmwareVersion], "1.05");
    // The seconds have moved on since the read, so only the date and the two spaces after it are
    // compared: 8 + 2 = 10 characters.
    EXPECT_EQ(fields[SetupField::MeterTime].left(10), meterTime.toString("dd.MM.yy") + "  ");
    EXPECT_EQ(fields[SetupField::DataSets], "3");
    EXPECT_EQ(fields[SetupField::RecordingInterval], "00:01(mm:ss)");
    EXPECT_EQ(fields[SetupField::MemoryAvailable], QString::number((64255 - pointer) / 2));
    EXPECT_EQ(fields[SetupField::MemoryTest], "OK");
    ASSERT_EQ(f.setupView.gridRows.size(), 8);
    // One row for each page, 0 to 7, and the last is page 0xFF. The tenth column is the elapsed
    // time, which is left out here.
    EXPECT_EQ(f.setupView.gridRows[7].mid(0, 9), QStringList({"02", "77", "45", "00", "FF", "00", "96", "03", "96"}));
    EXPECT_TRUE(f.setupView.messages.log.isEmpty()) << "the read ends without a message";
    f.expectLiveLinkBack();
}

TEST(LoggerSetup, TheMemoryTestNeverOverwritesRecordedData)
{
    SetupFixture f(withMemory(fullMemory()));
    const QByteArray before = f.meter.loggerMemory();
    // The pointer's two lower bytes are enough here, since 0x8F00 fits into 16 bits. A smaller
    // pointer would let the memory test run and make this test pointless.
    ASSERT_GE(std::uint8_t(before[12]) * 256 + std::uint8_t(before[13]), 0x8F00);
    f.setup.Button4Click();
    EXPECT_EQ(f.meter.loggerMemory(), before) << "byte-identical";
    EXPECT_TRUE(f.setupView.fields[SetupField::MemoryTest].startsWith("Skipped"));
    EXPECT_EQ(f.setupView.fields[SetupField::DataSets], "2");
    EXPECT_TRUE(f.setupView.gridRows.isEmpty());
    // The second byte of a frame is its command, and 'w' (0x77) begins the frame that writes a
    // test value. Unchanged memory alone would not show that no such frame was sent.
    for (const QByteArray& frame : f.comm2.written())
        EXPECT_NE(frame[1], 'w');
}

TEST(LoggerSetup, CombinedActionSetsEraseAndReadsWithItsSteps)
{
    SetupFixture f;
    f.setupView.messages.answers = {true};
    f.meter.clearCommandLog();
    f.setup.Button5Click("00", "05");

    EXPECT_EQ(f.setupView.messages.log, QStringList{kQuestion}) << "no failure";
    // The steps follow the order of the work: clock, interval, erase, memory test. The memory test
    // comes after the erase, when recorded data can no longer stand in its way.
    EXPECT_EQ(f.setupView.steps,
        QStringList({"開始設定電表時間", "設定記錄間隔", "清除記憶體", "開始測試記憶體", "Preparing to load ....."}));
    EXPECT_FALSE(f.setupView.stepShown);
    const QStringList set = f.settings();
    // The meter must have taken three settings in this order, and the entries are read by index
    // below.
    ASSERT_EQ(set.size(), 3);
    EXPECT_TRUE(set[0].startsWith("clock "));
    EXPECT_EQ(set[1], "interval 00:05");
    EXPECT_EQ(set[2], "erase");
    EXPECT_EQ(f.setupView.fields[SetupField::DataSets], "0");
    EXPECT_EQ(f.setupView.fields[SetupField::RecordingInterval], "00:05(mm:ss)");
    EXPECT_EQ(f.setupView.fields[SetupField::MemoryTest], "OK");
    EXPECT_EQ(f.comm2.written().last(), toBytes(kSetupBoot));
    f.expectLiveLinkBack();

    // No answer is prepared for this window, and its question then counts as a No: it is asked,
    // but nothing is sent.
    SetupFixture refused;
    refused.setup.Button5Click("00", "05");
    EXPECT_EQ(refused.setupView.messages.log, QStringList{kQuestion});
    EXPECT_TRUE(refused.comm2.written().isEmpty());
    // The log still holds the earlier question, so only its last entry is compared.
    refused.setup.Button5Click("02", "00");
    EXPECT_EQ(refused.setupView.messages.log.last(), "message Invalid Input");
}
