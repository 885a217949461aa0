// The memory download against the meter model in virtual time, at the pace of a 9600 baud line.
#include "DownloadFixture.h"
#include "support/FullDisk.h"

#include "core/FileWriting.h"

#include "core/TextTable.h"

#include <gtest/gtest.h>

namespace {

using Answer = Answer;

// The view's log line for a failed read. BadSize, NotConfirmed and Incomplete all show this one
// text, so the tests tell them apart by the letters sent or by lastResult().
const QString kReadError = "retry? " + GetText(u"IDS_100");

// The memory with no data sets and this memory pointer.
QByteArray emptyMemoryTo(std::uint32_t pointer)
{
    // Starts from a memory without data sets, so a transfer that succeeds ends in the "no data"
    // message whatever the pointer is.
    QByteArray memory = buildLoggerMemory({});
    setMemoryPointer(memory, pointer);
    return memory;
}

std::uint32_t lastTickOf(const MeterModel& meter, char letter)
{
    // Stays 0 when the letter never reached the meter. Later matches overwrite earlier ones, which
    // leaves the tick of the last.
    std::uint32_t tick = 0;
    for (const ReceivedCommand& c : meter.commandLog())
        if (c.letter == letter)
            tick = c.tickMs;
    return tick;
}

} // namespace

TEST(MemoryDownload, DownloadsDecodesShowsAndGivesTheLinkBack)
{
    DownloadFixture f;
    ASSERT_TRUE(f.link.connected());
    // A MEM key frame whose letter stays in the key command buffer: the quietening must
    // not press the key a second time.
    f.link.SendCommandUnconfirmed(Letter::Mem);
    f.clock.runFor(50);
    ASSERT_EQ(f.meter.state().storedTenths.size(), 1u);

    const std::uint32_t start = f.clock.tickMs();
    f.download.LoadData1Click();

    const QByteArray& memory = f.meter.loggerMemory();
    const int w = std::uint8_t(memory[12]) * 256 + std::uint8_t(memory[13]);
    const qsizetype total = (w + 1 + 63) / 64 * 64;
    EXPECT_EQ(f.shown.log.first(), "open Messdatenreihe");
    EXPECT_EQ(f.shown.lines("progress"), QStringList{QStringLiteral("progress %1").arg(total)});
    EXPECT_EQ(f.shown.log.mid(f.shown.log.size() - 2), QStringList({"grid 3", "show 0"}));
    EXPECT_TRUE(f.marks.unsaved.dataSet);
    EXPECT_FALSE(f.shown.preparing || f.shown.progress) << "both windows closed";
    EXPECT_EQ(f.shown.lastReceived, total + 64) << "one block more than the size, then 'Q'";

    const QString letters = f.loggerLetters(start);
    EXPECT_TRUE(letters.startsWith("rrrPy")) << letters.toStdString();
    EXPECT_TRUE(letters.endsWith("yQ")) << letters.toStdString();
    EXPECT_EQ(letters.count('y'), total / 64 + 1);
    EXPECT_EQ(f.meter.state().storedTenths.size(), 1u) << "MEM pressed once only";

    // The working file is the memory's first W + 257 bytes, as far as the transfer brought them.
    const QByteArray file = f.workingFile();
    EXPECT_EQ(file.size(), std::min<qsizetype>(w + 257, total + 64));
    EXPECT_EQ(file, memory.first(file.size()));
    EXPECT_TRUE(f.download.memoryImage().isEmpty());

    const DataSetStore& store = f.download.store();
    const std::vector<RecordedDataSet> recorded = demoDataSets(3, 7, 41925.3);
    ASSERT_EQ(store.sets.size(), 3u);
    for (std::size_t p = 0; p < 3; ++p) {
        EXPECT_EQ(store.sets[p].count, int(recorded[p].tenths.size())) << p;
        EXPECT_EQ(store.sets[p].interval, recorded[p].intervalSeconds) << p;
        EXPECT_NEAR(store.sets[p].start, recorded[p].start, 1e-8) << p;
        EXPECT_FLOAT_EQ(store.values[std::size_t(store.sets[p].firstValue)], float(recorded[p].tenths[0] * 0.1)) << p;
    }
    EXPECT_EQ(f.download.lastAddress(), w);

    // The live link is back: frame receiver, watchdog, and the meter found again by it.
    EXPECT_TRUE(f.port.receiveHandler() != nullptr);
    EXPECT_TRUE(f.mainTimer.isActive());
    EXPECT_FALSE(f.busy.receiver || f.busy.timer);
    f.clock.runFor(8000);
    EXPECT_TRUE(f.link.connected());
    const std::uint32_t frames = f.link.totalFrames();
    f.clock.runFor(1000);
    EXPECT_GE(f.link.totalFrames(), frames + 3);
}

