#pragma once

#include "core/FileWriting.h"

#include <QTextStream>

#include <optional>

// The command's output and its messages: one stream each for the whole program, so what
// the subcommands write leaves in the order they wrote it.
QTextStream& out();
QTextStream& err();

// Flushes the output; the system's reason ("No space left on device") when any of it did
// not reach standard output, now or at an earlier flush.
std::optional<QString> outputFailure();

// Standard output for bytes as they are, a file's content, after what out() holds.
ByteSink& outputBytes();

// What the program tells on the way (connections, progress, what it wrote): stderr, or
// nowhere once quiet. Errors go to err() all the same.
QTextStream& status();
void setQuiet(bool quiet);
