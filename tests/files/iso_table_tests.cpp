// The standard CSV and JSON Lines exports: their bytes, and the readings they give back in
// the writer's zone and in others.
#include "files/IsoTable.h"

#include "core/TextTable.h"

#include <gtest/gtest.h>

#include <QTimeZone>

namespace {

const QTimeZone kBerlin("Europe/Berlin");
const QTimeZone kNewYork("America/New_York");
const QTimeZone kKolkata("Asia/Kolkata");
const QTimeZone kUtc = QTimeZone::utc();

DateTime at(int year, int month, int day, int h, int m, int s, int ms)
{
    return *encodeDate(year, month, day) + *encodeTime(h, m, s, ms);
}

// Winter and summer time, a data set name that needs quoting, unknown weightings.
std::vector<IsoReading> readings()
{
    return {
        {at(2027, 1, 4, 10, 0, 0, 250), 52.6f, "A", "FAST", "1"},
        {at(2027, 1, 4, 10, 0, 1, 0), 100.0f, "C", "SLOW", "Hall \"B\", south"},
        {at(2027, 7, 1, 23, 59, 59, 999), 30.1f, "", "", ""},
    };
}

std::vector<IsoReading> inZone(const IsoTableRead& read)
{
    EXPECT_EQ(read.stop, IsoStop::None) << "line " << read.line;
    return read.readings;
}

void expectSameInstants(const std::vector<IsoReading>& a, const QTimeZone& za, const std::vector<IsoReading>& b,
    const QTimeZone& zb)
{
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(epochSeconds(a[i].time, za), epochSeconds(b[i].time, zb)) << i;
        EXPECT_EQ(a[i].level, b[i].level) << i;
        EXPECT_EQ(a[i].dataSet, b[i].dataSet) << i;
    }
}

} // namespace

TEST(IsoTable, WritesTheDocumentedBytes)
{
    ASSERT_TRUE(kBerlin.isValid());
    EXPECT_EQ(isoCsvHeader() + isoCsvLines(readings(), kBerlin),
        "time,localTime,level,weighting,timeWeighting,dataSet\r\n"
        "2027-01-04T10:00:00.250+01:00,2027-01-04T10:00:00.250,52.6,A,FAST,1\r\n"
        "2027-01-04T10:00:01.000+01:00,2027-01-04T10:00:01.000,100.0,C,SLOW,\"Hall \"\"B\"\", south\"\r\n"
        "2027-07-01T23:59:59.999+02:00,2027-07-01T23:59:59.999,30.1,,,\r\n");
    EXPECT_EQ(isoJsonLines(readings(), kBerlin),
        "{\"time\":\"2027-01-04T10:00:00.250+01:00\",\"epoch\":1799053200.250,\"level\":52.6,\"weighting\":\"A\","
        "\"timeWeighting\":\"FAST\",\"dataSet\":\"1\"}\n"
        "{\"time\":\"2027-01-04T10:00:01.000+01:00\",\"epoch\":1799053201.000,\"level\":100.0,\"weighting\":\"C\","
        "\"timeWeighting\":\"SLOW\",\"dataSet\":\"Hall \\\"B\\\", south\"}\n"
        "{\"time\":\"2027-07-01T23:59:59.999+02:00\",\"epoch\":1814479199.999,\"level\":30.1,\"weighting\":null,"
        "\"timeWeighting\":null,\"dataSet\":null}\n");
    // Offsets west of UTC and of half hours; the ISO time of the command line is the same.
    EXPECT_EQ(isoTime(at(2027, 1, 4, 10, 0, 0, 5), kNewYork), "2027-01-04T10:00:00.005-05:00");
    EXPECT_EQ(isoTime(at(2027, 1, 4, 10, 0, 0, 5), kKolkata), "2027-01-04T10:00:00.005+05:30");
    EXPECT_EQ(isoTime(at(2027, 1, 4, 10, 0, 0, 5), kUtc), "2027-01-04T10:00:00.005+00:00");
    EXPECT_EQ(isoTime(at(1850, 1, 4, 10, 0, 0, 5), kBerlin), "1850-01-04T10:00:00.005+00:53:28") << "local mean time";
}

TEST(IsoTable, LeavesOutWhatNoReaderCouldTakeBack)
{
    const std::vector<IsoReading> odd{
        {at(2027, 1, 4, 10, 0, 0, 0), std::numeric_limits<float>::quiet_NaN(), "A", "", ""},
        {kEndDateTime + 1, 50.0f, "A", "", ""},
        {at(2027, 1, 4, 10, 0, 0, 0), std::numeric_limits<float>::infinity(), "A", "", ""},
        {at(2027, 1, 4, 10, 0, 1, 0), 50.0f, "A", "", "line\nbreak"},
    };
    const IsoTableRead csv = readIsoTable(isoCsvHeader() + isoCsvLines(odd, kBerlin), kBerlin, 10);
    EXPECT_EQ(inZone(csv), std::vector<IsoReading>{odd[3]});
    const IsoTableRead json = readIsoTable(isoJsonLines(odd, kBerlin), kBerlin, 10);
    EXPECT_EQ(inZone(json), std::vector<IsoReading>{odd[3]});
}

