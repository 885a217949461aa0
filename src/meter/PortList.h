#pragma once

#include <QStringList>

// The ports to scan: those named on the command line first, in their order (an adapter
// the system does not list, a simulated meter's pseudo-terminal), then the system's,
// each once.
inline QStringList portListFor(const QStringList& commandLinePorts, const QStringList& systemPorts)
{
    QStringList ports = commandLinePorts + systemPorts;
    ports.removeDuplicates();
    return ports;
}
