#pragma once

#include <QByteArrayView>
#include <QString>

#include <optional>

// Why a port cannot be opened, in one line for the user: worked out from what the system
// reports about the device (SystemPortFacts.h reads it), so every answer can be tested
// without the device.

// How the port component itself reported the failed open.
enum class OpenFailure { NotFound, Permission, NotATerminal, Other };

// The process a lock file names.
struct LockHolder {
    qint64 pid = 0;
    QString program; // its command name; empty when the system does not say
};

struct PortFacts {
    // The port as the user named it: "ttyUSB0", "/dev/serial/by-id/...".
    QString name;
    // The path, links followed, names something.
    bool exists = false;
    bool characterDevice = false;
    // This process may read and write it.
    bool accessible = false;
    QString owner;
    QString group;
    // The owning group may read and write it.
    bool groupMayReadWrite = false;
    // This process holds the group now / the group database lists the user in it (a user
    // added to the group holds it only from the next login on).
    bool groupHeld = false;
    bool groupListed = false;
    // A living process that a lock file for the device names.
    std::optional<LockHolder> lockHolder;
    OpenFailure failure = OpenFailure::Other;
    // The port component's own words on the failure.
    QString systemText;
};

// The process id in a serial lock file: ten ASCII digits with a newline (the usual
// form), the first line of Qt's lock file, or a 4-byte binary number (the old form).
std::optional<qint64> lockFilePid(QByteArrayView content);

// The one line: gone, not a serial device, no permission (with the group to join and the
// command that joins it), in use (by which process), or the system's own words.
QString diagnosePort(const PortFacts& facts);
