#include "DayFiles.h"

#include "cli/SeriesFiles.h"
#include "files/GraphFile.h"

#include <QDir>

DayFiles::DayFiles(QString folder, std::optional<float> limit) : m_folder(std::move(folder)), m_limit(limit) {}

QString DayFiles::graphPath(const QString& day) const
{
    return QDir(m_folder).filePath(day + QStringLiteral(".ghf"));
}

QString DayFiles::tablePath(const QString& day) const
{
    return QDir(m_folder).filePath(day + QStringLiteral(".csv"));
}

std::optional<QString> DayFiles::writeDay(const DayReadings& day)
{
    if (day.x.empty())
        return std::nullopt;
    ChartModel chart = preparedChart(0, day.x.front(), day.x.back());
    chart.series.x = day.x;
    chart.series.y = day.y;
    chart.limitLevel = m_limit;
    if (std::optional<QString> error = WriteGraphFile(chart, graphPath(day.name)))
        return error;
    if (onWritten)
        onWritten(graphPath(day.name));
    return std::nullopt;
}
