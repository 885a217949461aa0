// kslm monitor and kslm collect against metersim and a mosquitto broker of the test's own on
// 127.0.0.1: what a subscriber gets, a broker restart, a replug, a SIGKILL, a midnight.
#include "Processes.h"

#include "graphmodel/GraphFile.h"
#include "files/IsoTable.h"
#include "graphmodel/AcousticFigures.h"
#include "monitor/Collector.h"
#include "monitor/MqttMessages.h"

#include "core/DateTime.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>

#include <csignal>
#include <cmath>
#include <map>

#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int freePort()
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(s);
    return ntohs(address.sin_port);
}

// Whether something takes connections on the port of 127.0.0.1.
bool listening(int port)
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(std::uint16_t(port));
    const bool connected = ::connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(s);
    return connected;
}

// A POSIX zone of whole minutes in which the local clock now shows `local` seconds after
// midnight or up to a minute more: each test chooses where in the day it runs.
QString zoneAt(int local)
{
    const int now = QDateTime::currentDateTimeUtc().time().msecsSinceStartOfDay() / 1000;
    const int behind = ((now - local) % 86'400 + 86'400) % 86'400 / 60;
    return QStringLiteral("XXX+%1:%2").arg(behind / 60, 2, 10, QChar(u'0')).arg(behind % 60, 2, 10, QChar(u'0'));
}

// Debian's broker with its own configuration and a store, so a QoS 1 subscription with a
// kept session outlives a restart of it.
struct Broker {
    QTemporaryDir dir;
    int port = freePort();
    std::optional<QProcess> process;

    // listener: who may connect, and how (a password file, a TLS certificate).
    explicit Broker(const QString& listener = "allow_anonymous true\n")
    {
        QFile config(dir.filePath("mosquitto.conf"));
        config.open(QIODevice::WriteOnly);
        // Started as root, mosquitto becomes the user "mosquitto", who could not read the
        // test's folder; it stays the user it was started as.
        config.write(QStringLiteral("user %1\nlistener %2 127.0.0.1\n%3persistence true\npersistence_location %4/\n"
                                    "autosave_interval 1\n")
                         .arg(QString::fromLocal8Bit(::getpwuid(::geteuid())->pw_name))
                         .arg(port)
                         .arg(listener, dir.path())
                         .toUtf8());
        config.close();
        start();
    }
    ~Broker() { stop(); }
    void start()
    {
        process.emplace();
        process->setProcessChannelMode(QProcess::MergedChannels);
        process->start("/usr/sbin/mosquitto", {"-c", dir.filePath("mosquitto.conf")});
        // A client that comes before the listener is refused, and mosquitto_sub does not try again.
        waitUntil([this] { return listening(port) || process->state() == QProcess::NotRunning; }, 60'000);
    }
    void stop()
    {
        if (!process || process->state() == QProcess::NotRunning)
            return;
        process->terminate();
        process->waitForFinished(5000);
    }
    QString url() const { return QStringLiteral("mqtt://127.0.0.1:%1/noise").arg(port); }
};

// mosquitto_sub on every topic under the prefix, with a session the broker keeps through
// its restart, so what comes before mosquitto_sub is back waits for it.
struct Subscriber {
    QProcess process;
    QByteArray out;

    explicit Subscriber(const Broker& broker)
    {
        const int port = broker.port;
        process.start("mosquitto_sub", {"-h", "127.0.0.1", "-p", QString::number(port), "-t", "noise/#", "-v", "-q",
                                           "1", "-c", "-i", "e2e-subscriber"});
        process.waitForStarted(5000);
    }
    ~Subscriber()
    {
        process.kill();
        process.waitForFinished(2000);
    }
    // The payloads of the topics ending with suffix, in the order they came.
    QList<QJsonObject> messages(const QString& suffix)
    {
        process.waitForReadyRead(50);
        out += process.readAllStandardOutput();
        QList<QJsonObject> found;
        for (const QByteArray& line : out.split('\n')) {
            const qsizetype space = line.indexOf(' ');
            if (space > 0 && QString::fromUtf8(line.first(space)).endsWith(suffix))
                found << QJsonDocument::fromJson(line.sliced(space + 1)).object();
        }
        return found;
    }
    bool waitFor(const QString& suffix, int count, int timeoutMs)
    {
        return waitUntil([&] { return messages(suffix).size() >= count; }, timeoutMs);
    }
    // The last status the station published says it is offline: by a stop, or by the broker's last will.
    bool waitForOffline(int timeoutMs)
    {
        return waitUntil([this] {
            const QList<QJsonObject> status = messages("/status");
            return !status.isEmpty() && status.last()["state"].toString() == "offline";
        }, timeoutMs);
    }
};

struct Monitor {
    std::optional<Program> program;
    QByteArray err;

