#pragma once

#include "MqttMessages.h"
#include "MqttSender.h"
#include "StationLog.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

struct mosquitto;
struct mosquitto_message;

struct MqttLogin {
    QString caFile; // for mqtts: the broker's CA; empty for the system's
    QString user;
    QString password;
};

// A connection to a broker through libmosquitto. Its network loop runs on a thread of its
// own, which also reconnects with a growing wait (1 s up to 30 s); every event comes back
// to the thread that made the client, through its event loop, so the callbacks run beside
// everything else. Logs its connections and losses, never the password.
class MosquittoClient final : public QObject, public MqttTransport {
public:
    // keepSession: the broker keeps the subscriptions and the QoS 1 messages for them while
    // the client is away.
    MosquittoClient(MqttAddress address, MqttLogin login, const QString& clientId, bool keepSession, StationLog& log);
    ~MosquittoClient() override;

    // The last will, before start.
    void setWill(const MqttMessage& will);
    // Starts connecting; false, with the reason logged, when it cannot even try.
    bool start();
    std::optional<int> send(const MqttMessage& message) override;
    void subscribe(const QString& pattern, int qos);
    // Publishes a last message and waits up to waitMs for the broker to take it, then leaves.
    void finish(const std::optional<MqttMessage>& last, int waitMs);

    std::function<void()> onConnected;
    std::function<void()> onDisconnected;
    std::function<void(int)> onAcknowledged;
    std::function<void(const QString&, const QByteArray&)> onMessage;

private:
    static void connectCallback(mosquitto*, void* self, int rc);
    static void disconnectCallback(mosquitto*, void* self, int rc);
    static void publishCallback(mosquitto*, void* self, int mid);
    static void messageCallback(mosquitto*, void* self, const mosquitto_message* message);

    MqttAddress m_address;
    MqttLogin m_login;
    StationLog& m_log;
    mosquitto* m_mosq = nullptr;
    bool m_loopRunning = false;
    bool m_connected = false;
    QString m_lastProblem;
};
