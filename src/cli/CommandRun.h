#pragma once

#include <QString>

#include <functional>

// What the subcommands share in running: the usage error, the event loop until a condition,
// and the stop that SIGINT or SIGTERM asks for.

// "kslm COMMAND: text" and where the help is, on stderr; returns the usage exit status.
int usage(const QString& command, const QString& text);
// Lets the event loop run until done() holds, looking every 50 ms.
void runUntil(const std::function<bool()>& done);
// From now on SIGINT and SIGTERM ask for a stop instead of ending the program.
void stopOnSignals();
bool stopRequested();
