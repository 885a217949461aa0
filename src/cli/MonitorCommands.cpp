// kslm monitor and kslm collect: a station that runs for weeks, a day a file, its readings
// published over MQTT; and the other end, which gathers the stations' 1-minute levels.
#include "CommandRun.h"
#include "ExitCodes.h"
#include "Streams.h"
#include "Subcommands.h"

#include "app/Settings.h"
#include "meter/Link.h"
#include "meter/QtSerialPort.h"
#include "monitor/Collector.h"
#include "monitor/DayFiles.h"
#include "monitor/MonitorConfig.h"
#include "monitor/MonitorStation.h"
#include "monitor/MosquittoClient.h"

#include "core/BusyFlags.h"
#include "core/Clock.h"
#include "core/QtTimer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QStorageInfo>
#include <QSysInfo>
#include <QTimer>

#include <memory>

namespace {

// How long a stop waits for the broker to take the last status, and for the day's report.
constexpr int kLastMessageWaitMs = 2000;
constexpr int kReportWaitMs = 60'000;

struct ConfigFile {
    QSettings::SettingsMap values;
    QString error;
};

ConfigFile readConfigFile(const QString& path)
{
    ConfigFile config;
    if (path.isEmpty())
        return config;
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        config.error = path + QStringLiteral(": cannot be read");
    else
        readSettingsFile(file, config.values);
    return config;
}

// The link's status and problems as journal lines; readings to the station.
class StationView final : public QuietLinkView {
public:
    explicit StationView(StationLog& log) : m_log(log) {}
    void showStatus(const QString& port, const QString& connection) override
    {
        m_port = port;
        m_connection = connection;
        const QString status = port.isEmpty() ? connection : port + QStringLiteral(": ") + connection;
        if (status != m_status)
            m_log.log(LogPriority::Notice, status);
        m_status = status;
    }
    void showPortProblem(const QString& text) override
    {
        if (!text.isEmpty() && text != m_problem)
            m_log.log(LogPriority::Warning, text);
        m_problem = text;
    }
    void takeReading(const LiveReading& reading) override
    {
        if (station)
            station->takeReading(reading);
    }

    MonitorStation* station = nullptr;
    const QString& port() const { return m_port; }
    const QString& connection() const { return m_connection; }

private:
    StationLog& m_log;
    QString m_port;
    QString m_connection;
    QString m_status;
    QString m_problem;
};

// The day's report, drawn by the window program beside the day's files, one at a time so
// a station's small computer is not swamped.
class DayReports {
public:
    explicit DayReports(StationLog& log) : m_log(log)
    {
        QObject::connect(&m_process, &QProcess::finished, [this](int code, QProcess::ExitStatus status) {
            if (status == QProcess::NormalExit && code == 0)
                m_log.log(LogPriority::Info, m_running + QStringLiteral(": written"));
            else
                m_log.log(LogPriority::Error, m_running + QStringLiteral(": the report was not written: ")
                                                  + QString::fromUtf8(m_process.readAllStandardError()).trimmed());
            startNext();
        });
    }

    void request(const QString& graphFile)
    {
        if (!m_waiting.contains(graphFile))
            m_waiting << graphFile;
        if (m_process.state() == QProcess::NotRunning)
            startNext();
    }

    void waitForAll(int ms)
    {
        QDeadlineTimer deadline(ms);
        while ((m_process.state() != QProcess::NotRunning || !m_waiting.isEmpty()) && !deadline.hasExpired())
            m_process.waitForFinished(int(std::min<qint64>(deadline.remainingTime(), 1000)));
    }

private:
    void startNext()
    {
        if (m_waiting.isEmpty())
            return;
        const QString graphFile = m_waiting.takeFirst();
        m_running = graphFile.chopped(4) + QStringLiteral(".pdf");
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        m_process.start(windowProgramPath(), {QStringLiteral("--report"), graphFile, QStringLiteral("-o"), m_running});
    }

    StationLog& m_log;
    QProcess m_process;
    QStringList m_waiting;
    QString m_running;
};

struct Broker {
    std::unique_ptr<MosquittoClient> client;
    std::unique_ptr<MqttSender> sender;
    MqttAddress address;
};

} // namespace

