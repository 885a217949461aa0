#pragma once

#include <QCommandLineParser>

// The subcommands that talk to the meter.
int runPorts(const QCommandLineParser& args);
int runIdentify(const QCommandLineParser& args);
int runLive(const QCommandLineParser& args);
int runRecord(const QCommandLineParser& args);
int runDownload(const QCommandLineParser& args);
int runRecall(const QCommandLineParser& args);
// A monitoring station, and the collector of many.
int runMonitor(const QCommandLineParser& args);
int runCollect(const QCommandLineParser& args);

// The subcommands on files.
int runSets(const QCommandLineParser& args);
int runExport(const QCommandLineParser& args);
int runStats(const QCommandLineParser& args);
int runAssess(const QCommandLineParser& args);
// Runs the window program's report writer.
int runReport(const QCommandLineParser& args);
// kslm_2, which draws the reports: beside kslm when installed, else in the build tree.
QString windowProgramPath();

// Prints a help page or the generated man page and completion.
int runHelp(const QCommandLineParser& args);