    Monitor(const QStringList& args, const QString& zone) { start(args, zone); }
    void start(const QStringList& args, const QString& zone)
    {
        program.emplace(KSLM_PATH, QStringList{"monitor"} + args, QStringList{"TZ=" + zone, "LC_ALL=C.UTF-8"},
            QProcess::SeparateChannels);
    }
    QByteArray log()
    {
        program->process.waitForReadyRead(50);
        err += program->process.readAllStandardError();
        return err;
    }
    bool waitForLog(const QByteArray& text, int timeoutMs, int times = 1)
    {
        return waitUntil([&] { return log().count(text) >= times; }, timeoutMs);
    }
    int stop()
    {
        ::kill(pid_t(program->process.processId()), SIGTERM);
        program->process.waitForFinished(90'000);
        log();
        return program->process.exitStatus() == QProcess::NormalExit ? program->process.exitCode() : -1;
    }
};

QString localText(DateTime x)
{
    return toQDateTime(x).toString("yyyy-MM-ddTHH:mm:ss.zzz");
}

std::optional<GraphSeries> daySeries(const QString& folder, const QString& day)
{
    const GraphFileRead read = readGraphFile(QDir(folder).filePath(day + ".ghf"));
    return read.chart ? std::optional(read.chart->series) : std::nullopt;
}

QStringList dayFiles(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

} // namespace

TEST(Monitor, PublishesThroughABrokerRestartAndTheCollectorWritesTheSameMinutes)
{
    const QString zone = zoneAt(12 * 3600);
    Broker broker;
    Metersim sim;
    ASSERT_TRUE(sim.device.startsWith("/dev/"));
    QTemporaryDir station, collected;
    Subscriber subscriber(broker);
    Program collector(KSLM_PATH, {"collect", "--mqtt", broker.url(), "--out", collected.path()},
        {"TZ=" + zone}, QProcess::SeparateChannels);
    Monitor monitor({"--port", sim.device, "--out", station.path(), "--mqtt", broker.url()}, zone);

    ASSERT_TRUE(subscriber.waitFor("/leq1m", 1, 180'000)) << monitor.log().constData();
    // The first minute may have closed a second after the start.
    ASSERT_TRUE(subscriber.waitFor("/level", 5, 60'000)) << monitor.log().constData();
    const QJsonObject reading = subscriber.messages("/level").last();
    EXPECT_TRUE(reading["time"].toString().endsWith("-" + zone.mid(4))) << reading["time"].toString().toStdString();
    EXPECT_EQ(reading["weighting"].toString(), "A");
    EXPECT_GE(reading["level"].toDouble(), 20.0);
    const QJsonObject status = subscriber.messages("/status").last();
    EXPECT_EQ(status["state"].toString(), "online");
    EXPECT_TRUE(status["meterConnected"].toBool());

    broker.stop();
    QThread::sleep(90);
    broker.start();
    // The station tries again at most 30 s apart.
    ASSERT_TRUE(monitor.waitForLog("MQTT: connected", 120'000, 2)) << monitor.log().constData();
    const qsizetype beforeBack = subscriber.messages("/level").size();
    ASSERT_TRUE(subscriber.waitFor("/level", int(beforeBack) + 3, 60'000)) << "readings come through again";
    ASSERT_EQ(monitor.stop(), 0) << monitor.log().constData();
    EXPECT_TRUE(monitor.log().contains("<4>MQTT: lost")) << monitor.log().constData();
    // The stop's status comes after every minute it published.
    EXPECT_TRUE(subscriber.waitForOffline(60'000)) << subscriber.messages("/status").size();

    // Every minute from the first to the stop, none missing, each with its readings.
    std::map<std::int64_t, MinuteRecord> minutes;
    for (const QJsonObject& m : subscriber.messages("/leq1m")) {
        const std::optional<MinuteRecord> r = readMinuteMessage(QJsonDocument(m).toJson(QJsonDocument::Compact));
        ASSERT_TRUE(r);
        minutes[std::llround(r->epoch)] = *r;
    }
    ASSERT_GE(minutes.size(), 3u);
    for (auto it = std::next(minutes.begin()); it != minutes.end(); ++it)
        EXPECT_EQ(it->first - std::prev(it)->first, 60) << it->second.time.toStdString();

    // They are the minutes of the day's file.
    const QString day = minutes.begin()->second.time.left(10);
    const std::optional<GraphSeries> series = daySeries(station.path(), day);
    ASSERT_TRUE(series) << dayFiles(station.path()).join(' ').toStdString();
    std::map<QString, GraphSeries> byMinute;
    for (int i = 0; i < series->points(); ++i) {
        GraphSeries& m = byMinute[localText(series->x[std::size_t(i)]).left(16)];
        m.x.push_back(series->x[std::size_t(i)]);
        m.y.push_back(series->y[std::size_t(i)]);
    }
    ASSERT_EQ(byMinute.size(), minutes.size());
    auto published = minutes.begin();
    for (const auto& [minute, readings] : byMinute) {
        SCOPED_TRACE(minute.toStdString());
        EXPECT_EQ(published->second.time.left(16), minute);
        EXPECT_EQ(published->second.readings, readings.points());
        EXPECT_NEAR(published->second.leq, acousticFigures(readings, 0, readings.points() - 1)->leq, 0.051);
        ++published;
    }

    // The collector wrote the same minutes.
    const QString table = QDir(collected.path()).filePath(QSysInfo::machineHostName() + "/" + day + ".csv");
    // The collector reconnects in its own time, up to 30 s after the broker is back.
    MinuteTable rows;
    QDeadlineTimer deadline(120'000);
    while (rows.size() < minutes.size() && !deadline.hasExpired()) {
        QThread::msleep(200);
        QFile file(table);
        if (file.open(QIODevice::ReadOnly))
            rows = readMinuteTable(file.readAll());
    }
    collector.process.terminate();
    ASSERT_TRUE(collector.process.waitForFinished(60'000));
    const QByteArray collectorLog = collector.process.readAllStandardError();
    QStringList got;
    for (const auto& [at, row] : rows)
        got << row.time;
    ASSERT_EQ(rows.size(), minutes.size()) << got.join(' ').toStdString() << "\n" << collectorLog.constData();
    for (const auto& [at, row] : rows)
        EXPECT_EQ(row, minutes[at / 1000]) << row.time.toStdString();
}

TEST(Monitor, GoesOnAfterTheCableWasOutAndBackIn)
{
    const QString zone = zoneAt(12 * 3600);
    QTemporaryDir links, station;
    const QString link = links.filePath("usb-Kelvra_SLM-if00-port0");
    // Out once in the run, after 16 s, for 2 s.
    Metersim sim({"--link", link, "--replug-every", "16", "--unplugged-for", "2"});
    ASSERT_TRUE(sim.device.startsWith("/dev/"));
    Monitor monitor({"--port", link, "--out", station.path()}, zone);
    // Eight seconds of frames taken after the cable was put back, however long the station
    // took to see it back.
    const auto takenSinceReplug = [&sim] {
        const QStringList log = sim.log();
        const qsizetype replugged = log.indexOf("plugged in");
        return replugged < 0 ? 0 : log.mid(replugged).count("rx X");
    };
    ASSERT_TRUE(waitUntil([&] { return takenSinceReplug() >= 32; }, 180'000)) << sim.log().join(", ").toStdString();
    ASSERT_EQ(monitor.stop(), 0) << monitor.log().constData();
    const QByteArray log = monitor.log();
    // English: the station runs under the C locale.
    const qsizetype lost = log.indexOf("<5>" + link.toUtf8() + ": No Connection");
    ASSERT_GE(lost, 0) << log.constData();
    // The link says "On Connection" when a lost meter is back.
    EXPECT_GT(log.indexOf("<5>" + link.toUtf8() + ": On Connection", lost), lost) << log.constData();
    for (const QByteArray& line : log.split('\n'))
        EXPECT_TRUE(line.isEmpty() || (line.startsWith('<') && line.at(2) == '>')) << line.constData();

    const QStringList files = dayFiles(station.path());
    ASSERT_EQ(files.filter(".ghf").size(), 1) << files.join(' ').toStdString();
    const std::optional<GraphSeries> series = daySeries(station.path(), files.filter(".ghf").first().chopped(4));
    ASSERT_TRUE(series);
    int gaps = 0, afterGap = 0;
    for (std::size_t i = 1; i < series->x.size(); ++i) {
        if (series->x[i] - series->x[i - 1] > 1.6 / 86'400)
            ++gaps;
        else if (gaps > 0)
            ++afterGap;
    }
    EXPECT_GE(gaps, 1);
    EXPECT_GE(afterGap, 4) << "readings after the cable came back";
}

TEST(Monitor, AKilledStationLosesNoReadingAndGoesOnWithTheDay)
{
    const QString zone = zoneAt(12 * 3600);
    Broker broker;
    Metersim sim;
    ASSERT_TRUE(sim.device.startsWith("/dev/"));
    QTemporaryDir station;
    Subscriber subscriber(broker);
    Monitor monitor({"--port", sim.device, "--out", station.path(), "--mqtt", broker.url()}, zone);
    ASSERT_TRUE(subscriber.waitFor("/level", 8, 60'000)) << monitor.log().constData();
    Program second(KSLM_PATH, {"monitor", "--port", sim.device, "--out", station.path()});
    ASSERT_TRUE(second.process.waitForFinished(60'000));
    EXPECT_EQ(second.process.exitCode(), 6);
    EXPECT_TRUE(second.process.readAll().contains("another station writes here"));
    monitor.program->process.kill();
    monitor.program->process.waitForFinished(60'000);
    // The broker sends the will after what the station published before it died.
    EXPECT_TRUE(subscriber.waitForOffline(60'000)) << "the last will";
    // A reading is published after it is in the journal: every one the broker passed on counts.
    const QList<QJsonObject> taken = subscriber.messages("/level");

    monitor.start({"--port", sim.device, "--out", station.path(), "--mqtt", broker.url()}, zone);
    ASSERT_TRUE(monitor.waitForLog("going on with the day's", 60'000)) << monitor.log().constData();
    ASSERT_TRUE(subscriber.waitFor("/level", int(taken.size()) + 3, 60'000)) << monitor.log().constData();
    ASSERT_EQ(monitor.stop(), 0) << monitor.log().constData();
    const QString day = taken.first()["time"].toString().left(10);
    const std::optional<GraphSeries> series = daySeries(station.path(), day);
    ASSERT_TRUE(series) << dayFiles(station.path()).join(' ').toStdString();
    QStringList written;
    for (DateTime x : series->x)
        written << localText(x);
    for (const QJsonObject& r : taken)
        EXPECT_TRUE(written.contains(r["time"].toString().left(23))) << r["time"].toString().toStdString();
    EXPECT_GT(series->points(), taken.size()) << "and the readings after the restart";
    EXPECT_TRUE(std::is_sorted(series->x.begin(), series->x.end()));
}

TEST(Monitor, AMidnightGivesTwoWholeDays)
{
    // 23:58:20 to 23:59:20 now: midnight is 40 to 100 seconds away.
    const QString zone = zoneAt(86'400 - 100);
    Metersim sim;
    ASSERT_TRUE(sim.device.startsWith("/dev/"));
    QTemporaryDir station;
    Monitor monitor({"--port", sim.device, "--out", station.path()}, zone);
    ASSERT_TRUE(monitor.waitForLog("readings written", 180'000)) << monitor.log().constData();
    // Five seconds of the new day's frames.
    const qsizetype taken = sim.log().count("rx X");
    ASSERT_TRUE(waitUntil([&] { return sim.log().count("rx X") >= taken + 20; }, 60'000));
    ASSERT_EQ(monitor.stop(), 0) << monitor.log().constData();

    QStringList days;
    for (const QString& f : dayFiles(station.path()).filter(".ghf"))
        days << f.chopped(4);
    ASSERT_EQ(days.size(), 2) << dayFiles(station.path()).join(' ').toStdString();
    const std::optional<GraphSeries> first = daySeries(station.path(), days[0]);
    const std::optional<GraphSeries> second = daySeries(station.path(), days[1]);
    ASSERT_TRUE(first && second);
    EXPECT_GE(first->points(), 20);
    EXPECT_GE(second->points(), 3);
    for (DateTime x : first->x)
        EXPECT_EQ(localText(x).left(10), days[0]);
    for (DateTime x : second->x)
        EXPECT_EQ(localText(x).left(10), days[1]);
    EXPECT_LT(second->x.front() - first->x.back(), 1.6 / 86'400) << "no reading lost at midnight";
    EXPECT_FALSE(QFile::exists(QDir(station.path()).filePath(days[0] + ".journal")));
    EXPECT_TRUE(QFile::exists(QDir(station.path()).filePath(days[1] + ".journal")));

    // Each day's CSV holds the same readings, and each has its report.
    for (int d = 0; d < 2; ++d) {
        SCOPED_TRACE(days[d].toStdString());
        const GraphSeries& series = d == 0 ? *first : *second;
        QFile csv(QDir(station.path()).filePath(days[d] + ".csv"));
        ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
        const IsoTableRead table = readIsoTable(csv.readAll(), QTimeZone::systemTimeZone(), 100'000);
        EXPECT_EQ(table.stop, IsoStop::None);
        EXPECT_EQ(int(table.readings.size()), series.points());
        // The report holds the day's assessment.
        QProcess text;
        text.start("pdftotext", {QDir(station.path()).filePath(days[d] + ".pdf"), "-"});
        ASSERT_TRUE(text.waitForFinished(20'000));
        EXPECT_TRUE(QString::fromUtf8(text.readAllStandardOutput()).contains(u"Beurteilung"));
    }
}

TEST(Monitor, TakesTheBrokersLoginAndCaFromTheConfigurationFileOnly)
{
    // A CA of the test's own and the broker's certificate for 127.0.0.1, signed by it.
    QTemporaryDir keys;
    QProcess make;
    make.setWorkingDirectory(keys.path());
    make.start("sh", {"-c", "openssl req -x509 -newkey rsa:2048 -nodes -keyout ca.key -out ca.crt -days 2 "
                            "-subj /CN=kslm-test-ca && openssl req -newkey rsa:2048 -nodes -keyout server.key -out "
                            "server.csr -subj /CN=127.0.0.1 && printf 'subjectAltName=IP:127.0.0.1\\n' > ext && "
                            "openssl x509 -req -in server.csr -CA ca.crt -CAkey ca.key -CAcreateserial -out server.crt "
                            "-days 2 -extfile ext && mosquitto_passwd -b -c passwd site1 'p@ss w0rd!'"});
    ASSERT_TRUE(make.waitForFinished(120'000) && make.exitCode() == 0) << make.readAllStandardError().constData();
    const QString ca = QDir(keys.path()).filePath("ca.crt");
    Broker broker(QStringLiteral("allow_anonymous false\npassword_file %1/passwd\ncafile %1/ca.crt\n"
                                 "certfile %1/server.crt\nkeyfile %1/server.key\n").arg(keys.path()));

    // A user and password on the command line are refused, and not repeated.
    QTemporaryDir station;
    Program refused(KSLM_PATH, {"monitor", "--port", "/dev/null", "--out", station.path(), "--mqtt",
                                   QStringLiteral("mqtts://site1:secret@127.0.0.1:%1/noise").arg(broker.port)});
    ASSERT_TRUE(refused.process.waitForFinished(60'000));
    EXPECT_EQ(refused.process.exitCode(), 2);
    const QByteArray said = refused.process.readAll();
    EXPECT_TRUE(said.contains("configuration file")) << said.constData();
    EXPECT_FALSE(said.contains("secret")) << said.constData();

    Metersim sim;
    ASSERT_TRUE(sim.device.startsWith("/dev/"));
    QFile config(QDir(station.path()).filePath("site1.conf"));
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    config.write(QStringLiteral("station=site1\nmqtt=mqtts://127.0.0.1:%1/noise\nmqtt-ca=%2\nmqtt-user=site1\n"
                                "mqtt-password=\"p@ss w0rd!\"\n").arg(broker.port).arg(ca).toUtf8());
    config.close();
    QProcess subscriber;
    subscriber.start("mosquitto_sub", {"-h", "127.0.0.1", "-p", QString::number(broker.port), "--cafile", ca, "-u",
                                          "site1", "-P", "p@ss w0rd!", "-t", "noise/site1/level", "-C", "3"});
    Monitor monitor({"--config", config.fileName(), "--port", sim.device, "--out", station.path()}, zoneAt(12 * 3600));
    ASSERT_TRUE(subscriber.waitForFinished(120'000)) << monitor.log().constData();
    EXPECT_EQ(subscriber.readAllStandardOutput().count('\n'), 3);
    ASSERT_EQ(monitor.stop(), 0) << monitor.log().constData();
    EXPECT_TRUE(monitor.log().contains("<5>MQTT: connected to mqtts://127.0.0.1:")) << monitor.log().constData();
    EXPECT_FALSE(monitor.log().contains("w0rd")) << monitor.log().constData();
}
