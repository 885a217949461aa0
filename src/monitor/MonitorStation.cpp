#include "MonitorStation.h"

#include "StationTime.h"

#include "online/OnlineRun.h"
#include "online/RunSetup.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <cmath>

namespace {

// Free space is asked for at most this often: a day at the fastest rate writes 1.4 MB,
// and the floor is meant to be far larger than what comes in between.
constexpr std::uint32_t kSpaceCheckMs = 5000;
constexpr qint64 kMegabyte = 1024 * 1024;

QString megabytes(qint64 bytes)
{
    return QString::number(double(bytes) / double(kMegabyte), 'f', 0) + QStringLiteral(" MB");
}

} // namespace

MonitorStation::MonitorStation(StationOptions options, Clock& clock, DayOutput& output, StationLog& log,
    std::function<qint64()> freeBytes, MqttSender* sender)
    : m_options(std::move(options)), m_clock(clock), m_output(output), m_log(log), m_freeBytes(std::move(freeBytes)),
      m_sender(sender)
{
    m_today.rate = float(m_options.rate);
    if (m_options.limit)
        m_limit.emplace(*m_options.limit);
}

QString MonitorStation::journalPath(const QString& day) const
{
    return QDir(m_options.folder).filePath(day + QStringLiteral(".journal"));
}

void MonitorStation::start()
{
    QDir().mkpath(m_options.folder);
    catchUpLeftDays();
    openDay(dayIndex(m_clock.now()));
    publishStatus();
}

void MonitorStation::catchUpLeftDays()
{
    // A journal of another day is one a run stopped or killed before that day's midnight.
    static const QRegularExpression dayJournal(QStringLiteral("^(\\d{4}-\\d{2}-\\d{2})\\.journal$"));
    const QString today = dayName(m_clock.now());
    const QStringList names = QDir(m_options.folder).entryList({QStringLiteral("*.journal")}, QDir::Files, QDir::Name);
    for (const QString& name : names) {
        const QRegularExpressionMatch match = dayJournal.match(name);
        if (!match.hasMatch() || match.captured(1) == today)
            continue;
        RunJournal journal(QDir(m_options.folder).filePath(name));
        if (!journal.adopt(journal.path()))
            continue;
        const std::optional<JournalRun> run = journal.read();
        if (!run) {
            m_log.log(LogPriority::Warning, journal.path() + QStringLiteral(": not a journal; kept as ") + journal.keepAside());
            continue;
        }
        DayReadings day;
        day.name = match.captured(1);
        day.day = run->x.empty() ? 0 : dayIndex(run->x.front());
        day.rate = run->rate;
        day.series.x = run->x;
        day.series.y = run->y;
        if (writeDay(day))
            journal.remove();
    }
}

void MonitorStation::openDay(std::int64_t day)
{
    m_today.day = day;
    m_today.name = dayName(double(day) + 0.5);
    m_today.series.x.clear();
    m_today.series.y.clear();
    m_today.series.weightings.clear();
    m_journalBegun = false;
    m_journalError.clear();
    m_journal.emplace(journalPath(m_today.name));
    if (!m_journal->exists())
        return;
    if (const std::optional<JournalRun> run = m_journal->resume()) {
        m_today.series.x = run->x;
        m_today.series.y = run->y;
        m_journalBegun = true;
        m_log.log(LogPriority::Notice,
            QStringLiteral("%1: going on with the day's %2 readings").arg(m_journal->path()).arg(run->x.size()));
        return;
    }
    // Kept for whoever wants to look at it; the day starts a journal of its own.
    if (m_journal->adopt(m_journal->path()))
        m_log.log(LogPriority::Warning,
            m_journal->path() + QStringLiteral(": not a journal; kept as ") + m_journal->keepAside());
}

void MonitorStation::takeReading(const LiveReading& reading)
{
    const std::uint32_t tick = m_clock.tickMs();
    // On the monotonic tick, as the online run's rate: a clock change neither holds the
    // readings up nor lets them come too fast.
    if (m_lastTakenAt && std::uint32_t(tick - *m_lastTakenAt) < std::uint32_t(std::llround(m_options.rate * 1000.0)))
        return;
    m_lastTakenAt = tick;

    const DateTime x = reading.receivedAt;
    if (dayIndex(x) > m_today.day) {
        finishDay();
        openDay(dayIndex(x));
    }
    GraphSeries& series = m_today.series;
    series.x.push_back(x);
    series.y.push_back(reading.level);
    series.setWeightingFrom(series.points() - 1, liveWeighting(reading));
    journalReading(x, reading.level, tick);

    if (!m_sender)
        return;
    m_sender->publish(levelMessage(m_options.prefix, m_options.station, m_options.zone, x, reading.level, reading.weightingA));
    if (m_limit)
        if (const std::optional<bool> above = m_limit->take(reading.level)) {
            m_sender->publish(alarmMessage(m_options.prefix, m_options.station, m_options.zone, x, reading.level, m_limit->limit(), *above));
            m_log.log(LogPriority::Notice, QStringLiteral("%1 dB: %2 the limit of %3 dB")
                .arg(reading.level, 0, 'f', 1)
                .arg(*above ? QStringLiteral("above") : QStringLiteral("back at or below"))
                .arg(m_limit->limit(), 0, 'f', 1));
        }
    if (const std::optional<MinuteLevel> minute = m_minutes.add(x, reading.level, reading.weightingA))
        publishMinute(*minute);
}

