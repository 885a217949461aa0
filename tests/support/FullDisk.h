#pragma once

// A folder where every write fails as on a full disk, for the tests of failed saves. Where
// the test may mount one (as root), a tmpfs of 256 KiB filled to its last block; else a
// file-size limit of a few bytes on this process and the programs it starts, with the
// signal that limit raises ignored, so writes fail with EFBIG instead. Files made with
// `keep` before `fill()` are the earlier files whose bytes a failed save must leave.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/mount.h>
#include <sys/resource.h>

class FullDisk {
public:
    FullDisk()
    {
        m_mounted = ::mount("kslm-full", QFile::encodeName(m_dir.path()).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                        "size=256k")
            == 0;
    }
    ~FullDisk()
    {
        if (m_limited) {
            ::setrlimit(RLIMIT_FSIZE, &m_oldLimit);
            std::signal(SIGXFSZ, SIG_DFL);
        }
        if (m_mounted)
            ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    QString path(const QString& name) const { return m_dir.filePath(name); }

    // An earlier file, written while there is room.
    void keep(const QString& name, const QByteArray& bytes) const
    {
        QDir().mkpath(QFileInfo(path(name)).absolutePath());
        QFile file(path(name));
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
    }

    // From here on nothing more fits. False when neither way could be set up.
    bool fill()
    {
        if (m_mounted) {
            QFile filler(path(QStringLiteral(".filler")));
            if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
                return false;
            const QByteArray block(4096, 'f');
            while (filler.write(block) == block.size()) {
            }
            return true;
        }
        std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &m_oldLimit);
        rlimit tiny = m_oldLimit;
        tiny.rlim_cur = 8;
        m_limited = ::setrlimit(RLIMIT_FSIZE, &tiny) == 0;
        return m_limited;
    }

    // Room again: the filler goes, or the limit is lifted.
    void empty()
    {
        if (m_mounted)
            QFile::remove(path(QStringLiteral(".filler")));
        if (m_limited) {
            ::setrlimit(RLIMIT_FSIZE, &m_oldLimit);
            m_limited = false;
        }
    }

    // A real file system fills: a program started before fill() finds it full too.
    bool mounted() const { return m_mounted; }

    // What the system says, in this process's language, for a write that does not fit:
    // "No space left on device", or "File too large" under the limit.
    QString reason() const { return QString::fromLocal8Bit(std::strerror(m_mounted ? ENOSPC : EFBIG)); }

    // The names in the folder, but for the filler: a failed save leaves no piece behind.
    QStringList entries(const QString& folder = {}) const
    {
        QStringList names = QDir(path(folder)).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
        names.removeAll(QStringLiteral(".filler"));
        return names;
    }

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
    bool m_limited = false;
    rlimit m_oldLimit{};
};
