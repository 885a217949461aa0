// The station over virtual time: the day's journal, midnight, a restart, the days left
// behind, the free-space floor, the rate and what goes to the broker.
#include "MonitorFixture.h"

#include "monitor/DayFiles.h"
#include "monitor/MonitorStation.h"
#include "monitor/MqttMessages.h"
#include "monitor/StationTime.h"

#include "graphmodel/GraphFile.h"
#include "files/IsoTable.h"

#include "core/VirtualClock.h"
#include "support/FullDisk.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStorageInfo>
#include <QTemporaryDir>

namespace {

struct Station {
    QTemporaryDir temporary;
    QString dir;
    VirtualClock clock;
    RecordingDays days;
    RecordingLog log;
    RecordingTransport transport;
    MqttSender sender{transport, 1000};
    // The free space the station sees: the folder's own when empty.
    std::optional<qint64> free = 1LL << 40;
    qint64 floor = 1000;
    std::optional<MonitorStation> station;

    explicit Station(DateTime start, std::optional<float> limit = std::nullopt, QString folder = {})
        : dir(folder.isEmpty() ? temporary.path() : folder), clock(0, start)
    {
        open(limit);
    }
    void open(std::optional<float> limit = std::nullopt)
    {
        station.emplace(StationOptions{dir, "site", "noise", QTimeZone::systemTimeZone(), 1.0, limit, floor}, clock, days,
            log, [this] { return free ? *free : QStorageInfo(dir).bytesAvailable(); }, &sender);
        station->start();
        sender.connected();
    }
    // A frame every 250 ms, as the meter sends them, for this many seconds.
    void run(int seconds, float level = 55.0f)
    {
        for (int i = 0; i < seconds * 4; ++i) {
            clock.advance(250);
            LiveReading r;
            r.receivedAt = clock.now();
            r.level = level + float(i % 7);
            r.weightingA = true;
            station->takeReading(r);
            if (i % 4 == 3)
                station->tick();
        }
    }
    QString journal(const char* day) const { return QDir(dir).filePath(QString(day) + ".journal"); }
    bool logged(const char* prefix, const char* text) const
    {
        return std::any_of(log.lines.begin(), log.lines.end(),
            [&](const QString& l) { return l.startsWith(prefix) && l.contains(text); });
    }
    std::vector<MqttMessage> published(const QString& suffix) const
    {
        std::vector<MqttMessage> found;
        for (const MqttMessage& m : transport.sent)
            if (m.topic.endsWith(suffix))
                found.push_back(m);
        return found;
    }
};

std::optional<JournalRun> readJournalFile(const QString& path)
{
    return RunJournal(path).read();
}

} // namespace

TEST(Station, MidnightWritesTheDayWholeAndStartsTheNext)
{
    Station s(at(2027, 1, 4, 23, 58, 30));
    s.run(180);
    ASSERT_TRUE(s.days.written.contains("2027-01-04"));
    const DayReadings& first = s.days.written["2027-01-04"];
    const DayReadings& second = s.station->today();
    EXPECT_EQ(second.name, "2027-01-05");
    EXPECT_EQ(first.series.x.size() + second.series.x.size(), 180u) << "one reading a second";
    EXPECT_GE(first.series.x.size(), 89u);
    for (DateTime x : first.series.x)
        EXPECT_EQ(dayName(x), "2027-01-04");
    for (DateTime x : second.series.x)
        EXPECT_EQ(dayName(x), "2027-01-05");
    EXPECT_FALSE(QFile::exists(s.journal("2027-01-04"))) << "its files hold the day now";
    EXPECT_EQ(first.series.weightingAt(0), (Weighting{FrequencyWeighting::A, TimeWeighting::Slow}));
    EXPECT_EQ(first.series.weightings.size(), 1u);
    const std::optional<JournalRun> next = readJournalFile(s.journal("2027-01-05"));
    ASSERT_TRUE(next);
    EXPECT_EQ(next->x, second.series.x);

    // Every minute with readings went out once, with all of its readings.
    const std::vector<MqttMessage> minutes = s.published("/leq1m");
    int counted = 0;
    QStringList times;
    for (const MqttMessage& m : minutes) {
        const std::optional<MinuteRecord> r = readMinuteMessage(m.payload);
        ASSERT_TRUE(r);
        counted += r->readings;
        times << r->time.mid(11, 5);
    }
    EXPECT_EQ(times, (QStringList{"23:58", "23:59", "00:00"}));
    EXPECT_EQ(counted, 150) << "00:01 is still under way";
    EXPECT_EQ(s.published("/level").size(), 180u);
}