TEST(IsoTable, BothFormsReadBackToTheSameInstantsInAnyZone)
{
    // Either side of the autumn change, the hour that comes twice included.
    std::vector<IsoReading> written = readings();
    written.push_back({at(1850, 1, 4, 10, 0, 0, 5), 40.0f, "", "", ""});
    for (int minute : {0, 59})
        for (int hour : {1, 2, 3})
            written.push_back({at(2027, 10, 31, hour, minute, 30, 125), 61.4f, "A", "FAST", "autumn"});
    for (const QTimeZone& writer : {kBerlin, kNewYork, kKolkata, kUtc}) {
        SCOPED_TRACE(writer.id().toStdString());
        const QByteArray csv = isoCsvHeader() + isoCsvLines(written, writer);
        const QByteArray json = isoJsonLines(written, writer);
        // Read where written: the same local times, to the millisecond.
        for (const QByteArray& bytes : {csv, json}) {
            const std::vector<IsoReading> back = inZone(readIsoTable(bytes, writer, 100));
            ASSERT_EQ(back.size(), written.size());
            for (std::size_t i = 0; i < back.size(); ++i) {
                EXPECT_EQ(toQDateTime(back[i].time), toQDateTime(written[i].time)) << i;
                EXPECT_EQ(back[i].level, written[i].level);
                EXPECT_EQ(back[i].weighting, written[i].weighting);
                EXPECT_EQ(back[i].timeWeighting, written[i].timeWeighting);
                EXPECT_EQ(back[i].dataSet, written[i].dataSet);
            }
            // Read elsewhere: the same instants.
            expectSameInstants(back, writer, inZone(readIsoTable(bytes, kNewYork, 100)), kNewYork);
        }
    }
}

TEST(IsoTable, ReadsWhatOthersWriteAndStopsAtTheFirstBadLine)
{
    const DateTime tenUtcInBerlin = at(2027, 1, 4, 11, 0, 0, 0);
    struct Case {
        const char* name;
        QByteArray bytes;
        IsoStop stop;
        int line;
        int readings;
    };
    const std::vector<Case> cases{
        {"byte order mark, blank lines, LF ends",
            "\xEF\xBB\xBFtime,level\n2027-01-04T10:00:00Z,50\n\n2027-01-04T11:00:00+01:00,51\n\n", IsoStop::None, 5, 2},
        {"columns reordered, an extra one, a blank for the T, +0100",
            "time,note,level\n2027-01-04 10:00:00.0000+0000,x,50.25\n", IsoStop::None, 2, 1},
        {"an empty time, the epoch beside it", "time,epoch,level\n,1799056800,50\n", IsoStop::None, 2, 1},
        {"a bad time ends the reading", "time,level\n2027-01-04T10:00:00Z,50\n2027-02-30T10:00:00Z,50\n"
                                        "2027-01-04T10:00:01Z,50\n",
            IsoStop::BadLine, 3, 1},
        {"a level with a decimal comma", "time,level\n\"2027-01-04T10:00:00Z\",\"50,5\"\n", IsoStop::BadLine, 2, 0},
        {"a quote left open", "time,level,dataSet\n2027-01-04T10:00:00Z,50,\"open\n", IsoStop::BadLine, 2, 0},
        {"no level column", "time,weighting\n2027-01-04T10:00:00Z,A\n", IsoStop::NoColumns, 1, 0},
        {"more readings than a series holds", "time,level\n2027-01-04T10:00:00Z,50\n2027-01-04T10:00:01Z,50\n"
                                              "2027-01-04T10:00:02Z,50\n2027-01-04T10:00:03Z,50\n",
            IsoStop::TooMany, 4, 2},
        {"JSON: epoch alone, no texts, CR LF", "{\"epoch\":1799056800,\"level\":50}\r\n", IsoStop::None, 1, 1},
        {"JSON: a line that is no object", "{\"epoch\":1799056800,\"level\":50}\n[1]\n", IsoStop::BadLine, 2, 1},
        {"JSON: a level as text", "{\"time\":\"2027-01-04T10:00:00Z\",\"level\":\"50\"}\n", IsoStop::BadLine, 1, 0},
        {"a system-format table", "04.01.2027,10:00:00.0,50.0\r\n", IsoStop::NotStandard, 1, 0},
        {"nothing", "\r\n", IsoStop::None, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const IsoTableRead read = readIsoTable(c.bytes, kBerlin, 2);
        EXPECT_EQ(read.stop, c.stop);
        EXPECT_EQ(read.line, c.line);
        ASSERT_EQ(int(read.readings.size()), c.readings);
        if (!read.readings.empty()) {
            EXPECT_EQ(toQDateTime(read.readings[0].time), toQDateTime(tenUtcInBerlin));
        }
    }
    const IsoTableRead bad = readIsoTable("time,level\nx,1\n", kBerlin, 2);
    EXPECT_EQ(isoTableStopText(bad, "/tmp/a.csv", 2),
        GetText(u"Files.IsoBadLine").arg("/tmp/a.csv").arg(2));
    EXPECT_EQ(isoTableStopText(readIsoTable("time,level\n", kBerlin, 2), "/tmp/a.csv", 2), QString());
}
