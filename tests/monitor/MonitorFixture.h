#pragma once

#include "monitor/MonitorStation.h"
#include "monitor/MqttSender.h"
#include "monitor/StationLog.h"

#include "core/DateTime.h"

#include <QStringList>

#include <map>
#include <vector>

// A local date-time of the tests' days.
inline DateTime at(int year, int month, int day, int hour, int minute, int second, int ms = 0)
{
    return *encodeDate(year, month, day) + *encodeTime(hour, minute, second, ms);
}

class RecordingLog final : public StationLog {
public:
    void log(LogPriority priority, const QString& text) override { lines << journalLine(priority, text); }
    QStringList lines;
};

// A broker connection that takes what it is handed and acknowledges on request.
class RecordingTransport final : public MqttTransport {
public:
    std::optional<int> send(const MqttMessage& message) override
    {
        if (refuse)
            return std::nullopt;
        sent.push_back(message);
        ids.push_back(next);
        return next++;
    }
    std::vector<MqttMessage> sent;
    std::vector<int> ids;
    int next = 1;
    bool refuse = false;
};

// The day files as the station hands them over, kept in memory.
class RecordingDays final : public DayOutput {
public:
    std::optional<QString> writeDay(const DayReadings& day) override
    {
        if (failure)
            return failure;
        written[day.name] = day;
        ++writes;
        return std::nullopt;
    }
    std::map<QString, DayReadings> written;
    int writes = 0;
    std::optional<QString> failure;
};
