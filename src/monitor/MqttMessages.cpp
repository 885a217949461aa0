#include "MqttMessages.h"

#include "StationTime.h"

#include "files/IsoTable.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QUrl>

#include <cmath>

namespace {

double tenths(double level)
{
    return std::round(level * 10.0) / 10.0;
}

QByteArray compact(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

} // namespace

MqttAddressRead parseMqttAddress(const QString& text)
{
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme();
    if (!url.isValid() || (scheme != u"mqtt" && scheme != u"mqtts"))
        return {std::nullopt, QStringLiteral("--mqtt needs mqtt://HOST:PORT/PREFIX or mqtts://HOST:PORT/PREFIX")};
    if (!url.userInfo().isEmpty())
        return {std::nullopt, QStringLiteral("--mqtt takes no user or password: put them in the configuration file")};
    if (url.host().isEmpty())
        return {std::nullopt, QStringLiteral("--mqtt needs a host")};
    QString prefix = url.path();
    while (prefix.startsWith(u'/'))
        prefix.remove(0, 1);
    while (prefix.endsWith(u'/'))
        prefix.chop(1);
    if (prefix.isEmpty() || prefix.contains(u'+') || prefix.contains(u'#') || url.hasQuery() || url.hasFragment())
        return {std::nullopt, QStringLiteral("--mqtt needs a topic prefix without + or #, as in mqtt://host/noise")};
    MqttAddress address;
    address.tls = scheme == u"mqtts";
    address.host = url.host();
    address.port = url.port(address.tls ? 8883 : 1883);
    address.prefix = prefix;
    return {address, {}};
}

bool isStationName(const QString& name)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9_-][A-Za-z0-9._-]{0,63}$"));
    return pattern.match(name).hasMatch();
}

QString levelTopic(const QString& prefix, const QString& station)
{
    return prefix + u'/' + station + QStringLiteral("/level");
}

QString minuteTopic(const QString& prefix, const QString& station)
{
    return prefix + u'/' + station + QStringLiteral("/leq1m");
}

QString alarmTopic(const QString& prefix, const QString& station)
{
    return prefix + u'/' + station + QStringLiteral("/alarm");
}

QString statusTopic(const QString& prefix, const QString& station)
{
    return prefix + u'/' + station + QStringLiteral("/status");
}

QString minuteSubscription(const QString& prefix)
{
    return prefix + QStringLiteral("/+/leq1m");
}

std::optional<QString> stationOfMinuteTopic(const QString& prefix, const QString& topic)
{
    const QString head = prefix + u'/';
    const QString tail = QStringLiteral("/leq1m");
    if (!topic.startsWith(head) || !topic.endsWith(tail) || topic.size() <= head.size() + tail.size())
        return std::nullopt;
    const QString station = topic.mid(head.size(), topic.size() - head.size() - tail.size());
    if (!isStationName(station))
        return std::nullopt;
    return station;
}

QJsonObject timeFields(DateTime at, const QTimeZone& zone)
{
    return {{"time", isoTime(at, zone)}, {"epoch", epochSeconds(at, zone)}};
}

QString weightingName(std::optional<bool> weightingA)
{
    if (!weightingA)
        return QStringLiteral("mixed");
    return *weightingA ? QStringLiteral("A") : QStringLiteral("C");
}

MqttMessage levelMessage(const QString& prefix, const QString& station, const QTimeZone& zone, DateTime at, float level,
    bool weightingA)
{
    QJsonObject body = timeFields(at, zone);
    body["level"] = tenths(level);
    body["weighting"] = weightingName(weightingA);
    return {levelTopic(prefix, station), compact(body), 0, false};
}

MqttMessage minuteMessage(const QString& prefix, const QString& station, const QTimeZone& zone, const MinuteLevel& minute)
{
    QJsonObject body = timeFields(minuteStart(minute.minute), zone);
    body["leq"] = tenths(minute.leq);
    body["lmax"] = tenths(minute.lmax);
    body["readings"] = minute.readings;
    body["weighting"] = weightingName(minute.weightingA);
    return {minuteTopic(prefix, station), compact(body), 1, false};
}

MqttMessage alarmMessage(const QString& prefix, const QString& station, const QTimeZone& zone, DateTime at, float level,
    float limit, bool above)
{
    QJsonObject body = timeFields(at, zone);
    body["level"] = tenths(level);
    body["limit"] = tenths(limit);
    body["state"] = above ? "above" : "below";
    return {alarmTopic(prefix, station), compact(body), 1, false};
}

MqttMessage onlineMessage(const QString& prefix, const QString& station, const QTimeZone& zone, DateTime at, const QString& port,
    const QString& meter, bool meterConnected, std::uint64_t dropped)
{
    QJsonObject body = timeFields(at, zone);
    body["state"] = "online";
    body["port"] = port;
    body["meter"] = meter;
    body["meterConnected"] = meterConnected;
    body["dropped"] = double(dropped);
    return {statusTopic(prefix, station), compact(body), 1, true};
}

MqttMessage offlineMessage(const QString& prefix, const QString& station)
{
    return {statusTopic(prefix, station), compact({{"state", "offline"}}), 1, true};
}

std::optional<MinuteRecord> readMinuteMessage(const QByteArray& payload)
{
    // A 1-minute level is a hundred bytes or so; anything far larger is not one.
    constexpr qsizetype kLargest = 4096;
    if (payload.size() > kLargest)
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(payload, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject o = document.object();
    MinuteRecord r;
    r.time = o["time"].toString();
    r.epoch = o["epoch"].toDouble(std::nan(""));
    r.leq = o["leq"].toDouble(std::nan(""));
    r.lmax = o["lmax"].toDouble(std::nan(""));
    r.readings = o["readings"].toInt(-1);
    r.weighting = o["weighting"].toString();
    const QDateTime time = QDateTime::fromString(r.time, Qt::ISODateWithMs);
    static const QRegularExpression weighting(QStringLiteral("^(A|C|mixed)$"));
    if (!time.isValid() || !std::isfinite(r.epoch) || std::abs(double(time.toMSecsSinceEpoch()) / 1000.0 - r.epoch) > 0.001
        || !std::isfinite(r.leq) || !std::isfinite(r.lmax) || r.leq < 0 || r.leq > 200 || r.lmax < 0 || r.lmax > 200
        || r.readings < 1 || !weighting.match(r.weighting).hasMatch())
        return std::nullopt;
    return r;
}
