// The online run's journal: its layout read back as far as it is whole, and its life beside
// the run: written as readings are taken, gone once they are saved or let go, offered back
// when a crash left it.
#include "RunFixture.h"

#include "online/RunJournal.h"
#include "support/FullDisk.h"

#include <gtest/gtest.h>

#include <QFile>

#include <QTemporaryDir>

#include <memory>
#include <numeric>
#include <string>

namespace {

constexpr DateTime kStart = 45'000.25;

// Builds a journal in memory with readings one second apart and levels rising by 0.1 from 60.0. It
// may hold more readings than the count in its header, which one case below uses.
QByteArray journalOf(int count, int readings)
{
    // Each record is made from the bytes before it as well as from its own values, so records have
    // to be appended one by one and in order.
    QByteArray bytes = journalHeader(kStart, 0.5f, count);
    for (int i = 0; i < readings; ++i)
        bytes += journalRecord(bytes, i, kStart + i * kOneSecond, 60.0f + float(i) / 10);
    return bytes;
}

void runUntilReadings(RunFixture& f, int count)
{
    // The limit is 600 s of virtual time, plenty for the few readings asked for here.
    for (int ms = 0; ms < 600'000 && f.run.readingCount() < count; ++ms)
        f.clock.runFor(1);
}

// The readings held by the live graph, as a journal lists them.
std::pair<std::vector<DateTime>, std::vector<float>> taken(RunFixture& f)
{
    // During a run the series is longer than the readings taken, so only its first n points may be
    // compared with the journal.
    const int n = f.run.readingCount();
    const GraphSeries& s = f.series();
    return {std::vector<DateTime>(s.x.begin(), s.x.begin() + n), std::vector<float>(s.y.begin(), s.y.begin() + n)};
}

// It returns nothing because ASSERT needs a void function. A failure leaves only this helper, and
// the test goes on.
void writeFile(const QString& path, const QByteArray& bytes)
{
    // The file closes when it goes out of scope, so the bytes are written out before the caller
    // reads them.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

} // namespace

TEST(RunJournal, ReadBackAroundDamagedRecords)
{
    const QByteArray whole = journalOf(2000, 5);
    auto flipped = [&](int record, int bit) {
        QByteArray bytes = whole;
        const qsizetype at = 32 + record * 16 + bit / 8;
        bytes[at] = char(bytes[at] ^ (1 << (bit % 8)));
        return bytes;
    };
    QByteArray swapped = whole;
    std::swap_ranges(swapped.begin() + 32, swapped.begin() + 48, swapped.begin() + 48);
    QByteArray zeroedMiddle = journalOf(2000, 600);
    zeroedMiddle.replace(4096, 4096, QByteArray(4096, '\0'));
    QByteArray noLevel = whole;
    const float nan = std::nanf("");
    noLevel.replace(32 + 3 * 16 + 8, 4, reinterpret_cast<const char*>(&nan), 4);
    const QByteArray otherRun = journalHeader(kStart + kOneSecond, 0.5f, 2000) + whole.mid(32);
    auto upTo = [](int n) {
        std::vector<int> v(std::size_t(n), 0);
        std::iota(v.begin(), v.end(), 0);
        return v;
    };
    std::vector<int> aroundTheZeros = upTo(600);
    // Records 254 to 509 lay in the zeroed 4 KiB.
    aroundTheZeros.erase(aroundTheZeros.begin() + 254, aroundTheZeros.begin() + 510);
    struct Case {
        std::string name;
        QByteArray bytes;
        std::vector<int> back; // the readings given back, by number
        int skipped;
    };
    std::vector<Case> cases = {
        {"whole", whole, upTo(5), 0},
        {"the last record cut short by the crash", whole.chopped(5), upTo(4), 0},
        {"a zeroed tail, as after a power cut", whole + QByteArray(48, '\0'), upTo(5), 3},
        {"a zeroed block in the middle", zeroedMiddle, aroundTheZeros, 256},
        {"a level that is no number", noLevel, {0, 1, 2, 4}, 1},
        {"records out of their places", swapped, {2, 3, 4}, 2},
        {"records of another run's header", otherRun, {}, 5},
        {"no more readings than the run's count", journalOf(3, 5), upTo(3), 0},
        {"a header alone", journalOf(2000, 0), {}, 0},
    };
    // Whichever bit of a record flips, that record alone is lost.
    for (int bit = 0; bit < 128; ++bit)
        cases.push_back({"bit " + std::to_string(bit) + " of record 2", flipped(2, bit), {0, 1, 3, 4}, 1});
    for (const Case& c : cases) {
        const std::optional<JournalRun> run = readJournal(c.bytes);
        ASSERT_TRUE(run) << c.name;
        ASSERT_EQ(run->x.size(), c.back.size()) << c.name;
        ASSERT_EQ(run->y.size(), c.back.size()) << c.name;
        EXPECT_EQ(run->skipped, c.skipped) << c.name;
        for (std::size_t i = 0; i < c.back.size(); ++i) {
            EXPECT_DOUBLE_EQ(run->x[i], kStart + c.back[i] * kOneSecond) << c.name;
            EXPECT_FLOAT_EQ(run->y[i], 60.0f + float(c.back[i]) / 10) << c.name;
        }
    }
    const std::optional<JournalRun> run = readJournal(whole);
    EXPECT_DOUBLE_EQ(run->start, kStart);
    EXPECT_FLOAT_EQ(run->rate, 0.5f);
    EXPECT_EQ(run->count, 2000);
}

TEST(RunJournal, OneFlippedBitInTheLargestRunLosesOneReading)
{
    RunFixture f;
    QByteArray bytes = journalOf(99'999, 99'999);
    bytes[32 + 5 * 16 + 9] = char(bytes[32 + 5 * 16 + 9] ^ 0x10);
    writeFile(f.journal.path(), bytes);
    f.yesNo = {true};
    f.run.offerRestore();
    EXPECT_EQ(f.run.readingCount(), 99'998);
    ASSERT_EQ(f.series().points(), 99'998);
    EXPECT_DOUBLE_EQ(f.series().x[4], kStart + 4 * kOneSecond);
    EXPECT_DOUBLE_EQ(f.series().x[5], kStart + 6 * kOneSecond);
    EXPECT_EQ(f.journalNotes, QStringList {"99998 Messwerte wiederhergestellt, 1 beschädigte übersprungen"});
    EXPECT_EQ(f.messages, f.journalNotes) << "damage is told in a box too";
}

// A header that fails in any point gives no run at all, even with good records behind it.
TEST(RunJournal, NoHeaderOfThisVersionNoRun)
{
    // Overwrites as many bytes as it is given, so the length stays the same and only the content
    // is wrong.
    auto patched = [](qsizetype at, QByteArray bytes) {
        QByteArray j = journalOf(2000, 2);
        j.replace(at, bytes.size(), bytes);
        return j;
    };
    QByteArray version2 = journalOf(2000, 2);
    // The version byte follows the eight bytes that mark the file as a journal.
    version2[8] = 2;
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    // The short case has 31 bytes, one less than a header. The last four come from journalHeader
    // itself with values outside a run's limits, such as 100,000 where 99,999 is the most.
    const Case cases[] = {
        {"empty", {}},
        {"cut inside the header", journalOf(2000, 0).first(31)},
        {"another file", patched(0, "KSLMJRNX")},
        {"another version", version2},
        {"a damaged header", patched(13, "\x7F")},
        {"padding not zero", patched(30, "\x01")},
        {"a count no run has", journalHeader(kStart, 0.5f, 0)},
        {"a count above the largest", journalHeader(kStart, 0.5f, 100'000)},
        {"a rate no run has", journalHeader(kStart, 0.0f, 10)},
        {"a start that is no date", journalHeader(std::nan(""), 0.5f, 10)},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(readJournal(c.bytes)) << c.name;
}

TEST(RunJournal, EveryReadingTakenIsInTheJournalUntilTheReadingsAreSavedOrLetGo)
{
    RunFixture f;
    EXPECT_FALSE(QFile::exists(f.journal.path())) << "no run, no journal";
    f.start("0,5", " 2000");
    runUntilReadings(f, 7);
    std::optional<JournalRun> read = f.journal.read();
    ASSERT_TRUE(read);
    EXPECT_EQ(std::pair(read->x, read->y), taken(f)) << "each reading as it is taken";
    EXPECT_DOUBLE_EQ(read->start, f.live->model.look.xScale.manualMin);
    EXPECT_FLOAT_EQ(read->rate, 0.5f);
    EXPECT_EQ(read->count, 2000);

    f.run.liveGraphSaved();
    EXPECT_TRUE(QFile::exists(f.journal.path())) << "saved while the run goes on: the readings after it are not";
    f.run.StopOnlineRun();
    EXPECT_EQ(std::pair(f.journal.read()->x, f.journal.read()->y), taken(f)) << "a stop keeps it";
    f.run.liveGraphSaved();
    EXPECT_FALSE(QFile::exists(f.journal.path())) << "saved after the stop";

    // Each way the readings can be let go.
    struct Case {
        const char* name;
        void (*letGo)(RunFixture&);
    };
    const Case cases[] = {
        {"cleared", [](RunFixture& f) { f.run.liveGraphCleared(); }},
        {"live graph closed during the run", [](RunFixture& f) { f.run.liveGraphClosed(); }},
        {"program ended after its questions", [](RunFixture& f) { f.run.programEnding(); }},
    };
    for (const Case& c : cases) {
        RunFixture g;
        g.start("0,5", " 2000");
        runUntilReadings(g, 2);
        ASSERT_TRUE(QFile::exists(g.journal.path())) << c.name;
        c.letGo(g);
        EXPECT_FALSE(QFile::exists(g.journal.path())) << c.name;
    }

    // A new run starts a new journal.
    RunFixture g;
    g.start("0,5", " 2000");
    runUntilReadings(g, 3);
    g.run.StopOnlineRun();
    g.answers = {Answer::No};
    g.start("0,5", "   10");
    runUntilReadings(g, 1);
    EXPECT_EQ(g.journal.read()->count, 10);
    EXPECT_EQ(std::pair(g.journal.read()->x, g.journal.read()->y), taken(g));
}

TEST(RunJournal, LeftBehindItIsOfferedBackAsAStoppedUnsavedRun)
{
    RunFixture f;
    const QByteArray left = journalOf(2000, 5);
    writeFile(f.journal.path(), left);
    f.yesNo = {true};
    f.run.offerRestore();
    EXPECT_EQ(f.questions, QStringList {"Onlinemessung wiederherstellen?"});
    const JournalRun run = *readJournal(left);
    EXPECT_EQ(f.series().x, run.x);
    EXPECT_EQ(f.series().y, run.y);
    EXPECT_EQ(f.run.readingCount(), 5);
    EXPECT_FALSE(f.marks.runActive) << "stopped";
    EXPECT_TRUE(f.marks.unsaved.online) << "the close question protects it";
    EXPECT_TRUE(QFile::exists(f.journal.path())) << "until it is saved or let go";
    EXPECT_FLOAT_EQ(f.rate, 0.5f);
    EXPECT_EQ(f.live->rateEntry, 2);
    EXPECT_EQ(f.live->field(GraphField::StartTime), formatDateTime(kStart, f.formats));
    EXPECT_EQ(f.live->field(GraphField::DataNo), "5");
    EXPECT_EQ(f.live->field(GraphField::Max), formatLevel(60.4f, f.formats));
    EXPECT_EQ(f.live->field(GraphField::MaxTime), formatDateTime(kStart + 4 * kOneSecond, f.formats));
    EXPECT_EQ(f.live->field(GraphField::Min), formatLevel(60.0f, f.formats));
    EXPECT_EQ(f.live->field(GraphField::AvgAll), formatLevel(60.2f, f.formats));
    EXPECT_DOUBLE_EQ(f.live->model.look.xScale.manualMin, kStart);
    EXPECT_DOUBLE_EQ(f.live->model.look.xScale.manualMax, kStart + 4 * kOneSecond);
    EXPECT_EQ(f.live->thumbs, (SliderThumbs{1, 3}));
    EXPECT_TRUE(f.live->cursorsShown);

    // Starting again asks about the readings, as after any run.
    f.answers = {Answer::Cancel};
    f.run.StartOnlineRun();
    EXPECT_EQ(f.questions.size(), 2);
}

TEST(RunJournal, NotTakenBackOrNothingToTakeBackItGoes)
{
    QByteArray allDamaged = journalOf(2000, 3);
    for (int r = 0; r < 3; ++r)
        allDamaged[32 + r * 16] = char(allDamaged[32 + r * 16] ^ 1);
    struct Case {
        const char* name;
        QByteArray bytes;
        bool asked;
        bool keptAside;
    };
    const Case cases[] = {
        {"No", journalOf(2000, 5), true, false},
        {"a run killed before its first reading", journalOf(2000, 0), false, false},
        {"a run killed before its header", {}, false, false},
        {"not a journal", "garbage", false, true},
        {"every record damaged", allDamaged, false, true},
    };
    for (const Case& c : cases) {
        RunFixture f;
        writeFile(f.journal.path(), c.bytes);
        const GraphSeries before = f.series();
        f.yesNo = {false};
        f.run.offerRestore();
        EXPECT_EQ(f.questions.size(), c.asked ? 1 : 0) << c.name;
        EXPECT_FALSE(QFile::exists(f.journal.path())) << c.name;
        EXPECT_EQ(f.series(), before) << c.name;
        EXPECT_FALSE(f.marks.unsaved.online) << c.name;
        // Kept under another name, and said so; never deleted unasked.
        const QString aside = f.journal.path() + ".unusable";
        EXPECT_EQ(QFile::exists(aside), c.keptAside) << c.name;
        if (c.keptAside) {
            QFile kept(aside);
            ASSERT_TRUE(kept.open(QIODevice::ReadOnly)) << c.name;
            EXPECT_EQ(kept.readAll(), c.bytes) << c.name;
            EXPECT_EQ(f.messages, QStringList {f.journal.path() + " ist kein Journal einer Onlinemessung. Die Datei bleibt als "
                                       + aside + " erhalten."})
                << c.name;
        }
    }
}

TEST(RunJournal, OneJournalPerRunningProgram)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("online-run.journal");
    auto held = std::make_unique<RunJournal>(path);
    ASSERT_TRUE(held->begin(kStart, 0.5f, 2000));
    for (int i = 0; i < 3; ++i)
        held->append(kStart + i * kOneSecond, 60.0f + float(i) / 10, 0);
    const QByteArray written = journalOf(2000, 3);

    // A second program on the same folder: nothing to offer, and its run journals beside.
    RunFixture second({}, path, 3);
    second.yesNo = {true};
    second.run.offerRestore();
    EXPECT_TRUE(second.questions.isEmpty());
    second.start("0,5", " 2000");
    for (int ms = 0; ms < 10'000 && second.run.readingCount() < 4; ++ms)
        second.clock.runFor(1);
    EXPECT_EQ(second.journal.path(), folder.filePath("online-run-2.journal"));
    EXPECT_EQ(second.journal.read()->x.size(), 4u);
    // Letting its readings go removes its own journal only.
    second.run.liveGraphClosed();
    EXPECT_FALSE(QFile::exists(folder.filePath("online-run-2.journal")));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), written) << "the first program's journal is untouched";

    // Once the first program is gone, the next start offers its readings.
    held.reset();
    RunFixture next({}, path, 3);
    next.yesNo = {true};
    next.run.offerRestore();
    EXPECT_EQ(next.questions, QStringList {"Onlinemessung wiederherstellen?"});
    EXPECT_EQ(next.run.readingCount(), 3);
    EXPECT_EQ(next.journalNotes, QStringList {"3 Messwerte wiederhergestellt, 0 beschädigte übersprungen"});
    EXPECT_TRUE(next.messages.isEmpty()) << "nothing damaged, no box";
    // It holds that journal now: a third program leaves it alone.
    RunFixture third({}, path, 3);
    third.run.offerRestore();
    EXPECT_EQ(third.questions.size(), 0);
    EXPECT_TRUE(QFile::exists(path));
}

TEST(RunJournal, AFullDiskStopsTheJournalTheReadingsWaitAndAreWrittenOnceThereIsRoom)
{
    FullDisk disk;
    RunFixture f({}, disk.path("online-run.journal"));
    f.start("0,5", " 2000");
    ASSERT_TRUE(disk.fill());
    // On a full file system the journal's page still holds the header and 254 records; under
    // a file-size limit the next record fails.
    const int from = disk.mounted() ? 255 : f.run.readingCount() + 1;
    runUntilReadings(f, 300);
    ASSERT_EQ(f.journalNews, QStringList {QStringLiteral("stopped %1 from %2: %3").arg(f.journal.path()).arg(from).arg(disk.reason())});
    EXPECT_EQ(int(f.journal.read()->x.size()), from - 1) << "what was written stays";
    EXPECT_TRUE(f.marks.runActive) << "the run goes on";
    EXPECT_EQ(f.run.readingCount(), 300);

    disk.empty();
    runUntilReadings(f, 301);
    EXPECT_EQ(f.journalNews.last(), "resumed " + f.journal.path() + " with 301");
    EXPECT_EQ(std::pair(f.journal.read()->x, f.journal.read()->y), taken(f)) << "every reading, none twice";
    EXPECT_EQ(f.journal.read()->skipped, 0);
}
