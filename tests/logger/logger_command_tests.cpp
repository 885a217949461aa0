// The single-values read, the erase and the calibration on the main port, against the meter
// model in virtual time.
#include "ServiceFixture.h"

#include "core/TextTable.h"
#include "support/TestFormats.h"

#include <gtest/gtest.h>

namespace {

// Adds single values to a memory that already holds data sets, so a test can see both kinds. The
// seed and start time passed here must match those a test uses to work out its expected values.
QByteArray memoryWithSingleValues(int count)
{
    QByteArray memory = demoMemory(2);
    for (const StoredSingleValue& v : demoSingleValues(count, 3, 41925.5))
        storeSingleValue(memory, v);
    return memory;
}

// The letters the meter took since the tick, all of them.
QString lettersSince(const MeterModel& meter, std::uint32_t since)
{
    QString letters;
    for (const ReceivedCommand& c : meter.commandLog())
        if (std::int32_t(c.tickMs - since) >= 0)
            letters += QChar(c.letter);
    return letters;
}

// Stands in the table before a read that fails, so that a table emptied or partly filled would be
// noticed.
const std::vector<CaptureRow> kOldRows{{"88,8", "01.01.14", "10:00:00", "dBA", "FAST"}};

} // namespace

TEST(SingleValuesRead, ListsTheMetersStoredValuesAndGivesTheLinkBack)
{
    CommandFixture f(withMemory(memoryWithSingleValues(12)));
    ASSERT_TRUE(f.link.connected());
    const std::uint32_t start = f.clock.tickMs();
    f.commands.RECALL1Click();

    EXPECT_EQ(f.commandView.messages.log, QStringList({"open capture", "rows 12"}));
    const std::vector<StoredSingleValue> stored = demoSingleValues(12, 3, 41925.5);
    ASSERT_EQ(f.commandView.rows.size(), 12u);
    for (std::size_t i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        const CaptureRow& row = f.commandView.rows[i];
        EXPECT_EQ(row[0], formatLevel(stored[i].tenths / 10.0, kGerman));
        EXPECT_EQ(row[1] + ' ' + row[2], formatDateTime(stored[i].at, kGerman));
        EXPECT_EQ(row[3], stored[i].weightingA ? "dBA" : "dBC");
        EXPECT_EQ(row[4], stored[i].fast ? "FAST" : "SLOW");
    }
    const QString letters = lettersSince(f.meter, start).remove(u'a').remove(u'A');
    EXPECT_TRUE(letters.endsWith("P" + QString(16, 'y') + "QX")) << "16 blocks, the stop, the end of the read; "
                                                               << letters.toStdString();
    EXPECT_FALSE(f.commandView.busyCursor);
    f.expectLiveLinkBack();
}

TEST(SingleValuesRead, GuardsComeFirstAndKeepTheTable)
{
    {
        LinkFixture f;
        RecordingCommandView shown;
        LoggerRequest request(f.port, f.clock);
        LoggerCommands commands(f.link, request, f.mainTimer, f.busy, [&f] { f.clock.runFor(1); }, shown,
            shown.messages, kGerman);
        commands.RECALL1Click();
        EXPECT_EQ(shown.messages.log, QStringList({"open capture", "message " + GetText(u"IDS_103")}))
            << "no rows emptied: the table keeps its values";
    }
    CommandFixture f;
    ASSERT_TRUE(f.link.SendKeyCommand(Letter::Rec));
    f.clock.runFor(1000);
    ASSERT_TRUE(f.link.meterRecording());
    const std::uint32_t start = f.clock.tickMs();
    f.commands.RECALL1Click();
    EXPECT_EQ(f.commandView.messages.log,
        QStringList({"open capture",
            "message Das Kelvra SLM nimmt Messwerte auf, bitte stoppen Sie die Messung bevor Sie Daten öffnen."}));
    EXPECT_EQ(f.loggerLetters(start), "");
}

TEST(SingleValuesRead, AReadThatFailsKeepsTheOldValuesAndSaysSo)
{
    // One way for a read to break off. A stallAfterBlocks of -1 sets no stall, and 0 stalls before
    // the first block.
    struct Case {
        const char* name;
        int stallAfterBlocks;
        bool unplug;
    };
    for (const Case& c : {Case{"a meter that stops after 5 blocks", 5, false},
             Case{"a meter that answers no block", 0, false}, Case{"a meter unplugged in the middle", -1, true}}) {
        SCOPED_TRACE(c.name);
        MeterOptions options = withMemory(memoryWithSingleValues(4));
        options.loggerFaults.stallAfterBlocks = c.stallAfterBlocks;
        CommandFixture f(options);
        f.commandView.rows = kOldRows;
        f.meter.clearCommandLog();
        // RECALL1Click returns when the read is over, so the cable has to be pulled from a clock
        // callback, here once the sixth 'y' has been sent.
        const int unplug = f.clock.onTick([&f, &c] {
            if (c.unplug && f.loggerLetters().count('y') == 6)
                f.port.unplug("ttyUSB0");
        });
        f.commands.RECALL1Click();
        // The callback refers to locals of this round and is meant for the read alone.
        f.clock.remove(unplug);

        // No rows call at all, neither to empty the table nor to fill in the blocks that did
        // arrive.
        EXPECT_EQ(f.commandView.messages.lines("rows"), QStringList());
        EXPECT_EQ(f.commandView.rows, kOldRows);
        EXPECT_EQ(f.commandView.messages.lines("message"), QStringList{"message " + GetText(u"IDS_100")});
        if (!c.unplug) {
            EXPECT_EQ(f.meter.commandLog().back().letter, Letter::Acknowledge) << "the read still ends with 'X'";
            // After the last block 'y' is repeated ten times into the silence.
            EXPECT_EQ(f.loggerLetters().count('y'), c.stallAfterBlocks == 0 ? 0 : c.stallAfterBlocks - 1 + 10);
            f.expectLiveLinkBack();
        } else {
            // With the device gone no live frames can return, but the handler, the watchdog timer
            // and the cursor must still be given back.
            EXPECT_TRUE(f.port.receiveHandler() != nullptr);
            EXPECT_TRUE(f.mainTimer.isActive());
            EXPECT_FALSE(f.commandView.busyCursor);
        }
    }
}

