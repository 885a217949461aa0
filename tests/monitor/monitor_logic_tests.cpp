// The station's pure parts: days and minutes, 1-minute levels, the limit, the broker's
// address and topics, the queue through an outage, the collector's table, the configuration.
#include "MonitorFixture.h"

#include "monitor/Collector.h"
#include "monitor/MinuteLevels.h"
#include "monitor/MonitorConfig.h"
#include "monitor/MqttMessages.h"
#include "monitor/StationTime.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <cmath>

namespace {

const QTimeZone kZone = QTimeZone::systemTimeZone();

QJsonObject json(const QByteArray& payload)
{
    return QJsonDocument::fromJson(payload).object();
}

} // namespace

TEST(StationTime, DaysAndMinutesFollowTheLocalClock)
{
    struct Case {
        DateTime x;
        const char* day;
        DateTime minuteStart;
    };
    const Case cases[] = {
        {at(2027, 1, 4, 0, 0, 0), "2027-01-04", at(2027, 1, 4, 0, 0, 0)},
        {at(2027, 1, 4, 23, 59, 59, 999), "2027-01-04", at(2027, 1, 4, 23, 59, 0)},
        {at(2027, 1, 5, 0, 0, 0, 1), "2027-01-05", at(2027, 1, 5, 0, 0, 0)},
        {at(2027, 1, 4, 12, 30, 59, 500), "2027-01-04", at(2027, 1, 4, 12, 30, 0)},
        {at(2028, 2, 29, 8, 1, 0), "2028-02-29", at(2028, 2, 29, 8, 1, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.day);
        EXPECT_EQ(dayName(c.x), QString(c.day));
        EXPECT_NEAR(minuteStart(minuteIndex(c.x)), c.minuteStart, 1e-9);
        EXPECT_EQ(dayIndex(c.x), dayIndex(c.minuteStart));
    }
    EXPECT_EQ(minuteIndex(at(2027, 1, 4, 10, 0, 59, 999)) + 1, minuteIndex(at(2027, 1, 4, 10, 1, 0)));
}

TEST(MinuteLevels, EachClockMinuteGivesItsLeqAndMaximum)
{
    MinuteAccumulator minutes;
    EXPECT_FALSE(minutes.add(at(2027, 1, 4, 10, 0, 10), 60.0f, true));
    EXPECT_FALSE(minutes.add(at(2027, 1, 4, 10, 0, 59, 900), 70.0f, true));
    const std::optional<MinuteLevel> first = minutes.add(at(2027, 1, 4, 10, 1, 0, 100), 50.0f, true);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->minute, minuteIndex(at(2027, 1, 4, 10, 0, 0)));
    EXPECT_NEAR(first->leq, 10.0 * std::log10((1e6 + 1e7) / 2.0), 1e-4);
    EXPECT_DOUBLE_EQ(first->lmax, 70.0);
    EXPECT_EQ(first->readings, 2);
    EXPECT_EQ(first->weightingA, std::optional(true));

    // The meter went quiet: the minute closes a second after its end, once.
    EXPECT_FALSE(minutes.closeIfOver(at(2027, 1, 4, 10, 2, 0, 500)));
    minutes.add(at(2027, 1, 4, 10, 1, 30), 50.0f, false);
    const std::optional<MinuteLevel> quiet = minutes.closeIfOver(at(2027, 1, 4, 10, 2, 1, 500));
    ASSERT_TRUE(quiet);
    EXPECT_NEAR(quiet->leq, 50.0, 1e-4);
    EXPECT_EQ(quiet->readings, 2);
    EXPECT_FALSE(quiet->weightingA) << "A and C in one minute";
    EXPECT_FALSE(minutes.closeIfOver(at(2027, 1, 4, 10, 5, 0)));
    EXPECT_FALSE(minutes.close());

    // Minutes without readings in between are no minutes at all: the next one is 10:07.
    minutes.add(at(2027, 1, 4, 10, 7, 0), 40.0f, false);
    const std::optional<MinuteLevel> later = minutes.close();
    ASSERT_TRUE(later);
    EXPECT_EQ(later->minute, minuteIndex(at(2027, 1, 4, 10, 7, 0)));
    EXPECT_EQ(later->weightingA, std::optional(false));
}

