#include "cli/CliFormat.h"
#include "graphmodel/AcousticFigures.h"
#include "support/TestFormats.h"

#include <gtest/gtest.h>

#include <QJsonObject>

namespace {


// Goes through a QDateTime in local time, so expected values follow the same zone rules as the
// parsed ones on whatever machine the test runs.
DateTime at(int y, int mo, int d, int h, int mi, int s, int ms = 0)
{
    return toDateTime(QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms)));
}

} // namespace

TEST(CommandLineValues, Durations)
{
    struct Case {
        const char* text;
        std::optional<double> seconds;
    };
    // A bare number is seconds, and a suffix scales it: 1.5h is 1.5 * 3600 = 5400. In the colon
    // form the hours may pass 24 (26 * 3600 = 93600) but minutes must stay below 60. Zero,
    // negatives, exponents and a decimal comma give no value.
    const Case cases[] = {
        {"90", 90}, {"0.5", 0.5}, {"90s", 90}, {"15m", 900}, {"2h", 7200}, {"7d", 604800}, {" 1.5h ", 5400},
        {"1:00:00", 3600}, {"0:06:40", 400}, {"26:00:00", 93600},
        {"", std::nullopt}, {"0", std::nullopt}, {"-5", std::nullopt}, {"1:60:00", std::nullopt},
        {"5 min", std::nullopt}, {"1e3", std::nullopt}, {"h", std::nullopt}, {"1,5h", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parseDuration(c.text), c.seconds);
    }
}

