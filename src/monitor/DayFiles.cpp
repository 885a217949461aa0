#include "DayFiles.h"

#include "graphmodel/ChartPreparation.h"
#include "core/FileWriting.h"
#include "graphmodel/GraphFile.h"
#include "files/IsoTable.h"

#include <QDir>

#include <algorithm>

namespace {

// Readings turned into CSV lines at a time: a day's text is never in memory at once.
constexpr int kTablePiece = 4096;

} // namespace

DayFiles::DayFiles(QString folder, std::optional<float> limit, QTimeZone zone)
    : m_folder(std::move(folder)), m_limit(limit), m_zone(std::move(zone))
{
}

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
    if (day.series.x.empty())
        return std::nullopt;
    ChartModel chart = preparedChart(0, day.series.x.front(), day.series.x.back());
    chart.series = day.series;
    chart.limitLevel = m_limit;
    if (std::optional<QString> error = WriteGraphFile(chart, graphPath(day.name)))
        return error;
    if (std::optional<QString> error = writeTable(day))
        return error;
    if (onWritten)
        onWritten(graphPath(day.name));
    return std::nullopt;
}

std::optional<QString> DayFiles::writeTable(const DayReadings& day) const
{
    AtomicFile file(tablePath(day.name));
    if (!file.open())
        return file.error();
    file.write(isoCsvHeader());
    const GraphSeries& series = day.series;
    std::vector<IsoReading> piece;
    piece.reserve(kTablePiece);
    for (int first = 0; first < series.points(); first += kTablePiece) {
        piece.clear();
        const int end = std::min(series.points(), first + kTablePiece);
        for (int i = first; i < end; ++i) {
            const Weighting w = series.weightingAt(i);
            piece.push_back({series.x[std::size_t(i)], series.y[std::size_t(i)], frequencyWeightingText(w.frequency),
                timeWeightingText(w.time), {}});
        }
        file.write(isoCsvLines(piece, m_zone));
    }
    return file.commit();
}
