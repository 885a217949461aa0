#pragma once

#include <QMap>
#include <QSettings>
#include <QString>

#include <cstddef>
#include <optional>

// A station's configuration: the file's values (`key=value` lines) with the command line's
// over them. The broker's CA, user and password come from the file only: on a command
// line they would stand in the process list for every user of the machine to read.
struct MonitorConfig {
    QString port;
    QString out;
    QString station;
    double rate = 1.0; // seconds between readings
    std::optional<float> limit;
    qint64 freeFloorBytes = 100LL * 1024 * 1024;
    QString mqtt;
    QString mqttCa;
    QString mqttUser;
    QString mqttPassword;
    std::size_t queue = 20'000; // QoS 1 messages kept through an outage, about two weeks of minutes
};

struct MonitorConfigRead {
    std::optional<MonitorConfig> config; // empty when error says why
    QString error;
};

// The keys of the file: port, out, station, rate, limit, min-free-mb, mqtt, mqtt-ca,
// mqtt-user, mqtt-password, queue. `arguments` holds the command line's port, out, rate and
// mqtt where given; defaultStation names a station the file does not name.
MonitorConfigRead monitorConfig(const QSettings::SettingsMap& file, const QMap<QString, QString>& arguments,
    const QString& defaultStation);

// Seconds between a station's readings: a day of them fits one journal.
constexpr double kMonitorMinRate = 1.0;
constexpr double kMonitorMaxRate = 3600.0;
