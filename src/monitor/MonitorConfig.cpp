#include "MonitorConfig.h"

#include "MqttMessages.h"

#include <QStringList>

namespace {

QString value(const QSettings::SettingsMap& file, const QMap<QString, QString>& arguments, const QString& key)
{
    if (arguments.contains(key))
        return arguments.value(key);
    return file.value(key).toString().trimmed();
}

std::optional<double> number(const QString& text)
{
    bool ok = false;
    const double n = text.toDouble(&ok);
    return ok ? std::optional(n) : std::nullopt;
}

} // namespace

MonitorConfigRead monitorConfig(const QSettings::SettingsMap& file, const QMap<QString, QString>& arguments,
    const QString& defaultStation)
{
    static const QStringList known{"port", "out", "station", "rate", "limit", "min-free-mb", "mqtt", "mqtt-ca",
        "mqtt-user", "mqtt-password", "queue"};
    for (auto it = file.begin(); it != file.end(); ++it)
        if (!known.contains(it.key()))
            return {std::nullopt, QStringLiteral("the configuration file has no key %1").arg(it.key())};

    MonitorConfig c;
    c.port = value(file, arguments, "port");
    c.out = value(file, arguments, "out");
    if (c.port.isEmpty() || c.out.isEmpty())
        return {std::nullopt, QStringLiteral("--port DEV and --out DIR are needed (or port= and out= in the configuration file)")};
    c.station = value(file, arguments, "station");
    if (c.station.isEmpty())
        c.station = defaultStation;
    if (!isStationName(c.station))
        return {std::nullopt, QStringLiteral("station= needs letters, digits, '-', '_' or '.', at most 64, not "
                                             "starting with '.' (\"%1\" is not)").arg(c.station)};
    if (const QString rate = value(file, arguments, "rate"); !rate.isEmpty()) {
        const std::optional<double> seconds = number(rate);
        if (!seconds || *seconds < kMonitorMinRate || *seconds > kMonitorMaxRate)
            return {std::nullopt, QStringLiteral("--rate needs seconds from %1 to %2").arg(kMonitorMinRate).arg(kMonitorMaxRate)};
        c.rate = *seconds;
    }
    if (const QString limit = value(file, arguments, "limit"); !limit.isEmpty()) {
        const std::optional<double> level = number(limit);
        if (!level || *level < 0 || *level > 200)
            return {std::nullopt, QStringLiteral("limit= needs a level in dB from 0 to 200")};
        c.limit = float(*level);
    }
    if (const QString floor = value(file, arguments, "min-free-mb"); !floor.isEmpty()) {
        const std::optional<double> mb = number(floor);
        if (!mb || *mb < 0 || *mb > 1e7)
            return {std::nullopt, QStringLiteral("min-free-mb= needs a number of megabytes")};
        c.freeFloorBytes = qint64(*mb * 1024 * 1024);
    }
    if (const QString queue = value(file, arguments, "queue"); !queue.isEmpty()) {
        bool ok = false;
        const qlonglong n = queue.toLongLong(&ok);
        if (!ok || n < 1 || n > 1'000'000)
            return {std::nullopt, QStringLiteral("queue= needs a number of messages from 1 to 1000000")};
        c.queue = std::size_t(n);
    }
    c.mqtt = value(file, arguments, "mqtt");
    c.mqttCa = file.value("mqtt-ca").toString().trimmed();
    c.mqttUser = file.value("mqtt-user").toString().trimmed();
    c.mqttPassword = file.value("mqtt-password").toString();
    return {c, {}};
}
