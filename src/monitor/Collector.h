#pragma once

#include "MqttMessages.h"
#include "StationLog.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <map>
#include <optional>

// One station's 1-minute levels of one day, by the minute's start in milliseconds since
// 1970: a minute that came twice (sent again after an outage) is one row.
using MinuteTable = std::map<std::int64_t, MinuteRecord>;

// The day's table as CSV in UTF-8: a header line, then one line per minute in time order,
// the station's local time in ISO 8601 with its offset, seconds since 1970, Leq, Lmax (dB,
// one decimal), the readings and the weighting. A minute no level came for has no line.
QByteArray minuteTableText(const MinuteTable& table);
// A table as minuteTableText wrote it; lines that are not rows of it are passed over.
MinuteTable readMinuteTable(QByteArrayView text);
// The station's local day a minute belongs to, "2027-01-04".
QString minuteDay(const MinuteRecord& record);

// The collector's files: FOLDER/STATION/DAY.csv, each rewritten whole when a minute comes.
class CollectorFiles {
public:
    CollectorFiles(QString folder, StationLog& log);

    // A message under the collector's subscription; anything but a 1-minute level of a
    // station with a proper name is logged once and passed over.
    void take(const QString& prefix, const QString& topic, const QByteArray& payload);

private:
    struct Open {
        QString day;
        MinuteTable table;
    };

    QString m_folder;
    StationLog& m_log;
    std::map<QString, Open> m_stations;
    bool m_warned = false;
};