int runMonitor(const QCommandLineParser& args)
{
    const ConfigFile file = readConfigFile(args.value("config"));
    if (!file.error.isEmpty()) {
        err() << "kslm monitor: " << file.error << Qt::endl;
        return kExitUsage;
    }
    QMap<QString, QString> given;
    for (const char* option : {"port", "out", "rate", "mqtt"})
        if (args.isSet(option))
            given.insert(option, args.value(option));
    const MonitorConfigRead read = monitorConfig(file.values, given, QSysInfo::machineHostName());
    if (!read.config)
        return usage("monitor", read.error);
    const MonitorConfig& config = *read.config;
    std::optional<MqttAddress> address;
    if (!config.mqtt.isEmpty()) {
        const MqttAddressRead parsed = parseMqttAddress(config.mqtt);
        if (!parsed.address)
            return usage("monitor", parsed.error);
        address = parsed.address;
    }
    JournalLog log(err());
    const QString folder = QDir(config.out).absolutePath();
    if (!QDir().mkpath(folder) || !QFileInfo(folder).isWritable()) {
        log.log(LogPriority::Error, folder + QStringLiteral(": cannot be written"));
        return kExitFileNotWritten;
    }

    // One station a folder: a second would write the same journals.
    QLockFile folderLock(QDir(folder).filePath(QStringLiteral(".station.lock")));
    folderLock.setStaleLockTime(0);
    if (!folderLock.tryLock(0)) {
        qint64 pid = 0;
        QString host, program;
        folderLock.getLockInfo(&pid, &host, &program);
        log.log(LogPriority::Error,
            QStringLiteral("%1: another station writes here (%2, process %3)").arg(folder, program).arg(pid));
        return kExitFileNotWritten;
    }

    stopOnSignals();
    SystemClock clock;
    Broker broker;
    if (address) {
        broker.address = *address;
        broker.client = std::make_unique<MosquittoClient>(*address,
            MqttLogin{config.mqttCa, config.mqttUser, config.mqttPassword},
            QStringLiteral("kslm-monitor-") + config.station, false, log);
        broker.sender = std::make_unique<MqttSender>(*broker.client, config.queue);
        broker.client->setWill(offlineMessage(address->prefix, config.station));
    }
    DayFiles files(folder, config.limit, QTimeZone::systemTimeZone());
    DayReports reports(log);
    files.onWritten = [&](const QString& graphFile) { reports.request(graphFile); };
    StationOptions options{folder, config.station, address ? address->prefix : QString(), QTimeZone::systemTimeZone(),
        config.rate, config.limit, config.freeFloorBytes};
    MonitorStation station(options, clock, files, log, [folder] { return QStorageInfo(folder).bytesAvailable(); },
        broker.sender.get());

    QtSerialPort port;
    QtTimer mainTimer;
    BusyFlags busy;
    ProgramMarks marks;
    StationView view(log);
    view.station = &station;
    Link link(port, clock, mainTimer, view, busy, marks, [] { QCoreApplication::processEvents(); });

    log.log(LogPriority::Info, QStringLiteral("station %1: readings every %2 s from %3 into %4")
                                   .arg(config.station).arg(config.rate).arg(config.port, folder));
    station.start();
    if (broker.client) {
        broker.client->onConnected = [&] {
            broker.sender->connected();
            station.publishStatus();
        };
        broker.client->onDisconnected = [&] { broker.sender->disconnected(); };
        broker.client->onAcknowledged = [&](int id) { broker.sender->acknowledged(id); };
        broker.client->start();
    }
    QTimer second;
    QObject::connect(&second, &QTimer::timeout, [&] {
        station.meterStatus(view.port(), view.connection(), link.connected());
        station.tick();
    });
    second.start(1000);
    link.setPortList({config.port});
    link.StartLink();
    runUntil(stopRequested);

    second.stop();
    log.log(LogPriority::Notice, QStringLiteral("stopping"));
    station.stop();
    if (broker.client)
        broker.client->finish(offlineMessage(broker.address.prefix, config.station), kLastMessageWaitMs);
    reports.waitForAll(kReportWaitMs);
    return kExitOk;
}

int runCollect(const QCommandLineParser& args)
{
    const ConfigFile file = readConfigFile(args.value("config"));
    if (!file.error.isEmpty()) {
        err() << "kslm collect: " << file.error << Qt::endl;
        return kExitUsage;
    }
    const QString url = args.isSet("mqtt") ? args.value("mqtt") : file.values.value("mqtt").toString().trimmed();
    const QString out = args.isSet("out") ? args.value("out") : file.values.value("out").toString().trimmed();
    if (url.isEmpty() || out.isEmpty())
        return usage("collect", "--mqtt URL and --out DIR are needed");
    const MqttAddressRead parsed = parseMqttAddress(url);
    if (!parsed.address)
        return usage("collect", parsed.error);
    JournalLog log(err());
    const QString folder = QDir(out).absolutePath();
    if (!QDir().mkpath(folder) || !QFileInfo(folder).isWritable()) {
        log.log(LogPriority::Error, folder + QStringLiteral(": cannot be written"));
        return kExitFileNotWritten;
    }
    stopOnSignals();

    const MqttAddress address = *parsed.address;
    CollectorFiles files(folder, log);
    // A session the broker keeps: the minutes of a collector's own restart wait for it there.
    MosquittoClient client(address,
        MqttLogin{file.values.value("mqtt-ca").toString().trimmed(), file.values.value("mqtt-user").toString().trimmed(),
            file.values.value("mqtt-password").toString()},
        QStringLiteral("kslm-collect-") + QSysInfo::machineHostName().left(40), true, log);
    client.onConnected = [&] { client.subscribe(minuteSubscription(address.prefix), 1); };
    client.onMessage = [&](const QString& topic, const QByteArray& payload) { files.take(address.prefix, topic, payload); };
    if (!client.start())
        return kExitFileNotWritten;
    log.log(LogPriority::Info, QStringLiteral("collecting %1 into %2").arg(minuteSubscription(address.prefix), folder));
    runUntil(stopRequested);
    client.finish(std::nullopt, 0);
    return kExitOk;
}
