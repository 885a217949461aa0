#pragma once

#include "PortDoctor.h"

#include <QStringList>

// Where serial lock files are kept; /var/lock is a link to /run/lock on most systems.
inline const QStringList kLockFolders = {QStringLiteral("/run/lock"), QStringLiteral("/var/lock")};

// What the system reports about the device at path (stat, the user's groups, lock files
// naming it) after the port component failed to open it the way failure says.
PortFacts readPortFacts(const QString& name, const QString& path, OpenFailure failure, const QString& systemText,
    const QStringList& lockFolders = kLockFolders);

// The lock file names a device can have: the way Qt names it ("pts_3" for /dev/pts/3,
// "_tmp_meter" for /tmp/meter), for the path as given and links followed, and the plain
// device name others use ("ttyUSB0").
QStringList lockFileNames(const QString& path, const QString& target);