TEST(CommandLineValues, ReadingsOfARunOfAGivenDuration)
{
    struct Case {
        double seconds, rate;
        int count;
    };
    // The rate is the seconds between readings, so 10 s at 0.5 makes 20 and 1 s at 0.3 makes 3. A
    // span shorter than one interval still gives one reading, and 1e300 s is capped at a thousand
    // million instead of overflowing the int.
    for (const Case& c : {Case{10, 0.5, 20}, Case{3600, 1, 3600}, Case{1, 0.3, 3}, Case{0.1, 10, 1},
             Case{86400 * 7, 10, 60480}, Case{1e300, 0.1, 1'000'000'000}}) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(countForDuration(c.seconds, c.rate), c.count);
    }
}

TEST(CommandLineValues, SecondsWithAPointOrTheSystemsSeparator)
{
    EXPECT_EQ(parseSeconds("0.5", kGerman), 0.5);
    // The point works under both formats. The comma is accepted here because it is the German
    // decimal separator.
    EXPECT_EQ(parseSeconds("0,5", kGerman), 0.5);
    EXPECT_EQ(parseSeconds("0.5", kEnglish), 0.5);
    EXPECT_FALSE(parseSeconds("half", kEnglish));
    EXPECT_EQ(formatRate(0.5, kGerman), "0,5");
    EXPECT_EQ(formatRate(2, kEnglish), "2");
}

TEST(CommandLineValues, PointsInTime)
{
    const int year = 2014;
    struct Case {
        const char* text;
        const SystemFormats* formats;
        std::optional<DateTime> value;
    };
    const Case cases[] = {
        {"2014-10-13T09:05:30", &kGerman, at(2014, 10, 13, 9, 5, 30)},
        {"2014-10-13T09:05:30.250", &kEnglish, at(2014, 10, 13, 9, 5, 30, 250)},
        {"2014-10-13", &kGerman, at(2014, 10, 13, 0, 0, 0)},
        {"13.10.2014 09:05:30", &kGerman, at(2014, 10, 13, 9, 5, 30)},
        {"10/13/2014 09:05:30", &kEnglish, at(2014, 10, 13, 9, 5, 30)},
        {"2014-13-40", &kGerman, std::nullopt},
        {"yesterday", &kEnglish, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<DateTime> value = parseTimeArgument(c.text, *c.formats, year);
        // Presence is compared first and fatally, so both optionals are known to hold a value when
        // they are dereferenced below.
        ASSERT_EQ(value.has_value(), c.value.has_value());
        if (value) {
            // A DateTime counts days, so half a millisecond is 0.5 / kMsPerDay; an exact
            // comparison could fail on the rounding of the fraction.
            EXPECT_NEAR(*value, *c.value, 0.5 / kMsPerDay);
        }
    }
    // An ISO time with its offset is the same instant in local time.
    const QDateTime utc(QDate(2014, 10, 13), QTime(7, 5, 30), Qt::UTC);
    EXPECT_NEAR(*parseTimeArgument("2014-10-13T07:05:30Z", kGerman, year), toDateTime(utc.toLocalTime()), 0.5 / kMsPerDay);
}

TEST(CommandLineForms, IsoTimesCarryTheOffsetAndReadBack)
{
    const DateTime x = at(2014, 10, 13, 9, 5, 30, 250);
    const QString text = isoDateTime(x);
    EXPECT_TRUE(text.startsWith("2014-10-13T09:05:30.250")) << text.toStdString();
    EXPECT_NEAR(toDateTime(QDateTime::fromString(text, Qt::ISODateWithMs).toLocalTime()), x, 0.5 / kMsPerDay);
    EXPECT_EQ(isoDateTime(kEndDateTime + 1), QString()) << "no date the program makes";
}

TEST(CommandLineForms, ReadingInTextAndJson)
{
    LiveReading r;
    r.receivedAt = at(2014, 10, 13, 9, 5, 30);
    r.level = 94.3f;
    r.weightingA = true;
    r.fastWeighting = true;
    r.recording = true;
    r.maxMinMode = true;
    r.maxMinSelect = 1;
    r.overRange = true;
    r.displayNumber = 943;
    r.batteryBars = 2;
    r.timeText = "09:05:30";
    r.dateText = "13-10-14";

    EXPECT_EQ(readingIndicators(r), "dBA FAST REC MAX OVER");
    EXPECT_EQ(readingLine(r, {kGerman, false}),
        "13.10.14 09:05:30  94,3 dBA FAST REC MAX OVER  display 94,3  battery 2  meter 09:05:30 13-10-14");
    EXPECT_TRUE(readingLine(r, {kEnglish, true}).startsWith(isoDateTime(r.receivedAt) + "  94.3 dBA"));

    const QJsonObject o = readingJson(r);
    EXPECT_EQ(o["time"].toString(), isoDateTime(r.receivedAt));
    EXPECT_DOUBLE_EQ(o["level"].toDouble(), 94.3);
    EXPECT_EQ(o["weighting"].toString(), "A");
    EXPECT_EQ(o["timeWeighting"].toString(), "FAST");
    EXPECT_EQ(o["maxMin"].toString(), "MAX");
    EXPECT_TRUE(o["recording"].toBool());
    EXPECT_TRUE(o["overRange"].toBool());
    EXPECT_TRUE(o["memoryRead"].isNull());
    // One line; the float's level and display as their one decimal, the epoch beside the time.
    const QString line = jsonLine("kslm.reading", o);
    EXPECT_FALSE(line.contains(u'\n'));
    EXPECT_TRUE(line.contains("\"level\":94.3,")) << line.toStdString();
    EXPECT_TRUE(line.contains("\"display\":94.3,")) << line.toStdString();
    EXPECT_TRUE(line.contains("\"format\":\"kslm.reading\"")) << line.toStdString();
    EXPECT_TRUE(line.contains("\"version\":1")) << line.toStdString();
    EXPECT_EQ(o["epoch"].toDouble(), double(toQDateTime(r.receivedAt).toMSecsSinceEpoch()) / 1000.0);

    r.weightingA = false;
    r.fastWeighting = false;
    r.recording = r.maxMinMode = r.overRange = false;
    r.memoryRead = true;
    r.readNumber = 7;
    r.underRange = r.memoryFull = true;
    EXPECT_EQ(readingIndicators(r), "dBC SLOW MEM#7 UNDER FULL");
    EXPECT_EQ(readingJson(r)["memoryRead"].toInt(), 7);
    EXPECT_TRUE(readingJson(r)["maxMin"].isNull());
}

TEST(CommandLineForms, EveryTimeHasItsEpochBesideItAndNumbersTheirMeaningsPrecision)
{
    QJsonObject o;
    const DateTime t = at(2014, 10, 13, 9, 5, 30, 250);
    insertTime(o, "time", t);
    insertTime(o, "start", t);
    insertTime(o, "maxTime", std::nullopt);
    insertTime(o, "end", kEndDateTime + 1);
    const double epoch = double(toQDateTime(t).toMSecsSinceEpoch()) / 1000.0;
    EXPECT_EQ(o["time"].toString(), isoDateTime(t));
    EXPECT_EQ(o["epoch"].toDouble(), epoch);
    EXPECT_EQ(o["startEpoch"].toDouble(), epoch);
    for (const char* key : {"maxTime", "maxTimeEpoch", "end", "endEpoch"})
        EXPECT_TRUE(o[key].isNull()) << key;

    struct Case {
        QJsonValue value;
        const char* written;
    };
    const Case cases[] = {
        {jsonLevel(double(52.6f)), "52.6"},
        {jsonLevel(68.82749815031143), "68.8"},
        {jsonLevel(-0.04), "0"},
        {jsonLevel(std::nullopt), "null"},
        {jsonLevel(std::numeric_limits<double>::quiet_NaN()), "null"},
        {jsonSeconds(1.9999998388811946), "2"},
        {jsonSeconds(0.2504), "0.25"},
        {jsonSeconds(1413191130.2506), "1413191130.251"},
    };
    for (const Case& c : cases) {
        const QString line = jsonLine("kslm.test", {{"v", c.value}});
        EXPECT_TRUE(line.startsWith(QStringLiteral("{\"format\":\"kslm.test\",\"v\":") + c.written + u','))
            << line.toStdString();
    }
}