TEST(Station, ARestartTheSameDayGoesOnAndALaterOneWritesTheDayLeft)
{
    Station s(at(2027, 1, 4, 9, 0, 0));
    s.run(30);
    const std::vector<DateTime> before = s.station->today().series.x;
    s.station.reset(); // killed: nothing written but the journal
    EXPECT_TRUE(s.days.written.empty());
    // A record the kill cut short.
    {
        QFile journal(s.journal("2027-01-04"));
        ASSERT_TRUE(journal.open(QIODevice::Append));
        journal.write("\x01\x02\x03\x04\x05\x06\x07", 7);
    }
    s.clock.advance(60'000);
    s.open();
    EXPECT_EQ(s.station->today().series.x, before);
    EXPECT_TRUE(s.log.lines.last().contains("30 readings")) << s.log.lines.join('\n').toStdString();
    s.run(10);
    s.station->stop();
    ASSERT_TRUE(s.days.written.contains("2027-01-04"));
    const DayReadings day = s.days.written["2027-01-04"];
    ASSERT_EQ(day.series.x.size(), 40u);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), day.series.x.begin()));
    EXPECT_TRUE(std::is_sorted(day.series.x.begin(), day.series.x.end()));
    const std::optional<JournalRun> journal = readJournalFile(s.journal("2027-01-04"));
    ASSERT_TRUE(journal) << "a stop keeps the journal for a start the same day";
    EXPECT_EQ(journal->x, day.series.x);

    // Started again two days later: the 4th is written from its journal, which goes.
    s.station.reset();
    s.days.written.clear();
    s.clock.advance(2 * 86'400'000u);
    s.open();
    ASSERT_TRUE(s.days.written.contains("2027-01-04"));
    EXPECT_EQ(s.days.written["2027-01-04"].series.x, day.series.x);
    EXPECT_FALSE(QFile::exists(s.journal("2027-01-04")));
    EXPECT_EQ(s.station->today().name, "2027-01-06");
    EXPECT_TRUE(s.station->today().series.x.empty());
}

TEST(Station, BelowTheFreeSpaceFloorNothingIsWrittenAndTheReadingsAreKept)
{
    Station s(at(2027, 1, 4, 9, 0, 0));
    s.run(20);
    s.free = 999;
    s.run(20);
    EXPECT_FALSE(s.station->writing());
    ASSERT_TRUE(std::any_of(s.log.lines.begin(), s.log.lines.end(),
        [](const QString& l) { return l.startsWith("<3>") && l.contains("below the floor"); }))
        << s.log.lines.join('\n').toStdString();
    const qint64 size = QFileInfo(s.journal("2027-01-04")).size();
    s.run(10);
    EXPECT_EQ(QFileInfo(s.journal("2027-01-04")).size(), size) << "not a byte more";
    EXPECT_EQ(s.published("/level").size(), 50u) << "still published";

    // The day's files are not attempted either; the journal stays for a later start.
    s.station->stop();
    EXPECT_TRUE(s.days.written.empty());

    s.free = 1LL << 30;
    s.run(10);
    EXPECT_TRUE(s.station->writing());
    EXPECT_TRUE(s.log.lines.filter("<5>").join(' ').contains("written again")) << s.log.lines.join('\n').toStdString();
    const std::optional<JournalRun> journal = readJournalFile(s.journal("2027-01-04"));
    ASSERT_TRUE(journal);
    EXPECT_GT(journal->x.size(), 20u);
    EXPECT_LT(journal->x.size(), 60u);
    s.station->stop();
    EXPECT_EQ(s.days.written["2027-01-04"].series.x.size(), 60u) << "the day's file has every reading";
}

TEST(Station, AlarmsAndStatusGoToTheBroker)
{
    Station s(at(2027, 1, 4, 9, 0, 0), 60.0f);
    s.run(3, 50.0f);
    s.run(3, 70.0f);
    s.run(3, 40.0f);
    QStringList states;
    for (const MqttMessage& m : s.published("/alarm"))
        states << QJsonDocument::fromJson(m.payload).object()["state"].toString();
    EXPECT_EQ(states, (QStringList{"above", "below"}));

    s.station->meterStatus("/dev/ttyUSB0", "Keine Verbindung", false);
    s.station->meterStatus("/dev/ttyUSB0", "Keine Verbindung", false);
    const std::vector<MqttMessage> status = s.published("/status");
    ASSERT_EQ(status.size(), 2u) << "at the start and at the change";
    const QJsonObject last = QJsonDocument::fromJson(status.back().payload).object();
    EXPECT_EQ(last["state"].toString(), "online");
    EXPECT_EQ(last["meterConnected"].toBool(), false);
    EXPECT_EQ(last["port"].toString(), "/dev/ttyUSB0");
    EXPECT_TRUE(status.back().retain);
}

