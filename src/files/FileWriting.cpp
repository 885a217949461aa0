/*
 * Writes files through QSaveFile and turns failures into error texts. The calls go open, then
 * write as often as needed, then commit. The first error makes later writes do nothing, and commit
 * then returns it without replacing the old file.
 */
#include "FileWriting.h"

QString cannotCreateText(const QString& path, const QString& reason)
{
    // Both values go in with one arg call, so a "%2" inside the path stays as it is.
    return QStringLiteral("Cannot create file \"%1\". %2").arg(path, reason);
}

QString cannotOpenText(const QString& path, const QString& reason)
{
    return QStringLiteral("Cannot open file \"%1\". %2").arg(path, reason);
}

AtomicFile::AtomicFile(const QString& path) : m_path(path), m_file(path) {}

bool AtomicFile::open()
{
    if (m_file.open(QIODevice::WriteOnly))
        return true;
    m_error = cannotCreateText(m_path, m_file.errorString());
    return false;
}

void AtomicFile::write(QByteArrayView bytes)
{
    if (!m_error && m_file.write(bytes.data(), bytes.size()) != bytes.size())
        m_error = cannotCreateText(m_path, m_file.errorString());
}

std::optional<QString> AtomicFile::commit()
{
    if (!m_error && !m_file.commit())
        m_error = cannotCreateText(m_path, m_file.errorString());
    return m_error;
}

std::optional<QString> writeWholeFile(const QString& path, QByteArrayView bytes)
{
    AtomicFile file(path);
    if (!file.open())
        return file.error();
    // No check is needed here, because commit reports a failed write.
    file.write(bytes);
    return file.commit();
}
