#include "RunJournal.h"

#include "RunSetup.h"

#include <QDir>
#include <QFileInfo>
#include <QtEndian>

#include <cmath>
#include <cstring>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

constexpr char kMagic[] = "KSLMJRNL";
constexpr qsizetype kMagicSize = 8;
// A second between two syncs: about the cost of one on a slow disk per second, at most.
constexpr std::uint32_t kSyncIntervalMs = 1000;

template <typename T>
void put(QByteArray& out, T value)
{
    char bytes[sizeof(T)];
    qToLittleEndian(value, bytes);
    out.append(bytes, sizeof(T));
}

template <typename T>
T get(QByteArrayView in, qsizetype at)
{
    return qFromLittleEndian<T>(in.data() + at);
}

std::uint16_t crc(QByteArrayView bytes)
{
    return qChecksum(bytes, Qt::ChecksumIso3309);
}

std::uint16_t recordCrc(std::uint16_t headerCrc, QByteArrayView body)
{
    QByteArray bytes;
    put(bytes, headerCrc);
    bytes.append(body);
    return crc(bytes);
}

} // namespace

QByteArray journalHeader(DateTime start, float rate, int count)
{
    QByteArray h(kMagic, kMagicSize);
    put(h, kJournalVersion);
    put(h, start);
    put(h, rate);
    put(h, std::int32_t(count));
    put(h, crc(h));
    put(h, std::uint16_t(0));
    return h;
}

QByteArray journalRecord(QByteArrayView header, int index, DateTime x, float y)
{
    QByteArray r;
    put(r, x);
    put(r, y);
    put(r, std::uint16_t(index & 0xFFFF));
    put(r, recordCrc(get<std::uint16_t>(header, 28), r));
    return r;
}

std::optional<JournalRun> readJournal(QByteArrayView bytes)
{
    if (bytes.size() < kJournalHeaderSize || std::memcmp(bytes.data(), kMagic, kMagicSize) != 0)
        return std::nullopt;
    const std::uint16_t headerCrc = get<std::uint16_t>(bytes, 28);
    if (get<std::uint32_t>(bytes, 8) != kJournalVersion || crc(bytes.first(28)) != headerCrc
        || get<std::uint16_t>(bytes, 30) != 0)
        return std::nullopt;
    JournalRun run;
    run.start = get<double>(bytes, 12);
    run.rate = get<float>(bytes, 20);
    run.count = get<std::int32_t>(bytes, 24);
    if (!isInDateTimeRange(run.start) || !isValidRate(run.rate) || run.count < 1 || run.count > kMaxCount)
        return std::nullopt;

    const qsizetype records = std::min<qsizetype>((bytes.size() - kJournalHeaderSize) / kJournalRecordSize, run.count);
    run.x.reserve(std::size_t(records));
    run.y.reserve(std::size_t(records));
    for (qsizetype i = 0; i < records; ++i) {
        const QByteArrayView r = bytes.sliced(kJournalHeaderSize + i * kJournalRecordSize, kJournalRecordSize);
        const double x = get<double>(r, 0);
        const float y = get<float>(r, 8);
        if (get<std::uint16_t>(r, 12) != std::uint16_t(i & 0xFFFF) || get<std::uint16_t>(r, 14) != recordCrc(headerCrc, r.first(14))
            || !isInDateTimeRange(x) || !std::isfinite(y))
            break;
        run.x.push_back(x);
        run.y.push_back(y);
    }
    return run;
}

RunJournal::RunJournal(QString path) : m_path(std::move(path)) {}

void RunJournal::begin(DateTime start, float rate, int count)
{
    m_file.close();
    m_records = 0;
    m_header = journalHeader(start, rate, count);
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    m_file.setFileName(m_path);
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    writeOrGiveUp(m_header);
    sync();
}

std::optional<JournalRun> RunJournal::resume()
{
    m_file.close();
    std::optional<JournalRun> run = read();
    if (!run)
        return std::nullopt;
    m_header = journalHeader(run->start, run->rate, run->count);
    m_records = int(run->x.size());
    m_file.setFileName(m_path);
    if (!m_file.open(QIODevice::ReadWrite))
        return run;
    const qint64 end = kJournalHeaderSize + qint64(m_records) * kJournalRecordSize;
    if (!m_file.resize(end) || !m_file.seek(end))
        m_file.close();
    return run;
}

void RunJournal::append(DateTime x, float y, std::uint32_t tickMs)
{
    if (!m_file.isOpen() || m_records >= kMaxCount)
        return;
    writeOrGiveUp(journalRecord(m_header, m_records++, x, y));
    if (std::uint32_t(tickMs - m_syncedAt) >= kSyncIntervalMs) {
        sync();
        m_syncedAt = tickMs;
    }
}

void RunJournal::writeOrGiveUp(const QByteArray& bytes)
{
    // A process killed after this has handed the record to the system, which keeps it.
    if (m_file.write(bytes) != bytes.size() || !m_file.flush())
        m_file.close();
}

void RunJournal::sync()
{
#ifdef Q_OS_UNIX
    if (m_file.isOpen())
        ::fdatasync(m_file.handle());
#endif
}

void RunJournal::remove()
{
    m_file.close();
    QFile::remove(m_path);
}

bool RunJournal::exists() const
{
    return QFileInfo::exists(m_path);
}

std::optional<JournalRun> RunJournal::read() const
{
    QFile file(m_path);
    // No journal a run writes is larger; anything larger is not one.
    constexpr qint64 kLargest = kJournalHeaderSize + qint64(kMaxCount) * kJournalRecordSize;
    if (!file.open(QIODevice::ReadOnly) || file.size() > kLargest)
        return std::nullopt;
    return readJournal(file.readAll());
}