TEST(DayFiles, TheGraphFileAndTheCsvHoldEveryReadingOfTheDay)
{
    QTemporaryDir dir;
    const QTimeZone zone = QTimeZone::systemTimeZone();
    DayFiles files(dir.path(), 70.0f, zone);
    QString written;
    files.onWritten = [&](const QString& path) { written = path; };
    // Readings taken back from a journal know no weighting; then A FAST, then C SLOW.
    DayReadings day;
    day.name = "2027-01-04";
    for (int i = 0; i < 10'000; ++i) {
        day.series.x.push_back(at(2027, 1, 4, 10, 0, 0) + i / 86'400.0);
        day.series.y.push_back(40.0f + float(i % 600) / 10.0f);
    }
    day.series.setWeightingFrom(1000, {FrequencyWeighting::A, TimeWeighting::Fast});
    day.series.setWeightingFrom(9000, {FrequencyWeighting::C, TimeWeighting::Slow});
    ASSERT_EQ(files.writeDay(day), std::nullopt);
    EXPECT_EQ(written, files.graphPath("2027-01-04"));

    const GraphFileRead graph = readGraphFile(files.graphPath("2027-01-04"));
    ASSERT_TRUE(graph.chart) << graph.error.toStdString();
    EXPECT_EQ(graph.chart->series, day.series);
    EXPECT_EQ(graph.chart->limitLevel, std::optional(70.0f));

    QFile csv(files.tablePath("2027-01-04"));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const IsoTableRead table = readIsoTable(csv.readAll(), zone, 100'000);
    EXPECT_EQ(table.stop, IsoStop::None);
    ASSERT_EQ(table.readings.size(), day.series.x.size());
    struct Row {
        std::size_t i;
        const char* weighting;
        const char* timeWeighting;
    };
    for (const Row& r : {Row{0, "", ""}, Row{999, "", ""}, Row{1000, "A", "FAST"}, Row{4095, "A", "FAST"},
             Row{4096, "A", "FAST"}, Row{8999, "A", "FAST"}, Row{9000, "C", "SLOW"}, Row{9999, "C", "SLOW"}}) {
        EXPECT_NEAR(table.readings[r.i].time, day.series.x[r.i], 0.5 / 86'400'000.0) << r.i;
        EXPECT_FLOAT_EQ(table.readings[r.i].level, day.series.y[r.i]) << r.i;
        EXPECT_EQ(table.readings[r.i].weighting, r.weighting) << r.i;
        EXPECT_EQ(table.readings[r.i].timeWeighting, r.timeWeighting) << r.i;
    }
}

TEST(Station, OnARealFullDiskTheFloorStopsTheWritingFirstAndTheJournalStaysWhole)
{
    FullDisk disk;
    if (!disk.mounted())
        GTEST_SKIP() << "no tmpfs may be mounted here";
    Station s(at(2027, 1, 4, 9, 0, 0), std::nullopt, disk.path("station"));
    s.free.reset();
    s.floor = 64 * 1024;
    s.open();
    s.run(10);
    disk.fill();
    s.run(10);
    EXPECT_TRUE(s.logged("<3>", "below the floor")) << s.log.lines.join('\n').toStdString();
    EXPECT_FALSE(s.station->writing());
    disk.empty();
    s.run(10);
    EXPECT_TRUE(s.station->writing());
    EXPECT_TRUE(s.logged("<5>", "written again")) << s.log.lines.join('\n').toStdString();
    s.station->stop();
    const std::optional<JournalRun> journal = readJournalFile(s.journal("2027-01-04"));
    ASSERT_TRUE(journal);
    EXPECT_EQ(journal->skipped, 0);
    EXPECT_GE(journal->x.size(), 15u);
    EXPECT_TRUE(std::is_sorted(journal->x.begin(), journal->x.end()));
    EXPECT_EQ(s.days.written["2027-01-04"].series.x.size(), 30u) << "the day's file has every reading";
}

TEST(Station, AJournalTheDiskRefusesKeepsItsReadingsAndSaysSo)
{
    FullDisk disk;
    if (!disk.mounted())
        GTEST_SKIP() << "no tmpfs may be mounted here";
    Station s(at(2027, 1, 4, 9, 0, 0), std::nullopt, disk.path("station"));
    s.floor = 0; // no floor: the disk itself fills
    s.open();
    s.run(5);
    disk.fill();
    // More than the journal's last page holds.
    s.run(300);
    EXPECT_TRUE(s.logged("<3>", "the readings wait to be written")) << s.log.lines.join('\n').toStdString();
    disk.empty();
    s.run(5);
    EXPECT_TRUE(s.logged("<5>", "holds every reading again")) << s.log.lines.join('\n').toStdString();
    const std::optional<JournalRun> journal = readJournalFile(s.journal("2027-01-04"));
    ASSERT_TRUE(journal);
    EXPECT_EQ(journal->x, s.station->today().series.x) << "none lost while the disk was full";
}
