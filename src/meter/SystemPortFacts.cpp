/*
 * Collects what the system can tell about a serial device that failed to open: its file type,
 * owner and permissions, the user's group membership, and a living process named in a lock file.
 * readPortFacts fills one record from these helpers. On Unix it stops early when the path cannot
 * be examined; elsewhere it relies on the failure kind.
 */
#include "SystemPortFacts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>
#endif

namespace {

QString qtLockName(const QString& path)
{
    QString name = path.startsWith(u"/dev/") ? path.mid(5) : path;
    return name.replace(u'/', u'_');
}

#ifdef Q_OS_UNIX
QString userName(uid_t uid)
{
    const passwd* pw = getpwuid(uid);
    return pw ? QString::fromLocal8Bit(pw->pw_name) : QString::number(uid);
}

QString groupName(gid_t gid)
{
    const group* gr = getgrgid(gid);
    return gr ? QString::fromLocal8Bit(gr->gr_name) : QString::number(gid);
}

// Asks about the running process, whose groups were fixed at login; listedInGroup asks the
// database. The two differ when the user was added to the group after logging in.
bool holdsGroup(gid_t gid)
{
    // Checked apart because getgroups need not include the effective group.
    if (getegid() == gid)
        return true;
    // A size of 0 returns just the count; -1 on error becomes an empty vector.
    const int n = getgroups(0, nullptr);
    std::vector<gid_t> groups(std::size_t(std::max(n, 0)));
    if (n > 0 && getgroups(n, groups.data()) == n)
        for (gid_t g : groups)
            if (g == gid)
                return true;
    return false;
}

// As the group database has it, which is what the next login gives.
bool listedInGroup(gid_t gid)
{
    const passwd* pw = getpwuid(geteuid());
    if (!pw)
        return false;
    // The primary group stands in the user's own entry and may be missing from the group's member
    // list.
    if (pw->pw_gid == gid)
        return true;
    const QByteArray user = pw->pw_name;
    const group* gr = getgrgid(gid);
    if (!gr)
        return false;
    for (char** member = gr->gr_mem; member && *member; ++member)
        if (user == *member)
            return true;
    return false;
}

bool alive(qint64 pid)
{
    // Signal 0 delivers nothing and only tests for the process; EPERM means it exists but belongs
    // to someone else.
    return kill(pid_t(pid), 0) == 0 || errno == EPERM;
}
#endif

std::optional<LockHolder> lockHolder(const QStringList& names, const QStringList& folders)
{
#ifdef Q_OS_UNIX
    for (const QString& folder : folders) {
        for (const QString& name : names) {
            QFile lock(QDir(folder).filePath("LCK.." + name));
            if (!lock.open(QIODevice::ReadOnly))
                continue;
            const std::optional<qint64> pid = lockFilePid(lock.read(64));
            // A lock left by a dead process holds nothing, so the search goes on.
            if (!pid || !alive(*pid))
                continue;
            QFile comm(QStringLiteral("/proc/%1/comm").arg(*pid));
            LockHolder holder{*pid, {}};
            if (comm.open(QIODevice::ReadOnly))
                holder.program = QString::fromLocal8Bit(comm.read(64)).trimmed();
            return holder;
        }
    }
#else
    Q_UNUSED(names);
    Q_UNUSED(folders);
#endif
    return std::nullopt;
}

} // namespace

QStringList lockFileNames(const QString& path, const QString& target)
{
    // For a link /dev/meter to /dev/ttyUSB0 this gives "meter" and "ttyUSB0"; the second arises
    // twice and is reduced to one.
    QStringList names{qtLockName(path)};
    if (!target.isEmpty()) {
        names << qtLockName(target) << QFileInfo(target).fileName();
    }
    names.removeDuplicates();
    return names;
}

PortFacts readPortFacts(const QString& name, const QString& path, OpenFailure failure, const QString& systemText,
    const QStringList& lockFolders)
{
    PortFacts f;
    f.name = name;
    f.failure = failure;
    f.systemText = systemText;
#ifdef Q_OS_UNIX
    const QByteArray native = QFile::encodeName(path);
    struct stat st {};
    if (stat(native.constData(), &st) != 0)
        return f;
    f.exists = true;
    f.characterDevice = S_ISCHR(st.st_mode);
    f.accessible = access(native.constData(), R_OK | W_OK) == 0;
    f.owner = userName(st.st_uid);
    f.group = groupName(st.st_gid);
    // Both bits must be set: mode 0660 passes, 0640 does not.
    f.groupMayReadWrite = (st.st_mode & (S_IRGRP | S_IWGRP)) == (S_IRGRP | S_IWGRP);
    f.groupHeld = holdsGroup(st.st_gid);
    f.groupListed = listedInGroup(st.st_gid);
#else
    // Without these calls, what the port component said is all there is; a port refused
    // there is one that another program holds.
    f.exists = failure != OpenFailure::NotFound;
    f.characterDevice = true;
    f.accessible = true;
#endif
    f.lockHolder = lockHolder(lockFileNames(path, QFileInfo(path).canonicalFilePath()), lockFolders);
    return f;
}
