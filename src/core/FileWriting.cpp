#include "FileWriting.h"

#include <cerrno>
#include <cstring>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

// Qt's own text where Qt saw the failure; errno where Qt let it pass (a short write), which
// Qt would call "Unknown error".
QString failureReason(const QFileDevice& file)
{
    if (file.error() == QFileDevice::NoError && errno != 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    return file.errorString();
}

// Whatever the file still buffers goes to the system, and from there to the disk.
std::optional<QString> toDisk(QFileDevice& file)
{
    errno = 0;
    if (!file.flush())
        return failureReason(file);
#ifdef Q_OS_UNIX
    // A pipe or terminal cannot be synced (EINVAL) and needs not be.
    if (::fsync(file.handle()) != 0 && errno != EINVAL)
        return failureReason(file);
#endif
    return std::nullopt;
}

} // namespace

QString cannotCreateText(const QString& path, const QString& reason)
{
    return QStringLiteral("Cannot create file \"%1\". %2").arg(path, reason);
}

QString cannotOpenText(const QString& path, const QString& reason)
{
    return QStringLiteral("Cannot open file \"%1\". %2").arg(path, reason);
}

std::optional<QString> writeAll(QFileDevice& file, QByteArrayView bytes)
{
    errno = 0;
    if (file.write(bytes.data(), bytes.size()) != bytes.size())
        return failureReason(file);
    return std::nullopt;
}

std::optional<QString> writeThrough(QFileDevice& file, QByteArrayView bytes)
{
    if (std::optional<QString> reason = writeAll(file, bytes))
        return reason;
    return toDisk(file);
}

AtomicFile::AtomicFile(const QString& path) : m_path(path), m_file(path) {}

bool AtomicFile::open()
{
    // Unbuffered: a write the system refuses fails there, not in a flush at commit.
    errno = 0;
    if (m_file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return true;
    m_error = cannotCreateText(m_path, failureReason(m_file));
    return false;
}

bool AtomicFile::write(QByteArrayView bytes)
{
    if (m_error)
        return false;
    const std::optional<QString> reason = writeAll(m_file, bytes);
    if (!reason)
        return true;
    m_error = cannotCreateText(m_path, *reason);
    m_file.cancelWriting();
    return false;
}

std::optional<QString> AtomicFile::commit()
{
    if (m_error)
        return m_error;
    if (const std::optional<QString> reason = toDisk(m_file)) {
        m_error = cannotCreateText(m_path, *reason);
        m_file.cancelWriting();
        return m_error;
    }
    errno = 0;
    if (!m_file.commit())
        m_error = cannotCreateText(m_path, failureReason(m_file));
    return m_error;
}

std::optional<QString> writeWholeFile(const QString& path, QByteArrayView bytes)
{
    AtomicFile file(path);
    if (!file.open())
        return file.error();
    file.write(bytes);
    return file.commit();
}

std::optional<QString> checkCanSave(const QString& path)
{
    QSaveFile probe(path);
    errno = 0;
    if (!probe.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return cannotCreateText(path, failureReason(probe));
    const std::optional<QString> reason = writeThrough(probe, "?");
    probe.cancelWriting();
    if (reason)
        return cannotCreateText(path, *reason);
    return std::nullopt;
}