TEST(MemoryErase, AsksThenSendsTheConfirmedErase)
{
    // One erase attempt: the answers queued for the question, whether the meter echoes, and the
    // exact messages expected. An empty queue stands for a dialog closed without an answer and
    // counts as No.
    struct Case {
        const char* name;
        bool recording;
        std::deque<bool> answers;
        bool echo;
        bool erased;
        QStringList shown;
    };
    const QString question = "question Möchten Sie sicher die Daten löschen ?";
    const Case cases[] = {
        {"No", false, {false}, true, false, {question}},
        {"closed without an answer", false, {}, true, false, {question}},
        {"Yes", false, {true}, true, true, {question}},
        {"Yes, no echo", false, {true}, false, true,
            {question, "message " + GetText(u"TfrmMain.EraseMemory1.NotConfirmed")}},
        {"while recording", true, {true}, true, false,
            {"message Das Kelvra SLM nimmt Messwerte auf, bitte stoppen Sie die Messung bevor Sie Daten löschen."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MeterOptions options = withMemory(memoryWithSingleValues(5));
        options.noEcho = !c.echo;
        CommandFixture f(options);
        if (c.recording) {
            f.link.SendKeyCommand(Letter::Rec);
            f.clock.runFor(1000);
            ASSERT_TRUE(f.link.meterRecording());
        }
        // The recording case has a Yes ready as well, so a missing question in its log shows that
        // the guard came first.
        f.commandView.messages.answers = c.answers;
        const std::uint32_t start = f.clock.tickMs();
        f.commands.EraseMemory1Click();
        EXPECT_EQ(f.commandView.messages.log, c.shown);
        const QString letters = f.loggerLetters(start);
        // An echo ends the sending after one letter; without it the letter goes out three times.
        // The memory is erased in both cases, and the message says merely that it was not
        // confirmed.
        EXPECT_EQ(letters.count('e'), c.erased ? (c.echo ? 1 : 3) : 0) << letters.toStdString();
        const QByteArray& memory = f.meter.loggerMemory();
        EXPECT_EQ(memory[20] == 0 && memory[10] == 0, c.erased) << "single values and data sets";
        EXPECT_TRUE(f.mainTimer.isActive());
    }
}

TEST(Calibration, WritesTheFrameWhileTheLiveLinkRunsAndRefusesOutOfRangeNumbers)
{
    CommandFixture f;
    int framesInDialog = 0;
    // Runs while the calibration dialog is open, so it must be set before Cali1Click.
    f.commandView.inDialog = [&] {
        EXPECT_FALSE(f.mainTimer.isActive()) << "the watchdog waits while the dialog is open";
        f.meter.clearCommandLog();
        f.commands.WriteCalibration("11", "1");
        f.commands.WriteCalibration("11", "1");
        // 257 is too large and the next input is empty: both are refused with a message and
        // nothing is sent.
        f.commands.WriteCalibration("257", "1");
        f.commands.WriteCalibration("5", "");
        // A difference of the running total, so the frames received before this second are left
        // out.
        const std::uint32_t frames = f.link.totalFrames();
        f.clock.runFor(1000);
        framesInDialog = int(f.link.totalFrames() - frames);
    };
    f.commands.Cali1Click();

    EXPECT_TRUE(f.mainTimer.isActive());
    int calibrations = 0;
    for (const ReceivedCommand& c : f.meter.commandLog())
        calibrations += c.letter == 'J';
    EXPECT_EQ(calibrations, 2) << "twice pressed, twice sent; the refused ones not at all";
    EXPECT_EQ(f.meter.state().calibrationHi, 11);
    EXPECT_EQ(f.meter.state().calibrationLo, 1);
    EXPECT_EQ(f.commandView.messages.lines("message"),
        QStringList(2, "message " + GetText(u"TfrmCali.OutOfRange")));
    EXPECT_GE(framesInDialog, 3) << "live frames are still received and acknowledged";
    const QList<QByteArray>& written = f.port.written();
    const auto frame = std::find_if(written.begin(), written.end(), [](const QByteArray& b) { return b[1] == 'J'; });
    ASSERT_NE(frame, written.end());
    // The second number goes first: 1 is sent as 01, then 11 as 0b, after the letter 'J' (4a).
    EXPECT_EQ(*frame, QByteArray::fromHex("024a010b00000003"));
}
