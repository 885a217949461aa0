#include "MosquittoClient.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <mosquitto.h>

namespace {

constexpr int kKeepAliveSeconds = 30;
constexpr unsigned kFirstRetrySeconds = 1;
constexpr unsigned kLongestRetrySeconds = 30;

QString where(const MqttAddress& a)
{
    return QStringLiteral("%1://%2:%3").arg(a.tls ? "mqtts" : "mqtt", a.host).arg(a.port);
}

void initLibrary()
{
    static const int done = mosquitto_lib_init();
    Q_UNUSED(done);
}

} // namespace

MosquittoClient::MosquittoClient(MqttAddress address, MqttLogin login, const QString& clientId, bool keepSession, StationLog& log)
    : m_address(std::move(address)), m_login(std::move(login)), m_log(log)
{
    initLibrary();
    m_mosq = mosquitto_new(clientId.toUtf8().constData(), !keepSession, this);
    if (!m_mosq)
        return;
    mosquitto_int_option(m_mosq, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V311);
    mosquitto_reconnect_delay_set(m_mosq, kFirstRetrySeconds, kLongestRetrySeconds, true);
    mosquitto_connect_callback_set(m_mosq, connectCallback);
    mosquitto_disconnect_callback_set(m_mosq, disconnectCallback);
    mosquitto_publish_callback_set(m_mosq, publishCallback);
    mosquitto_message_callback_set(m_mosq, messageCallback);
}

MosquittoClient::~MosquittoClient()
{
    if (!m_mosq)
        return;
    if (m_loopRunning) {
        mosquitto_disconnect(m_mosq);
        mosquitto_loop_stop(m_mosq, false);
    }
    mosquitto_destroy(m_mosq);
}

void MosquittoClient::setWill(const MqttMessage& will)
{
    if (m_mosq)
        mosquitto_will_set(m_mosq, will.topic.toUtf8().constData(), int(will.payload.size()), will.payload.constData(),
            will.qos, will.retain);
}

bool MosquittoClient::start()
{
    if (!m_mosq) {
        m_log.log(LogPriority::Error, QStringLiteral("MQTT: no client could be made"));
        return false;
    }
    if (!m_login.user.isEmpty())
        mosquitto_username_pw_set(m_mosq, m_login.user.toUtf8().constData(),
            m_login.password.isEmpty() ? nullptr : m_login.password.toUtf8().constData());
    if (m_address.tls) {
        const QByteArray ca = m_login.caFile.toUtf8();
        const int rc = mosquitto_tls_set(m_mosq, ca.isEmpty() ? nullptr : ca.constData(),
            ca.isEmpty() ? "/etc/ssl/certs" : nullptr, nullptr, nullptr, nullptr);
        if (rc != MOSQ_ERR_SUCCESS) {
            m_log.log(LogPriority::Error, QStringLiteral("MQTT: TLS with the CA %1: %2")
                                              .arg(ca.isEmpty() ? QStringLiteral("/etc/ssl/certs") : m_login.caFile,
                                                  QString::fromUtf8(mosquitto_strerror(rc))));
            return false;
        }
    }
    const int rc = mosquitto_connect_async(m_mosq, m_address.host.toUtf8().constData(), m_address.port, kKeepAliveSeconds);
    if (rc != MOSQ_ERR_SUCCESS)
        m_log.log(LogPriority::Warning, QStringLiteral("MQTT: %1: %2; trying again")
                                            .arg(where(m_address), QString::fromUtf8(mosquitto_strerror(rc))));
    // The loop reconnects by itself, a first connect that failed included.
    if (mosquitto_loop_start(m_mosq) != MOSQ_ERR_SUCCESS) {
        m_log.log(LogPriority::Error, QStringLiteral("MQTT: the network thread could not start"));
        return false;
    }
    m_loopRunning = true;
    return true;
}

std::optional<int> MosquittoClient::send(const MqttMessage& message)
{
    int mid = 0;
    const QByteArray topic = message.topic.toUtf8();
    if (!m_mosq || mosquitto_publish(m_mosq, &mid, topic.constData(), int(message.payload.size()),
                       message.payload.constData(), message.qos, message.retain)
            != MOSQ_ERR_SUCCESS)
        return std::nullopt;
    return mid;
}

void MosquittoClient::subscribe(const QString& pattern, int qos)
{
    if (m_mosq)
        mosquitto_subscribe(m_mosq, nullptr, pattern.toUtf8().constData(), qos);
}

void MosquittoClient::finish(const std::optional<MqttMessage>& last, int waitMs)
{
    if (!m_mosq || !m_loopRunning)
        return;
    if (last && m_connected)
        if (const std::optional<int> id = send(*last)) {
            bool taken = false;
            const auto acknowledged = onAcknowledged;
            onAcknowledged = [&](int mid) { taken = taken || mid == *id; };
            QDeadlineTimer deadline(waitMs);
            while (!taken && m_connected && !deadline.hasExpired()) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
                QThread::msleep(5);
            }
            onAcknowledged = acknowledged;
        }
    mosquitto_disconnect(m_mosq);
    mosquitto_loop_stop(m_mosq, false);
    m_loopRunning = false;
}

void MosquittoClient::connectCallback(mosquitto*, void* self, int rc)
{
    auto* client = static_cast<MosquittoClient*>(self);
    QMetaObject::invokeMethod(client, [client, rc] {
        if (rc != 0) {
            const QString problem = QString::fromUtf8(mosquitto_connack_string(rc));
            if (problem != client->m_lastProblem)
                client->m_log.log(LogPriority::Warning,
                    QStringLiteral("MQTT: %1 refused the connection: %2").arg(where(client->m_address), problem));
            client->m_lastProblem = problem;
            return;
        }
        client->m_connected = true;
        client->m_lastProblem.clear();
        client->m_log.log(LogPriority::Notice, QStringLiteral("MQTT: connected to %1").arg(where(client->m_address)));
        if (client->onConnected)
            client->onConnected();
    }, Qt::QueuedConnection);
}

void MosquittoClient::disconnectCallback(mosquitto*, void* self, int rc)
{
    auto* client = static_cast<MosquittoClient*>(self);
    QMetaObject::invokeMethod(client, [client, rc] {
        const bool was = client->m_connected;
        client->m_connected = false;
        if (was && rc != 0)
            client->m_log.log(LogPriority::Warning, QStringLiteral("MQTT: lost %1 (%2); reconnecting")
                                                        .arg(where(client->m_address), QString::fromUtf8(mosquitto_strerror(rc))));
        if (was && client->onDisconnected)
            client->onDisconnected();
    }, Qt::QueuedConnection);
}

void MosquittoClient::publishCallback(mosquitto*, void* self, int mid)
{
    auto* client = static_cast<MosquittoClient*>(self);
    QMetaObject::invokeMethod(client, [client, mid] {
        if (client->onAcknowledged)
            client->onAcknowledged(mid);
    }, Qt::QueuedConnection);
}

void MosquittoClient::messageCallback(mosquitto*, void* self, const mosquitto_message* message)
{
    auto* client = static_cast<MosquittoClient*>(self);
    const QString topic = QString::fromUtf8(message->topic);
    const QByteArray payload(static_cast<const char*>(message->payload), message->payloadlen);
    QMetaObject::invokeMethod(client, [client, topic, payload] {
        if (client->onMessage)
            client->onMessage(topic, payload);
    }, Qt::QueuedConnection);
}
