#pragma once

#include "MonitorStation.h"

#include <QString>
#include <QTimeZone>

#include <functional>
#include <optional>

// A station's day as files in its folder: FOLDER/DAY.ghf, the graph file the window program
// opens, and FOLDER/DAY.csv, the standard CSV of its readings. Each is replaced whole, so a
// failure leaves the earlier one.
class DayFiles final : public DayOutput {
public:
    DayFiles(QString folder, std::optional<float> limit, QTimeZone zone);

    std::optional<QString> writeDay(const DayReadings& day) override;
    QString graphPath(const QString& day) const;
    QString tablePath(const QString& day) const;

    // After a day's files were written: the graph file's path.
    std::function<void(const QString&)> onWritten;

private:
    std::optional<QString> writeTable(const DayReadings& day) const;

    QString m_folder;
    std::optional<float> m_limit;
    QTimeZone m_zone;
};
