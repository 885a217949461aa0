#pragma once

#include <QString>

// Shell completions made of the subcommand table: every command, every option, and for an
// option's value what it names (a file, a folder, a port, one of the words of "de|en").
QString bashCompletion();
QString zshCompletion();
QString fishCompletion();