TEST(LimitWatch, RaisesOnCrossingUpAndEndsOnCrossingDown)
{
    LimitWatch watch(70.0f);
    const float levels[] = {65, 70, 70.1f, 75, 80, 70, 69, 71, 60};
    const std::optional<bool> expected[] = {{}, {}, true, {}, {}, false, {}, true, false};
    for (std::size_t i = 0; i < std::size(levels); ++i)
        EXPECT_EQ(watch.take(levels[i]), expected[i]) << "reading " << i << ": " << levels[i];
}

TEST(MqttMessages, AddressesAreReadAndCredentialsRefused)
{
    struct Case {
        const char* text;
        std::optional<MqttAddress> address;
    };
    const Case cases[] = {
        {"mqtt://127.0.0.1:1884/noise", MqttAddress{false, "127.0.0.1", 1884, "noise"}},
        {"mqtt://broker.example/city/noise/", MqttAddress{false, "broker.example", 1883, "city/noise"}},
        {"mqtts://broker.example/noise", MqttAddress{true, "broker.example", 8883, "noise"}},
        {"mqtt://user:secret@broker.example/noise", std::nullopt},
        {"mqtt://user@broker.example/noise", std::nullopt},
        {"mqtt://broker.example", std::nullopt},
        {"mqtt://broker.example/noise/#", std::nullopt},
        {"mqtt://broker.example/+/noise", std::nullopt},
        {"http://broker.example/noise", std::nullopt},
        {"broker.example:1883/noise", std::nullopt},
    };
    for (const Case& c : cases) {
        const MqttAddressRead read = parseMqttAddress(c.text);
        EXPECT_EQ(read.address, c.address) << c.text;
        EXPECT_EQ(read.error.isEmpty(), bool(c.address)) << c.text;
        EXPECT_FALSE(read.error.contains("secret")) << c.text;
    }
}

TEST(MqttMessages, TopicsAndBodies)
{
    const DateTime t = at(2027, 1, 4, 10, 15, 30, 250);
    const MqttMessage level = levelMessage("noise", "site-1", kZone, t, 52.349998f, true);
    EXPECT_EQ(level.topic, "noise/site-1/level");
    EXPECT_EQ(level.qos, 0);
    EXPECT_FALSE(level.retain);
    const QJsonObject body = json(level.payload);
    EXPECT_EQ(body["level"].toDouble(), 52.3);
    EXPECT_EQ(body["weighting"].toString(), "A");
    const QDateTime time = QDateTime::fromString(body["time"].toString(), Qt::ISODateWithMs);
    ASSERT_TRUE(time.isValid()) << body["time"].toString().toStdString();
    EXPECT_EQ(time.toMSecsSinceEpoch(), toQDateTime(t).toMSecsSinceEpoch());
    EXPECT_DOUBLE_EQ(body["epoch"].toDouble(), double(toQDateTime(t).toMSecsSinceEpoch()) / 1000.0);

    MinuteLevel minute{minuteIndex(t), 55.55, 61.0, 60, std::nullopt};
    const MqttMessage m = minuteMessage("noise", "site-1", kZone, minute);
    EXPECT_EQ(m.topic, "noise/site-1/leq1m");
    EXPECT_EQ(m.qos, 1);
    const std::optional<MinuteRecord> back = readMinuteMessage(m.payload);
    ASSERT_TRUE(back) << m.payload.constData();
    EXPECT_DOUBLE_EQ(back->leq, 55.6);
    EXPECT_EQ(back->weighting, "mixed");
    EXPECT_EQ(minuteDay(*back), "2027-01-04");

    const MqttMessage alarm = alarmMessage("noise", "site-1", kZone, t, 71.0f, 70.0f, true);
    EXPECT_EQ(alarm.topic, "noise/site-1/alarm");
    EXPECT_EQ(json(alarm.payload)["state"].toString(), "above");
    const MqttMessage online = onlineMessage("noise", "site-1", kZone, t, "/dev/ttyUSB0", "On Connection", true, 3);
    const MqttMessage offline = offlineMessage("noise", "site-1");
    EXPECT_EQ(online.topic, offline.topic);
    EXPECT_TRUE(online.retain && offline.retain);
    EXPECT_EQ(json(online.payload)["dropped"].toInt(), 3);
    EXPECT_EQ(json(offline.payload)["state"].toString(), "offline");
}

