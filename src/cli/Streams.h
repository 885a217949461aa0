#pragma once

#include <QTextStream>

// The command's output and its messages: one stream each for the whole program, so what
// the subcommands write leaves in the order they wrote it.
QTextStream& out();
QTextStream& err();
