#pragma once

#include "MinuteLevels.h"

#include "core/DateTime.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QTimeZone>

#include <cstdint>
#include <optional>

// What a station publishes, and where: the broker's address, the topics under its prefix
// and the JSON of each message. Pure.

struct MqttMessage {
    QString topic;
    QByteArray payload;
    int qos = 0;
    bool retain = false;

    friend bool operator==(const MqttMessage&, const MqttMessage&) = default;
};

// mqtt://HOST[:PORT]/PREFIX or mqtts://…; the port defaults to 1883 and 8883.
struct MqttAddress {
    bool tls = false;
    QString host;
    int port = 0;
    QString prefix;

    friend bool operator==(const MqttAddress&, const MqttAddress&) = default;
};
struct MqttAddressRead {
    std::optional<MqttAddress> address; // empty when error says why
    QString error;
};
// A user or password in the address is refused: it would stand in the process list and
// the logs; they belong in the configuration file.
MqttAddressRead parseMqttAddress(const QString& text);

// A station's name is one topic level and one file name: letters, digits, '-', '_' and
// '.', not starting with '.', at most 64 characters.
bool isStationName(const QString& name);

QString levelTopic(const QString& prefix, const QString& station);
QString minuteTopic(const QString& prefix, const QString& station);
QString alarmTopic(const QString& prefix, const QString& station);
QString statusTopic(const QString& prefix, const QString& station);
// The subscription of a collector: every station's 1-minute levels under the prefix.
QString minuteSubscription(const QString& prefix);
// The station of a 1-minute level's topic, when it is one under the prefix and names one.
std::optional<QString> stationOfMinuteTopic(const QString& prefix, const QString& topic);

// The time fields every message carries: ISO 8601 with the zone's offset, and seconds since
// 1970. The zone is the station's, in which its date-times are local.
QJsonObject timeFields(DateTime at, const QTimeZone& zone);
QString weightingName(std::optional<bool> weightingA);

MqttMessage levelMessage(const QString& prefix, const QString& station, const QTimeZone& zone, DateTime at, float level,
    bool weightingA);
MqttMessage minuteMessage(const QString& prefix, const QString& station, const QTimeZone& zone, const MinuteLevel& minute);
MqttMessage alarmMessage(const QString& prefix, const QString& station, const QTimeZone& zone, DateTime at, float level,
    float limit, bool above);
// The meter's connection as the link shows it ("On Connection", "Keine Verbindung", …).
MqttMessage onlineMessage(const QString& prefix, const QString& station, const QTimeZone& zone, DateTime at, const QString& port,
    const QString& meter, bool meterConnected, std::uint64_t dropped);
// The last will, which the broker publishes when the station goes without a word.
MqttMessage offlineMessage(const QString& prefix, const QString& station);

// A 1-minute level as a collector reads it back; empty for anything else.
struct MinuteRecord {
    QString time; // as sent: the station's local time with its offset
    double epoch = 0;
    double leq = 0;
    double lmax = 0;
    int readings = 0;
    QString weighting;

    friend bool operator==(const MinuteRecord&, const MinuteRecord&) = default;
};
std::optional<MinuteRecord> readMinuteMessage(const QByteArray& payload);