TEST(MqttMessages, ACollectorTakesOnlyStationsMinutes)
{
    struct Case {
        const char* topic;
        std::optional<QString> station;
    };
    const Case cases[] = {
        {"noise/site-1/leq1m", QString("site-1")},
        {"noise/a.b_c/leq1m", QString("a.b_c")},
        {"noise/../leq1m", std::nullopt},
        {"noise/.hidden/leq1m", std::nullopt},
        {"noise/a/b/leq1m", std::nullopt},
        {"noise//leq1m", std::nullopt},
        {"noise/site-1/level", std::nullopt},
        {"other/site-1/leq1m", std::nullopt},
        {"noisex/site-1/leq1m", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(stationOfMinuteTopic("noise", c.topic), c.station) << c.topic;

    const QByteArray good = R"({"time":"2027-01-04T10:15:00.000+01:00","epoch":1799054100,"leq":55.1,"lmax":60,"readings":60,"weighting":"A"})";
    EXPECT_TRUE(readMinuteMessage(good));
    for (const QByteArray& bad : {QByteArray("not json"), QByteArray(R"({"time":"2027-01-04T10:15:00.000+01:00"})"),
             QByteArray(good).replace("1799054100", "1799054160"), QByteArray(good).replace("55.1", "1e9"),
             QByteArray(good).replace("\"A\"", "\"Z\""), QByteArray(good).replace("60,\"w", "0,\"w"),
             QByteArray(5000, '{')})
        EXPECT_FALSE(readMinuteMessage(bad)) << bad.left(120).constData();
}

TEST(MqttSender, QueuesThroughAnOutageAndDropsTheOldestWhenFull)
{
    RecordingTransport transport;
    MqttSender sender(transport, 3);
    auto minute = [](int n) { return MqttMessage{"noise/s/leq1m", QByteArray::number(n), 1, false}; };

    sender.publish({"noise/s/level", "0", 0, false});
    sender.publish(minute(1));
    EXPECT_TRUE(transport.sent.empty()) << "nothing goes out before the connection";
    sender.connected();
    ASSERT_EQ(transport.sent.size(), 1u) << "a reading of the past is not worth sending";
    EXPECT_EQ(transport.sent[0].payload, "1");
    sender.acknowledged(transport.ids[0]);
    EXPECT_EQ(sender.waiting(), 0u);

    sender.publish(minute(2));
    sender.disconnected(); // 2 is not acknowledged: it goes again
    for (int n = 3; n <= 5; ++n)
        sender.publish(minute(n));
    sender.publish({"noise/s/level", "x", 0, false});
    EXPECT_EQ(sender.waiting(), 3u);
    EXPECT_EQ(sender.dropped(), 1u);
    transport.sent.clear();
    transport.ids.clear();
    sender.connected();
    QList<QByteArray> sent;
    for (const MqttMessage& m : transport.sent)
        sent << m.payload;
    EXPECT_EQ(sent, (QList<QByteArray>{"3", "4", "5"}));
    for (int id : transport.ids)
        sender.acknowledged(id);
    EXPECT_EQ(sender.waiting(), 0u);
    sender.acknowledged(12345); // an acknowledgement from an earlier connection
    EXPECT_EQ(sender.waiting(), 0u);
}

TEST(MqttSender, HandsOverAWindowAtATime)
{
    RecordingTransport transport;
    MqttSender sender(transport, 1000);
    for (int n = 0; n < 100; ++n)
        sender.publish({"t", QByteArray::number(n), 1, false});
    sender.connected();
    EXPECT_EQ(transport.sent.size(), MqttSender::kWindow);
    sender.acknowledged(transport.ids[5]);
    EXPECT_EQ(transport.sent.size(), MqttSender::kWindow + 1);
    EXPECT_EQ(transport.sent.back().payload, QByteArray::number(int(MqttSender::kWindow)));
    // A transport that takes nothing keeps everything waiting.
    transport.refuse = true;
    sender.disconnected();
    sender.connected();
    EXPECT_EQ(sender.waiting(), 99u);
}

TEST(Collector, WritesEachStationsDayOnceAMinuteWhateverTheOrder)
{
    QTemporaryDir dir;
    RecordingLog log;
    CollectorFiles files(dir.path(), log);
    auto message = [](int hour, int minute, double leq) {
        return minuteMessage("noise", "s", kZone, MinuteLevel{minuteIndex(at(2027, 1, 4, hour, minute, 0)), leq, leq + 5, 60, true}).payload;
    };
    files.take("noise", "noise/s/leq1m", message(10, 2, 52));
    files.take("noise", "noise/s/leq1m", message(10, 0, 50));
    files.take("noise", "noise/s/leq1m", message(10, 2, 52)); // sent again after an outage
    files.take("noise", "noise/t/leq1m", message(23, 59, 40));
    files.take("noise", "noise/../leq1m", message(10, 3, 53));
    files.take("noise", "noise/s/leq1m", "garbage");

    QFile s(QDir(dir.path()).filePath("s/2027-01-04.csv"));
    ASSERT_TRUE(s.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = s.readAll().split('\n');
    ASSERT_EQ(lines.size(), 4) << "header, 10:00, 10:02 and the last line end";
    EXPECT_EQ(lines[0], "time,epoch,leq,lmax,readings,weighting");
    EXPECT_TRUE(lines[1].contains("T10:00:00.000") && lines[1].contains(",50.0,55.0,60,A")) << lines[1].constData();
    EXPECT_TRUE(lines[2].contains("T10:02:00.000") && lines[2].contains(",52.0,57.0,60,A")) << lines[2].constData();
    EXPECT_TRUE(QFile::exists(QDir(dir.path()).filePath("t/2027-01-04.csv")));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), (QStringList{"s", "t"}));
    EXPECT_EQ(log.lines.size(), 1) << log.lines.join('\n').toStdString();

    // A collector started again goes on with the day's file.
    CollectorFiles again(dir.path(), log);
    again.take("noise", "noise/s/leq1m", message(10, 1, 51));
    QFile rewritten(s.fileName());
    ASSERT_TRUE(rewritten.open(QIODevice::ReadOnly));
    const MinuteTable table = readMinuteTable(rewritten.readAll());
    ASSERT_EQ(table.size(), 3u);
    EXPECT_EQ(minuteTableText(table), [&] {
        MinuteTable expected;
        for (auto [minute, leq] : {std::pair{0, 50.0}, {1, 51.0}, {2, 52.0}}) {
            const MinuteRecord r = *readMinuteMessage(message(10, minute, leq));
            expected[std::llround(r.epoch * 1000)] = r;
        }
        return minuteTableText(expected);
    }());
}

TEST(MonitorConfig, TheCommandLineWinsAndSecretsComeFromTheFileOnly)
{
    const QSettings::SettingsMap file{{"port", "/dev/serial/by-id/x"}, {"out", "/var/lib/kslm/a"}, {"station", "a"},
        {"rate", "2"}, {"limit", "70"}, {"min-free-mb", "50"}, {"mqtt", "mqtt://h/noise"}, {"mqtt-user", "a"},
        {"mqtt-password", " p w "}, {"queue", "500"}};
    const MonitorConfigRead read = monitorConfig(file, {{"rate", "5"}, {"out", "/tmp/x"}}, "host");
    ASSERT_TRUE(read.config) << read.error.toStdString();
    EXPECT_EQ(read.config->port, "/dev/serial/by-id/x");
    EXPECT_EQ(read.config->out, "/tmp/x");
    EXPECT_EQ(read.config->rate, 5.0);
    EXPECT_EQ(read.config->limit, std::optional(70.0f));
    EXPECT_EQ(read.config->freeFloorBytes, 50LL * 1024 * 1024);
    EXPECT_EQ(read.config->mqttPassword, " p w ");
    EXPECT_EQ(read.config->queue, 500u);
    EXPECT_EQ(monitorConfig({}, {{"port", "p"}, {"out", "o"}}, "host").config->station, "host");

    struct Bad {
        QSettings::SettingsMap file;
        QMap<QString, QString> arguments;
    };
    const Bad bad[] = {
        {{}, {{"port", "p"}}},
        {{{"password", "x"}}, {{"port", "p"}, {"out", "o"}}},
        {{}, {{"port", "p"}, {"out", "o"}, {"rate", "0.5"}}},
        {{{"station", "../etc"}}, {{"port", "p"}, {"out", "o"}}},
        {{{"limit", "loud"}}, {{"port", "p"}, {"out", "o"}}},
        {{{"queue", "0"}}, {{"port", "p"}, {"out", "o"}}},
    };
    for (const Bad& b : bad)
        EXPECT_FALSE(monitorConfig(b.file, b.arguments, "host").config);
}
