#pragma once

#include <QCommandLineParser>
#include <QString>
#include <QStringList>

#include <vector>

// The subcommands of kslm: one table row each, holding the help that --help prints, the man
// page and the bash completion are made of, and the function that runs it.

struct CliOption {
    QString name;      // long name without dashes; a one-letter name is the short form
    QString valueName; // empty for a switch
    QString help;
    QStringList alias; // further names, such as "o" beside "output"
};

struct CliCommand {
    QString name;
    QString synopsis; // the arguments after the name
    QString summary;  // one line
    QString details;  // paragraphs separated by blank lines; may be empty
    std::vector<CliOption> options;
    // Runs with the parsed arguments; returns the exit status.
    int (*run)(const QCommandLineParser& args);
};

const std::vector<CliCommand>& cliCommands();
// The options every command takes: -q and --language (a command's own --language is the same).
const std::vector<CliOption>& commonOptions();
const CliCommand* findCommand(const QString& name);

// The whole help of one subcommand, and of kslm itself.
QString commandHelp(const CliCommand& command);
QString programHelp();
// The man page in roff, made of the same table (the shell completions too: Completions.h).
QString manPage();
