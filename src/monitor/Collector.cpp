#include "Collector.h"

#include "core/FileWriting.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <cmath>

namespace {

constexpr char kHeader[] = "time,epoch,leq,lmax,readings,weighting\n";
// A station's day holds 1440 minutes; a collector gathering more stations than this is
// being fed names, not stations.
constexpr std::size_t kMostStations = 10'000;
constexpr qint64 kLargestTable = 1024 * 1024;

std::int64_t key(const MinuteRecord& r)
{
    return std::llround(r.epoch * 1000.0);
}

} // namespace

QString minuteDay(const MinuteRecord& record)
{
    return QDateTime::fromString(record.time, Qt::ISODateWithMs).date().toString(Qt::ISODate);
}

QByteArray minuteTableText(const MinuteTable& table)
{
    QByteArray text(kHeader);
    for (const auto& [at, r] : table)
        text += r.time.toUtf8() + ',' + QByteArray::number(double(at) / 1000.0, 'f', 3) + ','
            + QByteArray::number(r.leq, 'f', 1) + ',' + QByteArray::number(r.lmax, 'f', 1) + ','
            + QByteArray::number(r.readings) + ',' + r.weighting.toUtf8() + '\n';
    return text;
}

MinuteTable readMinuteTable(QByteArrayView text)
{
    MinuteTable table;
    for (const QByteArray& line : text.toByteArray().split('\n')) {
        const QList<QByteArray> cells = line.split(',');
        if (cells.size() != 6 || line.contains('"') || line.contains('\\'))
            continue;
        // The message reader checks every field, so a row is held to what a message is.
        const QByteArray message = "{\"time\":\"" + cells[0] + "\",\"epoch\":" + cells[1] + ",\"leq\":" + cells[2]
            + ",\"lmax\":" + cells[3] + ",\"readings\":" + cells[4] + ",\"weighting\":\"" + cells[5] + "\"}";
        if (const std::optional<MinuteRecord> r = readMinuteMessage(message))
            table[key(*r)] = *r;
    }
    return table;
}

CollectorFiles::CollectorFiles(QString folder, StationLog& log) : m_folder(std::move(folder)), m_log(log) {}

void CollectorFiles::take(const QString& prefix, const QString& topic, const QByteArray& payload)
{
    const std::optional<QString> station = stationOfMinuteTopic(prefix, topic);
    const std::optional<MinuteRecord> record = payload.isEmpty() ? std::nullopt : readMinuteMessage(payload);
    if (!station || !record || (!m_stations.contains(*station) && m_stations.size() >= kMostStations)) {
        if (!m_warned)
            m_log.log(LogPriority::Warning, QStringLiteral("%1: not a 1-minute level of a station; such messages "
                                                           "are passed over").arg(topic.left(200)));
        m_warned = true;
        return;
    }
    const QString day = minuteDay(*record);
    const QString folder = QDir(m_folder).filePath(*station);
    const QString path = QDir(folder).filePath(day + QStringLiteral(".csv"));
    Open& open = m_stations[*station];
    if (open.day != day) {
        open.day = day;
        open.table.clear();
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            open.table = readMinuteTable(file.read(kLargestTable));
    }
    open.table[key(*record)] = *record;
    QDir().mkpath(folder);
    if (const std::optional<QString> error = writeWholeFile(path, minuteTableText(open.table)))
        m_log.log(LogPriority::Error, *error);
}
