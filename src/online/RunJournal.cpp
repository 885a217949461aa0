#include "RunJournal.h"

#include "RunSetup.h"

#include <QDir>
#include <QFileInfo>
#include <QtEndian>

#include <cerrno>
#include <cmath>
#include <cstring>

#ifdef Q_OS_UNIX
#include <sys/file.h>
#include <sys/stat.h>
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

// The header's CRC goes in first, which ties a record to its run: one left from a run with a
// different header CRC does not pass here.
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
    // The argument is worked out before put appends, so it covers the 28 bytes so far: 8 + 4 + 8 +
    // 4 + 4. readJournal relies on the same offsets: 8, 12, 20, 24, 28 and 30.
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
            || !isInDateTimeRange(x) || !std::isfinite(y)) {
            ++run.skipped;
            continue;
        }
        run.x.push_back(x);
        run.y.push_back(y);
    }
    return run;
}

QString journalAlternative(const QString& path, int n)
{
    if (n <= 1)
        return path;
    const QFileInfo info(path);
    return info.dir().filePath(QStringLiteral("%1-%2.%3").arg(info.completeBaseName()).arg(n).arg(info.suffix()));
}

namespace {

// Takes the lock on the file open as fd unless another open file description holds it, and
// tells whether name still names that file (one removed and made again under the same name
// is another file). A file system without locks is written unlocked.
bool lockFile(int fd, const QString& name)
{
#ifdef Q_OS_UNIX
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK)
        return false;
    struct stat held, named;
    return ::fstat(fd, &held) == 0 && ::stat(QFile::encodeName(name).constData(), &named) == 0
        && held.st_dev == named.st_dev && held.st_ino == named.st_ino;
#else
    Q_UNUSED(fd)
    Q_UNUSED(name)
    return true;
#endif
}

QString heldText()
{
    return QStringLiteral("another running program writes it");
}

} // namespace

RunJournal::RunJournal(QString path, int alternatives)
    : m_base(path), m_alternatives(std::max(1, alternatives)), m_path(std::move(path))
{
}

bool RunJournal::take(const QString& name, bool emptyOnly)
{
    release();
    QDir().mkpath(QFileInfo(name).absolutePath());
    m_file.setFileName(name);
    // Unbuffered: each write reaches the system at once, and a failed one says why.
    if (!m_file.open(QIODevice::ReadWrite | QIODevice::Unbuffered)) {
        m_error = m_file.errorString();
        return false;
    }
    if (!lockFile(m_file.handle(), name)) {
        m_file.close();
        m_error = heldText();
        return false;
    }
    if (emptyOnly && m_file.size() > 0) {
        m_file.close();
        m_error = QStringLiteral("it holds the readings of an earlier run");
        return false;
    }
    m_path = name;
    return true;
}

bool RunJournal::takeFree()
{
    QString firstError;
    for (int n = 1; n <= m_alternatives; ++n) {
        if (take(journalAlternative(m_base, n), true))
            return true;
        if (n == 1)
            firstError = m_error;
    }
    // Why the journal's own name could not be taken says most.
    m_error = firstError;
    return false;
}

void RunJournal::release()
{
    m_file.close();
}

bool RunJournal::begin(DateTime start, float rate, int count)
{
    m_header = journalHeader(start, rate, count);
    m_waiting.clear();
    m_headerWritten = false;
    m_readings = 0;
    m_written = 0;
    m_error.clear();
    catchUp();
    sync();
    return m_error.isEmpty();
}

std::optional<JournalRun> RunJournal::resume()
{
    if (!adopt(m_path))
        return std::nullopt;
    std::optional<JournalRun> run = read();
    if (!run) {
        release();
        return std::nullopt;
    }
    m_header = journalHeader(run->start, run->rate, run->count);
    m_headerWritten = true;
    m_waiting.clear();
    // Damaged records keep their places: the next reading goes after the last whole one.
    m_readings = m_written = int(run->x.size()) + run->skipped;
    m_file.resize(kJournalHeaderSize + qint64(m_written) * kJournalRecordSize);
    return run;
}

void RunJournal::append(DateTime x, float y, std::uint32_t tickMs)
{
    if (m_header.isEmpty() || m_readings >= kMaxCount)
        return;
    m_waiting += journalRecord(m_header, m_readings++, x, y);
    catchUp();
    if (std::uint32_t(tickMs - m_syncedAt) >= kSyncIntervalMs) {
        sync();
        m_syncedAt = tickMs;
    }
}

void RunJournal::catchUp()
{
    if (!holding() && !takeFree())
        return;
    if (!m_headerWritten) {
        if (!m_file.resize(0)) {
            m_error = m_file.errorString();
            return;
        }
        if (!writeAt(0, m_header))
            return;
        m_headerWritten = true;
    }
    if (!m_waiting.isEmpty() && !writeAt(kJournalHeaderSize + qint64(m_written) * kJournalRecordSize, m_waiting))
        return;
    m_written = m_readings;
    m_waiting.clear();
    m_error.clear();
}

bool RunJournal::writeAt(qint64 offset, QByteArrayView bytes)
{
    // A process killed after this has handed the bytes to the system, which keeps them.
    if (!m_file.seek(offset)) {
        m_error = m_file.errorString();
        return false;
    }
    while (!bytes.isEmpty()) {
        // A short write is followed by one that fails with the reason.
        const qint64 n = m_file.write(bytes.data(), bytes.size());
        if (n <= 0) {
            m_error = m_file.errorString();
            return false;
        }
        bytes = bytes.sliced(n);
    }
    return true;
}

void RunJournal::sync()
{
#ifdef Q_OS_UNIX
    if (holding())
        ::fdatasync(m_file.handle());
#endif
}

void RunJournal::remove()
{
    m_header.clear();
    m_waiting.clear();
    m_error.clear();
    if (!holding())
        return;
    // Removed while still locked, so no other program takes the old file for the named one.
    QFile::remove(m_path);
    release();
}

QStringList RunJournal::leftBehind() const
{
    QStringList left;
    for (int n = 1; n <= m_alternatives; ++n) {
        const QString name = journalAlternative(m_base, n);
        if ((holding() && name == m_path) || !QFileInfo::exists(name))
            continue;
        QFile probe(name);
        if (probe.open(QIODevice::ReadOnly) && lockFile(probe.handle(), name))
            left << name;
    }
    return left;
}

bool RunJournal::exists() const
{
    return QFileInfo::exists(m_path);
}

bool RunJournal::adopt(const QString& path)
{
    if (!QFileInfo::exists(path) || !take(path, false))
        return false;
    m_error.clear();
    return true;
}

std::optional<JournalRun> RunJournal::read() const
{
    QFile file(m_path);
    // No journal a run writes is larger; anything larger is not one.
    constexpr qint64 kLargest = kJournalHeaderSize + qint64(kMaxCount) * kJournalRecordSize;
    // The size limit, 1,600,016 bytes, is checked before readAll so that an oversized file is not
    // loaded into memory.
    if (!file.open(QIODevice::ReadOnly) || file.size() > kLargest)
        return std::nullopt;
    return readJournal(file.readAll());
}

QString RunJournal::keepAside()
{
    QString aside = m_path + QStringLiteral(".unusable");
    for (int n = 2; QFileInfo::exists(aside); ++n)
        aside = m_path + QStringLiteral(".unusable-%1").arg(n);
    const bool renamed = holding() && QFile::rename(m_path, aside);
    release();
    return renamed ? aside : QString();
}