TEST(MemoryDownload, SizeRule)
{
    struct Case {
        // Wider than the two bytes the download uses: 0x010100 is taken as 0x0100 = 256, hence 257
        // bytes, rounded up to 320.
        std::uint32_t pointer;
        bool accepted;
        qsizetype total;
    };
    // The accepted pointers run from 255, which makes exactly 4 blocks, to 64255, which makes
    // 1004. Their neighbours 254 and 64256 are refused.
    for (const Case& c : {Case{254, false, 0}, Case{255, true, 256}, Case{1024, true, 1088}, Case{64255, true, 64256},
             Case{64256, false, 0}, Case{0x01'0100, true, 320}, Case{0xFFFF, false, 0}}) {
        SCOPED_TRACE(c.pointer);
        DownloadFixture f(withMemory(emptyMemoryTo(c.pointer)));
        f.download.LoadData1Click();
        if (c.accepted) {
            EXPECT_TRUE(f.loggerLetters().startsWith("rrrP"));
            EXPECT_EQ(f.shown.lines("progress"), QStringList{QStringLiteral("progress %1").arg(c.total)});
            EXPECT_EQ(f.shown.lines("message"), QStringList{"message " + GetText(u"IDS_99")}) << "no data sets";
        } else {
            // A refused size stops the download after the three reads; no 'P' is sent, so there is
            // no stream to end.
            EXPECT_EQ(f.loggerLetters(), "rrr");
            EXPECT_EQ(f.shown.lines("retry?"), QStringList{kReadError});
        }
        // The last address is kept even when the size is refused, and without the pointer's high
        // byte.
        EXPECT_EQ(f.download.lastAddress(), int(c.pointer & 0xFFFF));
    }
}

TEST(MemoryDownload, StreamEndsWithQAfterTheExtraBlockOrAfterThreeSecondsOfSilence)
{
    {
        DownloadFixture f(withMemory(emptyMemoryTo(1024)));
        f.download.LoadData1Click();
        // 1025 bytes need 17 blocks, and the block beyond the size brings the 18th 'y' before 'Q'.
        EXPECT_EQ(f.loggerLetters(), "rrrP" + QString(18, 'y') + "Q") << "17 blocks and the 18th";
    }
    // A meter whose memory ends with the 17th block: 1 s of 'y', then 3 s of silence.
    QByteArray memory = emptyMemoryTo(1024);
    // 1088 bytes are exactly the 17 blocks of the size, so the extra block can never come.
    memory.truncate(1088);
    DownloadFixture f(withMemory(memory));
    f.download.LoadData1Click();
    // Read before anything else moves the virtual clock, since the time since the last 'y' is
    // checked below.
    const std::uint32_t returned = f.clock.tickMs();
    // Sixteen 'y' go to the blocks that another one follows. The ten after the 17th are sent 100
    // ms apart without an answer, and this way of ending sends no 'Q'.
    EXPECT_EQ(f.loggerLetters(), "rrrP" + QString(16 + 10, 'y'));
    EXPECT_EQ(f.shown.lines("message"), QStringList{"message " + GetText(u"IDS_99")}) << "the transfer was whole";
    const std::uint32_t lastY = lastTickOf(f.meter, 'y');
    EXPECT_NEAR(double(returned - lastY), 100 + 3000 + 100, 3) << "the last wait, the silence, the settling";
}

TEST(MemoryDownload, BadBlocks)
{
    struct Case {
        const char* name;
        // How often the meter model spoils the block; 0 stands for every time it is sent.
        int times;
        int rejects;
        bool whole;
    };
    for (const Case& c : {Case{"a wrong check byte once: dropped and asked again", 1, 1, true},
             Case{"twenty times: still tolerated", 20, 20, true},
             Case{"every time: the 21st error ends the stream", 0, 21, false}}) {
        SCOPED_TRACE(c.name);
        // The faults go into the options before the fixture is built, because the meter model is
        // made from them there.
        MeterOptions options = withMemory(demoMemory(3));
        options.loggerFaults.badCheckBlock = 3;
        options.loggerFaults.badCheckTimes = c.times;
        DownloadFixture f(options);
        f.download.LoadData1Click();
        const QString letters = f.loggerLetters();
        EXPECT_EQ(letters.count('n'), c.rejects);
        // Three good blocks are answered first, so the rejects follow them directly. Each 'n' asks
        // for the same block again.
        EXPECT_TRUE(letters.startsWith("rrrPyyy" + QString(c.rejects, 'n'))) << letters.toStdString();
        EXPECT_TRUE(letters.endsWith('Q'));
        EXPECT_EQ(f.shown.repaints, c.rejects);
        if (c.whole) {
            EXPECT_EQ(f.download.store().sets.size(), 3u);
            EXPECT_EQ(f.workingFile(), f.meter.loggerMemory().first(f.workingFile().size()));
        } else {
            // Twenty errors are tolerated; the 21st still gets its 'n', and then 'Q' stops the
            // stream.
            EXPECT_TRUE(letters.endsWith(QString(21, 'n') + 'Q'));
            EXPECT_EQ(f.shown.lines("retry?"), QStringList{kReadError});
            EXPECT_TRUE(f.download.store().sets.empty());
            EXPECT_TRUE(f.workingFile().isEmpty()) << "no fragment as the working file";
        }
    }
}

TEST(MemoryDownload, StalledPieceIsDroppedAfterOneAndAHalfSeconds)
{
    MeterOptions options = withMemory(demoMemory(3));
    options.loggerFaults.stallAfterBlocks = 3;
    // Twenty bytes are less than a block of 64, so the receiver has a piece that cannot be
    // completed.
    options.loggerFaults.stallPartialBytes = 20;
    DownloadFixture f(options);
    f.download.LoadData1Click();
    // The stalled piece is refused once with 'n'. As nothing more comes, the download gives up
    // without sending 'Q'.
    EXPECT_EQ(f.loggerLetters(), "rrrPyyyn");
    // The 'y' for block 3, its 100 ms wait (the piece came), then 1.5 s of a stalled piece.
    EXPECT_NEAR(double(lastTickOf(f.meter, 'n') - lastTickOf(f.meter, 'y')), 100 + 1501, 2);
    EXPECT_EQ(f.shown.lines("retry?"), QStringList{kReadError}) << "Incomplete";
}

namespace {

// A meter on a scripted line for the download: the memory pointer 0x000400 (1025 bytes),
// every request echoed; what it sends after 'P' and 'n' the test decides.
struct ScriptedDownload {
    LinkFixture f;
    ScriptedPeer peer;
    RecordingDownloadView shown;
    QTemporaryDir dir;
    LoggerRequest request{f.port, f.clock};
    MemoryDownload download{f.link, request, f.mainTimer, f.busy, [this] { f.clock.runFor(1); }, shown, shown, f.marks, dir.path()};
    std::function<void(char letter, std::uint32_t now)> afterEcho;

    ScriptedDownload()
    {
        f.connect(peer);
        peer.onReceive = [this](const QByteArray& bytes, std::uint32_t now) {
            const char letter = bytes[1];
            if (letter == 'r')
                peer.sendAt(now + 10, bytes + char(bytes[5] == 12 ? 0x04 : 0x00));
            else if (letter == 'P')
                peer.sendAt(now + 10, bytes);
            if (afterEcho)
                afterEcho(letter, now);
        };
    }
    // The logger requests the meter got, in order.
    QString loggerLetters() const
    {
        QString letters;
        for (const QChar c : peer.letters())
            if (QStringLiteral("rwPynQ").contains(c))
                letters += c;
        return letters;
    }
};

} // namespace

// A meter that answers every 'n' with a piece of a block again would hold the transfer for
// good; each stalled piece is an error, so the 21st ends the stream.
TEST(MemoryDownload, AMeterThatKeepsSendingPiecesIsStoppedAfterTwentyErrors)
{
    ScriptedDownload d;
    int pieces = 0;
    d.afterEcho = [&](char letter, std::uint32_t now) {
        // Far more pieces than errors are let through, so the stream ends by 'Q', not by silence.
        if ((letter == 'P' || letter == 'n') && pieces++ < 60)
            d.peer.sendAt(now + 40, QByteArray(20, '\x11'));
    };
    d.download.LoadData1Click();
    EXPECT_EQ(d.loggerLetters(), "rrrP" + QString(21, u'n') + "Q");
    EXPECT_EQ(d.download.lastResult(), DownloadResult::Incomplete);
    EXPECT_EQ(d.shown.lines("retry?"), QStringList{kReadError});
}

// A meter still sending when the download starts: the quietening drains the line until it
// has been silent for half a second, so the size read comes after the last byte and its
// echoes are not drowned.
TEST(MemoryDownload, QuieteningWaitsForTheLineToFallSilent)
{
    ScriptedDownload d;
    const std::uint32_t start = d.f.clock.tickMs();
    const std::uint32_t quietAt = start + 3000;
    for (std::uint32_t t = start; t < quietAt; t += 50)
        d.peer.sendAt(t, liveFrame());
    d.download.LoadData1Click();
    std::uint32_t firstRead = 0;
    for (const ScriptedPeer::Frame& frame : d.peer.received)
        if (frame.letter() == 'r' && firstRead == 0)
            firstRead = frame.tick;
    EXPECT_GE(firstRead, quietAt) << "the size read waited for the silence";
    EXPECT_LE(firstRead, quietAt + 1000) << "a pause of half a second to read the last bytes, one to find none";
    EXPECT_TRUE(d.loggerLetters().startsWith("rrrP")) << d.loggerLetters().toStdString() << ": the size was read at once";
    EXPECT_EQ(d.download.lastResult(), DownloadResult::Incomplete) << "the meter sends no block";
}

TEST(MemoryDownload, ConfirmationAndSizeReadFailures)
{
    {
        MeterOptions options = withMemory(demoMemory(3));
        options.loggerFaults.noStreamEcho = true;
        DownloadFixture f(options);
        f.download.LoadData1Click();
        EXPECT_EQ(f.loggerLetters(), "rrrPPP") << "three attempts";
        EXPECT_EQ(f.shown.lines("retry?"), QStringList{kReadError}) << "NotConfirmed";
        EXPECT_TRUE(f.shown.lines("progress").isEmpty());
    }
    // Seven bytes after an echoed 'r', where exactly one is due.
    LinkFixture f;
    ScriptedPeer peer;
    f.connect(peer);
    peer.onReceive = [&peer](const QByteArray& bytes, std::uint32_t now) {
        if (bytes[1] == 'r')
            peer.sendAt(now + 10, bytes + QByteArray(7, '\x01'));
    };
    RecordingDownloadView shown;
    QTemporaryDir dir;
    LoggerRequest request(f.port, f.clock);
    MemoryDownload download(f.link, request, f.mainTimer, f.busy, [&f] { f.clock.runFor(1); }, shown, shown, f.marks, dir.path());
    download.LoadData1Click();
    EXPECT_EQ(peer.letters().count('r'), 1) << "the first read fails, so the size does";
    EXPECT_EQ(shown.lines("retry?"), QStringList{kReadError}) << "BadSize";
}

TEST(MemoryDownload, RetryAfterADataErrorRunsAWholeNewDownload)
{
    QByteArray memory = demoMemory(3);
    ASSERT_TRUE(damageDataSet(memory, 1));
    DownloadFixture f(withMemory(memory));
    f.shown.answers = {Answer::Retry, Answer::Cancel};
    f.download.LoadData1Click();
    const QStringList asked = f.shown.lines("data error?");
    ASSERT_EQ(asked.size(), 2);
    EXPECT_TRUE(asked[0].endsWith("OK removes 2 of the 3 data sets, from data set 2 on.")) << asked[0].toStdString();
    EXPECT_EQ(f.shown.lines("preparing").size(), 2) << "quietened again";
    const QString letters = f.loggerLetters();
    EXPECT_EQ(letters.count("rrrP"), 2);
    EXPECT_EQ(letters.count('Q'), 2);
    EXPECT_TRUE(f.download.store().sets.empty());
    EXPECT_TRUE(f.shown.lines("grid").isEmpty());
    EXPECT_FALSE(f.marks.unsaved.dataSet);
    EXPECT_EQ(f.workingFile(), memory.first(f.workingFile().size())) << "a whole transfer is written";
}

TEST(MemoryDownload, RepairCutsTheMemoryBackToItsGoodDataSets)
{
    QByteArray memory = demoMemory(3);
    ASSERT_TRUE(damageDataSet(memory, 2));
    DownloadFixture f(withMemory(memory));
    f.shown.answers = {Answer::Ok};
    f.download.LoadData1Click();
    const RepairPosition repair = f.download.repairPosition();
    EXPECT_EQ(repair.goodSets, 2);
    const QByteArray after = f.meter.loggerMemory();
    EXPECT_EQ(after.mid(9, 5), QByteArray::fromHex("0002") + char(repair.pointer >> 16) + char(repair.pointer >> 8)
        + char(repair.pointer));
    EXPECT_EQ(f.shown.lines("message"),
        QStringList{"message Please power off and power on meter before recording data or loading again!"});
    EXPECT_TRUE(f.loggerLetters().endsWith("Qrrrrrwwwww")) << "the header read, then written";

    // The memory now ends with the last good data set.
    f.shown.log.clear();
    f.clock.runFor(8000);
    f.download.LoadData1Click();
    EXPECT_EQ(f.shown.lines("grid"), QStringList{"grid 2"});
}

// A repair that stops at any of its five writes leaves count and pointer in agreement, and
// says what the meter holds: the write lost on the way, or taken with its echo lost; only
// a line that takes no write after the stop leaves a header half changed, and says so.
TEST(MemoryDownload, RepairStoppedAtAnyWriteLeavesCountAndPointerInAgreement)
{
    QByteArray memory = demoMemory(3);
    ASSERT_TRUE(damageDataSet(memory, 1));
    const QByteArray before = memory.mid(9, 5);
    const int pointerBefore = std::uint8_t(before[2]) << 16 | std::uint8_t(before[3]) << 8 | std::uint8_t(before[4]);
    const QString failed = "message Fixing error failed !\n\n";
    const QString asBefore = failed + QStringLiteral("Das Gerät hält seinen Speicher wie zuvor: 3 Messreihen, Speicherzeiger %1.")
        .arg(pointerBefore);
    // The order of the writes: the pointer's three bytes, then the count's two.
    constexpr std::array kAddresses{11, 12, 13, 9, 10};
    for (int step = 0; step < 5; ++step) {
        for (const std::string fault : {"write lost", "echo lost", "no write taken from then on"}) {
            SCOPED_TRACE(fault + " at write " + std::to_string(step));
            MeterOptions options = withMemory(memory);
            if (fault == "echo lost")
                options.loggerFaults.writesEchoed = step;
            DownloadFixture f(options);
            int writes = 0;
            f.tap.drop = [&](const QByteArray& frame) {
                if (frame[1] != 'w')
                    return false;
                if (fault == "write lost")
                    return frame[5] == kAddresses[std::size_t(step)];
                return fault == "no write taken from then on" && ++writes > step;
            };
            f.shown.answers = {Answer::Ok};
            f.download.LoadData1Click();
            const RepairPosition repair = f.download.repairPosition();
            ASSERT_EQ(repair.goodSets, 1);
            const QByteArray header = f.meter.loggerMemory().mid(9, 5);
            const QStringList messages = f.shown.lines("message");
            ASSERT_EQ(messages.size(), 1) << f.shown.log.join(" | ").toStdString();
            if (fault != "no write taken from then on") {
                EXPECT_EQ(header, before) << "written back as it was";
                EXPECT_EQ(messages[0], asBefore);
                continue;
            }
            // The bytes before the stop are the repair's; the meter says which.
            QByteArray expected = before;
            const QByteArray repaired = QByteArray::fromHex("0001") + char(repair.pointer >> 16) + char(repair.pointer >> 8)
                + char(repair.pointer);
            for (int i = 0; i < step; ++i)
                expected[kAddresses[std::size_t(i)] - 9] = repaired[kAddresses[std::size_t(i)] - 9];
            EXPECT_EQ(header.toHex(), expected.toHex());
            const int count = std::uint8_t(header[0]) << 8 | std::uint8_t(header[1]);
            const int pointer = std::uint8_t(header[2]) << 16 | std::uint8_t(header[3]) << 8 | std::uint8_t(header[4]);
            EXPECT_EQ(messages[0], header == before ? asBefore
                    : failed + QStringLiteral("Der Kopf des Gerätespeichers ist halb geändert: %1 Messreihen, Speicherzeiger "
                                              "%2. Vor einer neuen Aufnahme die Daten erneut laden und erneut reparieren.")
                          .arg(count)
                          .arg(pointer));
        }
    }
}

TEST(MemoryDownload, PreviousDataSetsAndWorkingFileSurviveEveryFailure)
{
    DownloadFixture f;
    f.download.LoadData1Click();
    ASSERT_EQ(f.download.store().sets.size(), 3u);
    EXPECT_EQ(f.download.lastResult(), DownloadResult::Ok);
    const std::vector<DataSet> before = f.download.store().sets;
    const QByteArray file = f.workingFile();

    struct Case {
        const char* name;
        std::function<MeterOptions()> options;
        bool streamed;
        bool fileRewritten;
        DownloadResult result; // what the command line makes its exit status of
    };
    QByteArray damaged = demoMemory(5, 99);
    damageDataSet(damaged, 0);
    QByteArray tooMany = demoMemory(5, 99);
    tooMany[9] = char(0x0F);
    tooMany[10] = char(0xA1);
    const Case cases[] = {
        {"bad size", [] { return withMemory(emptyMemoryTo(100)); }, false, false, DownloadResult::BadSize},
        {"not confirmed", [] {
             MeterOptions o = withMemory(demoMemory(5, 99));
             o.loggerFaults.noStreamEcho = true;
             return o;
         }, false, false, DownloadResult::NotConfirmed},
        {"incomplete", [] {
             MeterOptions o = withMemory(demoMemory(5, 99));
             o.loggerFaults.stallAfterBlocks = 10;
             return o;
         }, true, false, DownloadResult::Incomplete},
        {"data error", [&] { return withMemory(damaged); }, true, true, DownloadResult::DataError},
        {"memory error", [&] { return withMemory(tooMany); }, true, true, DownloadResult::MemoryError},
        {"no data", [] { return withMemory(emptyMemoryTo(2000)); }, true, true, DownloadResult::NoData},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MeterModel other(c.options());
        f.tap.inner = &other;
        f.shown.log.clear();
        f.marks.unsaved.dataSet = false;
        f.download.LoadData1Click();
        EXPECT_EQ(!f.shown.lines("progress").isEmpty(), c.streamed);
        EXPECT_TRUE(f.shown.lines("grid").isEmpty());
        EXPECT_TRUE(f.shown.lines("show").isEmpty());
        EXPECT_EQ(f.download.store().sets, before);
        EXPECT_EQ(f.workingFile() != file, c.fileRewritten) << f.shown.log.join(" | ").toStdString();
        EXPECT_EQ(f.download.lastResult(), c.result);
        f.tap.inner = &f.meter;
        f.clock.runFor(8000);
    }
}

TEST(MemoryDownload, AWorkingFileTheDiskRefusesIsToldAndTheDataSetsAreShownAllTheSame)
{
    DownloadFixture f;
    FullDisk disk;
    disk.keep("temp/DataSetsTemp.tmp", "an earlier image");
    ASSERT_TRUE(disk.fill());
    MemoryDownload download{f.link, f.request, f.mainTimer, f.busy, [&f] { f.clock.runFor(1); }, f.shown, f.shown, f.marks, disk.path({})};
    download.LoadData1Click();
    EXPECT_EQ(download.lastResult(), DownloadResult::Ok);
    EXPECT_EQ(download.store().sets.size(), 3u);
    EXPECT_EQ(f.shown.lines("show"), QStringList{"show 0"});
    const QString path = workingFilePath(disk.path({}));
    EXPECT_EQ(f.shown.lines("error"), QStringList{"error " + cannotCreateText(path, disk.reason())});
    QFile kept(path);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "an earlier image");
}

TEST(MemoryDownload, MeterUnpluggedMidDownload)
{
    DownloadFixture f;
    f.download.LoadData1Click();
    const std::vector<DataSet> before = f.download.store().sets;
    const QByteArray file = f.workingFile();
    f.marks.unsaved.dataSet = false;
    f.clock.runFor(8000);
    ASSERT_TRUE(f.link.connected());

    f.meter.clearCommandLog();
    const int unplug = f.clock.onTick([&f] {
        if (f.loggerLetters().count('y') == 10)
            f.port.unplug("ttyUSB0");
    });
    f.download.LoadData1Click();
    f.clock.remove(unplug);

    EXPECT_EQ(f.loggerLetters().count('y'), 10);
    EXPECT_TRUE(f.shown.lines("retry?").isEmpty()) << "a port error ends the download without a question";
    EXPECT_EQ(f.shown.lines("message"),
        QStringList{"message Das Laden der Messdaten wurde unterbrochen; die angezeigten Messdatenreihen bleiben, wie "
                    "sie waren. Ursache: ttyUSB0 ist nicht vorhanden: ist das Kabel des Messgeräts eingesteckt?"})
        << "the cause named";
    EXPECT_FALSE(f.download.lastResult()) << "and with no result";
    EXPECT_FALSE(f.shown.progress);
    EXPECT_FALSE(f.marks.unsaved.dataSet);
    EXPECT_EQ(f.download.store().sets, before);
    EXPECT_EQ(f.workingFile(), file);
    EXPECT_TRUE(f.port.receiveHandler() != nullptr);
    EXPECT_TRUE(f.mainTimer.isActive());
    EXPECT_FALSE(f.busy.receiver || f.busy.timer);
    f.clock.runFor(4000);
    EXPECT_FALSE(f.link.connected()) << "the watchdog notices";
}

TEST(MemoryDownload, CancelledAtAnyStepKeepsWhatWasShownAndGivesTheLinkBack)
{
    DownloadFixture f;
    f.download.LoadData1Click();
    ASSERT_EQ(f.download.lastResult(), DownloadResult::Ok);
    const std::vector<DataSet> before = f.download.store().sets;
    const QByteArray file = f.workingFile();
    // Another meter: a download that ran on would change the store and the working file.
    MeterModel other(withMemory(demoMemory(5, 99)));
    f.tap.inner = &other;

    struct Case {
        const char* name;
        std::function<bool(const DownloadFixture&)> press;
        const char* letters; // what the meter took, with 'Q' where blocks streamed
    };
    const Case cases[] = {
        {"at once", [](const DownloadFixture&) { return true; }, ""},
        {"after the size read", [&other](const DownloadFixture&) { return other.commandLog().size() >= 3 && other.commandLog().back().letter == 'r'; }, "rrr"},
        {"mid-transfer", [](const DownloadFixture& d) { return d.shown.lastReceived >= 256; }, "rrrPyyyyQ"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        f.clock.runFor(8000);
        ASSERT_TRUE(f.link.connected());
        other.clearCommandLog();
        f.meter.clearCommandLog();
        f.shown.log.clear();
        f.shown.lastReceived = 0;
        f.marks.unsaved.dataSet = false;
        f.shown.pressed = false;
        f.shown.cancelWhen = [&] { return c.press(f); };
        f.download.LoadData1Click();
        f.shown.cancelWhen = nullptr;

        QString letters;
        for (const ReceivedCommand& r : other.commandLog())
            if (!QStringLiteral("XaAK").contains(QChar(r.letter)))
                letters += QChar(r.letter);
        EXPECT_EQ(letters, c.letters);
        EXPECT_FALSE(f.download.lastResult());
        EXPECT_TRUE(f.shown.lines("message").isEmpty() && f.shown.lines("retry?").isEmpty())
            << f.shown.log.join(" | ").toStdString();
        EXPECT_TRUE(f.shown.lines("grid").isEmpty() && f.shown.lines("show").isEmpty());
        EXPECT_FALSE(f.shown.preparing || f.shown.progress || f.marks.unsaved.dataSet);
        EXPECT_EQ(f.download.store().sets, before);
        EXPECT_EQ(f.workingFile(), file);
        EXPECT_TRUE(f.download.memoryImage().isEmpty());
        EXPECT_TRUE(f.port.receiveHandler() != nullptr);
        EXPECT_TRUE(f.mainTimer.isActive());
        EXPECT_FALSE(f.busy.receiver || f.busy.timer);
    }
    // The link takes the meter up again and the next download runs whole.
    f.clock.runFor(8000);
    EXPECT_TRUE(f.link.connected());
    f.shown.pressed = false;
    f.download.LoadData1Click();
    EXPECT_EQ(f.download.lastResult(), DownloadResult::Ok);
    EXPECT_EQ(f.download.store().sets.size(), 5u);
}

TEST(MemoryDownload, GuardsAndTheUnsavedDownload)
{
    {
        LinkFixture f;
        RecordingDownloadView shown;
        QTemporaryDir dir;
        LoggerRequest request(f.port, f.clock);
        MemoryDownload download(f.link, request, f.mainTimer, f.busy, [&f] { f.clock.runFor(1); }, shown, shown, f.marks, dir.path());
        download.LoadData1Click();
        EXPECT_EQ(shown.log, QStringList{"message " + GetText(u"IDS_96")});
    }
    {
        DownloadFixture f;
        ASSERT_TRUE(f.link.SendKeyCommand(Letter::Rec));
        f.clock.runFor(600);
        ASSERT_TRUE(f.link.meterRecording());
        f.download.LoadData1Click();
        EXPECT_EQ(f.shown.log, QStringList{"message " + GetText(u"IDS_97")});
        EXPECT_TRUE(f.loggerLetters().remove('E').isEmpty());
    }
    struct Case {
        const char* name;
        Answer answer;
        bool saveWrites;
        bool downloads;
        bool saved;
    };
    for (const Case& c : {Case{"cancel", Answer::Cancel, true, false, false}, Case{"no", Answer::No, true, true, false},
             Case{"yes, saved", Answer::Yes, true, true, true}, Case{"yes, not saved", Answer::Yes, false, false, true}}) {
        SCOPED_TRACE(c.name);
        DownloadFixture f;
        f.marks.unsaved.dataSet = true;
        f.shown.saveWrites = c.saveWrites;
        f.shown.answers = {c.answer};
        f.download.LoadData1Click();
        EXPECT_EQ(f.shown.log.first(), "save? Speichern der Messreihe ?");
        EXPECT_EQ(f.shown.lines("save").size() == 2, c.saved);
        EXPECT_EQ(!f.loggerLetters().isEmpty(), c.downloads);
        EXPECT_EQ(f.download.store().sets.size(), c.downloads ? 3u : 0u);
        EXPECT_TRUE(f.marks.unsaved.dataSet) << "a new download, or the old one still unsaved";
    }
}

TEST(MemoryDownload, ACollectionOpensAsItWasSaved)
{
    DownloadFixture saved;
    saved.download.LoadData1Click();
    ASSERT_EQ(saved.download.store().sets.size(), 3u);
    // The collection file is what the save writes: the bytes of the data sets on show.
    const QByteArray collection = saved.download.shownImage();
    ASSERT_EQ(collection, saved.workingFile());

    DownloadFixture f;
    // The return value is the error text, so nullopt means that the collection opened.
    EXPECT_EQ(f.download.OpenCollection(collection), std::nullopt);
    EXPECT_EQ(f.download.store().sets, saved.download.store().sets);
    EXPECT_EQ(f.download.store().values, saved.download.store().values);
    EXPECT_EQ(f.workingFile(), collection);
    EXPECT_EQ(f.download.shownImage(), collection);
    EXPECT_EQ(f.shown.log, QStringList({"grid 3", "show 0"}));
    EXPECT_TRUE(f.loggerLetters().isEmpty()) << "the meter is not asked";

    // W = 0x2000: the working file is the first W + 257 bytes, whatever follows them.
    QByteArray wide = demoMemory(2, 11);
    // Longer than the 0x2000 + 257 = 8449 bytes to be kept, so the end of the file has to be left
    // out.
    wide.resize(9000);
    setMemoryPointer(wide, 0x2000);
    EXPECT_EQ(f.download.OpenCollection(wide), std::nullopt);
    EXPECT_EQ(f.workingFile().size(), 8449);
    EXPECT_EQ(f.workingFile(), wide.first(8449));
    EXPECT_EQ(f.download.shownImage(), f.workingFile());
    ASSERT_EQ(f.download.store().sets.size(), 2u);

    // Files that do not open change nothing; one without data sets says nothing either.
    const std::vector<DataSet> before = f.download.store().sets;
    const QByteArray file = f.workingFile();
    QByteArray damaged = collection;
    // The bytes of the collection are otherwise intact, so the damaged data set alone is what
    // stops it from opening.
    ASSERT_TRUE(damageDataSet(damaged, 1));
    QByteArray tooMany = collection;
    tooMany[9] = char(0x0F);
    tooMany[10] = char(0xA1);
    const struct {
        const char* name;
        QByteArray image;
        // Passed back to the caller instead of being shown. A collection without data sets gives
        // nullopt like a success, and the unchanged store is the only sign of it.
        std::optional<QString> error;
    } cases[] = {
        {"no data sets", emptyMemoryTo(2000), std::nullopt},
        {"damaged", damaged, GetText(u"Files.CollectionDamaged")},
        {"no W", collection.first(13), GetText(u"Files.CollectionDamaged")},
        {"too many data sets", tooMany, QStringLiteral("Memory error!")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        f.shown.log.clear();
        EXPECT_EQ(f.download.OpenCollection(c.image), c.error);
        EXPECT_TRUE(f.shown.log.isEmpty()) << f.shown.log.join(" | ").toStdString();
        EXPECT_EQ(f.download.store().sets, before);
        EXPECT_EQ(f.workingFile(), file);
        // The image on show still belongs to the data sets in the store, so a later save writes
        // the collection opened before and not the refused one.
        EXPECT_EQ(f.download.shownImage(), file);
    }
}
