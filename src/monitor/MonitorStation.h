#pragma once

#include "MinuteLevels.h"
#include "MqttSender.h"
#include "StationLog.h"

#include "graphmodel/ChartModel.h"
#include "meter/LiveReading.h"
#include "online/RunJournal.h"

#include "core/Clock.h"

#include <QString>
#include <QTimeZone>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

// The readings of one day of a station, with their weightings; those a restart took back
// from the journal, which keeps levels only, have none.
struct DayReadings {
    std::int64_t day = 0; // dayIndex
    QString name;         // dayName
    float rate = 1.0f;
    GraphSeries series;
};

// What becomes of a day: its files. The error text, or nothing.
class DayOutput {
public:
    virtual ~DayOutput() = default;
    virtual std::optional<QString> writeDay(const DayReadings& day) = 0;
};

struct StationOptions {
    QString folder;
    QString station;
    QString prefix; // of the topics, when publishing
    QTimeZone zone = QTimeZone::systemTimeZone(); // in which the clock's date-times are local
    double rate = 1.0;
    std::optional<float> limit;
    qint64 freeFloorBytes = 0;
};

// A monitoring station's logic: readings taken at the rate, each at once into the day's
// journal (FOLDER/DAY.journal) and published; the 1-minute levels and the limit's alarms;
// at local midnight and at a stop the day's files. A start goes on with the day's journal
// and writes the days an earlier run left unwritten. Below the free-space floor nothing is
// written, so no file is cut short by a full disk; the readings are still published and
// kept for the day's files. Time comes from the clock alone.
class MonitorStation {
public:
    MonitorStation(StationOptions options, Clock& clock, DayOutput& output, StationLog& log,
        std::function<qint64()> freeBytes, MqttSender* sender);

    void start();
    void takeReading(const LiveReading& reading);
    // Once a second or so: closes a minute or a day that is over.
    void tick();
    // The link's status: the port and its connection text.
    void meterStatus(const QString& port, const QString& connection, bool connected);
    // The minute under way and the day are written; the journal stays for a restart today.
    void stop();
    // The station's status, retained by the broker: after every connection to it.
    void publishStatus();

    const DayReadings& today() const { return m_today; }
    bool writing() const { return m_writing; }

private:
    QString journalPath(const QString& day) const;
    void openDay(std::int64_t day);
    void finishDay();
    bool writeDay(const DayReadings& day);
    void journalReading(DateTime x, float y, std::uint32_t tick);
    bool spaceLeft(std::uint32_t tick);
    void publishMinute(const MinuteLevel& minute);
    void catchUpLeftDays();

    StationOptions m_options;
    Clock& m_clock;
    DayOutput& m_output;
    StationLog& m_log;
    std::function<qint64()> m_freeBytes;
    MqttSender* m_sender;

    DayReadings m_today;
    std::optional<RunJournal> m_journal;
    bool m_journalBegun = false;
    QString m_journalError;
    bool m_writing = true;
    std::optional<std::uint32_t> m_spaceCheckedAt;
    std::optional<std::uint32_t> m_lastTakenAt;
    MinuteAccumulator m_minutes;
    std::optional<LimitWatch> m_limit;
    QString m_port;
    QString m_connection;
    bool m_meterConnected = false;
};