void MonitorStation::journalReading(DateTime x, float y, std::uint32_t tick)
{
    if (!spaceLeft(tick))
        return;
    if (!m_journalBegun) {
        m_journal->begin(x, float(m_options.rate), kMaxCount);
        m_journalBegun = true;
    }
    m_journal->append(x, y, tick);
    // Records the file could not take wait in the journal and go at a later reading.
    if (m_journal->error() != m_journalError)
        m_log.log(m_journal->error().isEmpty() ? LogPriority::Notice : LogPriority::Error,
            m_journal->error().isEmpty()
                ? QStringLiteral("%1: holds every reading again").arg(m_journal->path())
                : QStringLiteral("%1: %2; the readings wait to be written").arg(m_journal->path(), m_journal->error()));
    m_journalError = m_journal->error();
}

bool MonitorStation::spaceLeft(std::uint32_t tick)
{
    if (m_spaceCheckedAt && std::uint32_t(tick - *m_spaceCheckedAt) < kSpaceCheckMs)
        return m_writing;
    m_spaceCheckedAt = tick;
    const qint64 free = m_freeBytes();
    const bool writing = free >= m_options.freeFloorBytes;
    if (writing != m_writing)
        m_log.log(writing ? LogPriority::Notice : LogPriority::Error,
            writing ? QStringLiteral("%1: %2 free again: readings are written again").arg(m_options.folder, megabytes(free))
                    : QStringLiteral("%1: %2 free, below the floor of %3: readings are no longer written, only published "
                                     "and kept for the day's files")
                          .arg(m_options.folder, megabytes(free), megabytes(m_options.freeFloorBytes)));
    m_writing = writing;
    return m_writing;
}

void MonitorStation::tick()
{
    const DateTime now = m_clock.now();
    if (m_sender)
        if (const std::optional<MinuteLevel> minute = m_minutes.closeIfOver(now))
            publishMinute(*minute);
    if (dayIndex(now) > m_today.day) {
        finishDay();
        openDay(dayIndex(now));
    }
    if (!m_writing)
        spaceLeft(m_clock.tickMs());
}

void MonitorStation::finishDay()
{
    if (m_sender)
        if (const std::optional<MinuteLevel> minute = m_minutes.close())
            publishMinute(*minute);
    if (m_journal)
        m_journal->sync();
    if (m_today.series.x.empty()) {
        m_journal->remove();
        return;
    }
    // A day not written keeps its journal: the next start writes it.
    if (writeDay(m_today))
        m_journal->remove();
}

bool MonitorStation::writeDay(const DayReadings& day)
{
    const qint64 free = m_freeBytes();
    if (free < m_options.freeFloorBytes) {
        m_log.log(LogPriority::Error, QStringLiteral("%1: %2 free, below the floor of %3: the files of %4 are not written")
                                          .arg(m_options.folder, megabytes(free), megabytes(m_options.freeFloorBytes), day.name));
        return false;
    }
    if (const std::optional<QString> error = m_output.writeDay(day)) {
        m_log.log(LogPriority::Error, *error);
        return false;
    }
    m_log.log(LogPriority::Info, QStringLiteral("%1: %2 readings written").arg(day.name).arg(day.series.points()));
    return true;
}

void MonitorStation::stop()
{
    if (m_sender)
        if (const std::optional<MinuteLevel> minute = m_minutes.close())
            publishMinute(*minute);
    if (m_journal)
        m_journal->sync();
    if (!m_today.series.x.empty())
        writeDay(m_today);
}

void MonitorStation::meterStatus(const QString& port, const QString& connection, bool connected)
{
    if (port == m_port && connection == m_connection && connected == m_meterConnected)
        return;
    m_port = port;
    m_connection = connection;
    m_meterConnected = connected;
    publishStatus();
}

void MonitorStation::publishMinute(const MinuteLevel& minute)
{
    m_sender->publish(minuteMessage(m_options.prefix, m_options.station, m_options.zone, minute));
}

void MonitorStation::publishStatus()
{
    if (m_sender)
        m_sender->publish(onlineMessage(m_options.prefix, m_options.station, m_options.zone, m_clock.now(), m_port, m_connection,
            m_meterConnected, m_sender->dropped()));
}
