/*
 * Reads the process id out of a lock file's content and picks the one-line message for a port that
 * failed to open. Both functions work only on what they are given and touch no device; a lock
 * holder reaches the diagnosis through PortFacts.
 */
#include "PortDoctor.h"

#include "core/TextTable.h"

#include <QtEndian>

#include <algorithm>
#include <cstdint>
#include <limits>

std::optional<qint64> lockFilePid(QByteArrayView content)
{
    const qsizetype end = content.indexOf('\n');
    const QByteArray line = (end < 0 ? content : content.first(end)).toByteArray().trimmed();
    // Ten digits at most always fit in 64 bits, so only the range test below has to reject large
    // values.
    if (!line.isEmpty() && line.size() <= 10) {
        bool digits = true;
        for (char c : line)
            digits = digits && c >= '0' && c <= '9';
        if (digits) {
            const qint64 pid = line.toLongLong();
            if (pid > 0 && pid <= std::numeric_limits<std::int32_t>::max())
                return pid;
            // A number out of range, such as "0", ends here and is not tried as binary.
            return std::nullopt;
        }
    }
    const bool text = std::all_of(content.begin(), content.end(), [](char c) { return c == '\n' || (c >= ' ' && c < 0x7F); });
    if (content.size() == 4 && !text) {
        // Lowest byte first: D2 04 00 00 gives 1234.
        const qint64 pid = qFromLittleEndian<std::int32_t>(content.data());
        if (pid > 0)
            return pid;
    }
    return std::nullopt;
}

// The first matching case wins, so the order matters: whether the device exists and is a serial
// one comes before permissions, and a named lock holder before the general refusal.
QString diagnosePort(const PortFacts& f)
{
    if (!f.exists || f.failure == OpenFailure::NotFound)
        return GetText(u"Message.PortGone").arg(f.name);
    if (!f.characterDevice || f.failure == OpenFailure::NotATerminal)
        return GetText(u"Message.PortNotSerial").arg(f.name);
    if (!f.accessible) {
        // This must precede the next test, which would also match a user already listed in the
        // group and advise joining it again.
        if (f.groupMayReadWrite && f.groupListed && !f.groupHeld)
            return GetText(u"Message.PortGroupAfterLogin").arg(f.name, f.group);
        if (f.groupMayReadWrite && !f.groupHeld)
            return GetText(u"Message.PortJoinGroup").arg(f.name, f.group);
        return GetText(u"Message.PortNoPermission").arg(f.name, f.owner, f.group);
    }
    if (f.lockHolder) {
        const QString program = f.lockHolder->program.isEmpty() ? QStringLiteral("?") : f.lockHolder->program;
        return GetText(u"Message.PortInUseBy").arg(f.name, program, QString::number(f.lockHolder->pid));
    }
    // Readable and writable, yet refused: another program holds it for itself.
    if (f.failure == OpenFailure::Permission)
        return GetText(u"Message.PortInUse").arg(f.name);
    return GetText(u"Message.PortCannotOpen").arg(f.name, f.systemText);
}
