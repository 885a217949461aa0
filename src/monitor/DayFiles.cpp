#include "DayFiles.h"

#include "cli/SeriesFiles.h"
#include "files/FileWriting.h"
#include "files/GraphFile.h"
#include "files/IsoTable.h"

#include <QDir>

#include <algorithm>

namespace {

// Readings turned into CSV lines at a time: a day's text is never in memory at once.
constexpr std::size_t kTablePiece = 4096;

QString known(std::int8_t flag, const char* yes, const char* no)
{
    return flag < 0 ? QString() : QString::fromLatin1(flag ? yes : no);
}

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
    if (day.x.empty())
        return std::nullopt;
    ChartModel chart = preparedChart(0, day.x.front(), day.x.back());
    chart.series.x = day.x;
    chart.series.y = day.y;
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
    std::vector<IsoReading> piece;
    piece.reserve(kTablePiece);
    for (std::size_t first = 0; first < day.x.size(); first += kTablePiece) {
        piece.clear();
        const std::size_t end = std::min(day.x.size(), first + kTablePiece);
        for (std::size_t i = first; i < end; ++i)
            piece.push_back({day.x[i], day.y[i], known(day.weightingA[i], "A", "C"), known(day.fast[i], "FAST", "SLOW"), {}});
        file.write(isoCsvLines(piece, m_zone));
    }
    return file.commit();
}
