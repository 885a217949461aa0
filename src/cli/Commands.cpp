#include "Commands.h"

#include "ExitCodes.h"
#include "Subcommands.h"

#include <QRegularExpression>

namespace {

// The value name "DEV" makes this an option that takes a value; an empty one, as in jsonOption,
// makes a switch. optionNames and bashCompletion both go by that.
CliOption portOption()
{
    return {"port", "DEV", "The meter's serial port (repeatable: tried in turn). Without it, every port the "
                           "system lists is tried.", {}};
}
CliOption jsonOption()
{
    return {"json", {}, "One JSON object per line, times in ISO 8601.", {}};
}
CliOption isoOption()
{
    return {"iso", {}, "Times in ISO 8601 in the text form.", {}};
}
// The help is an argument because each command writes another kind of file, while the name and its
// short form stay the same.
CliOption outputOption(const QString& help)
{
    return {"output", "FILE", help, {"o"}};
}

const QString kTableKinds = QStringLiteral(
    "The kind of FILE is its extension: .ghf a graph file, .txt a table with tabs, .csv a table with commas "
    "(with --iso the standard CSV), .jsonl JSON Lines.");

// The standard forms, for the man page and --help of the commands that write them.
const QString kStandardForms = QStringLiteral(
    "The standard CSV (--iso) and JSON Lines read the same under every locale. The CSV is UTF-8 with a header "
    "line and CR LF line ends, comma-separated, quoted as RFC 4180 does, with the columns time (ISO 8601 with "
    "milliseconds and the offset from UTC, 2027-01-04T10:00:00.250+01:00), localTime (the same instant on the "
    "local clock without offset, which spreadsheets read as a date), level (dB, one decimal, a point), "
    "weighting (A or C), timeWeighting (FAST or SLOW) and dataSet (the number of the data set of a collection); a "
    "text not known is empty. JSON Lines has one object a reading with the keys time, epoch (seconds since "
    "1970-01-01 UTC, three decimals), level, weighting, timeWeighting and dataSet, the same values, null for a "
    "text not known. Every command that reads a table reads both back: a .csv whose first line begins with "
    "\"time,\" is the standard CSV.");

const QString kStandardStreams = QStringLiteral(
    "FILE - reads standard input, its kind told by its content: a graph file, a run's journal, a standard "
    "export, a table (tabs in its first line: .txt, commas: .csv), else a collection file.");

const QString kExitStatus = QStringLiteral(
    "0 success; 1 no meter answered; 2 usage error; 3 an input file is missing, damaged or of no known kind; "
    "4 the port could not be opened; 5 the meter stopped answering during a transfer; 6 the output file or "
    "standard output could not be written; 7 the span asked for holds no readings; 10 + n a download that ended with result n: 11 data error, 12 memory error, "
    "13 incomplete, 14 bad size, 15 not confirmed, 16 no data sets.");

// The keys of every --json form, for the man page and the README.
const QString kJsonForms = QStringLiteral(
    "Every object has \"format\", the kind of object, and \"version\", now 1, raised when a key changes its "
    "meaning or goes (new keys may come without it). Levels are in dB to 0.1, seconds to 0.001; each ISO 8601 "
    "time (with milliseconds and the offset from UTC) has its seconds since 1970-01-01 UTC beside it, named "
    "epoch for time and KEYEpoch for the others; a value not known is null.\n\n"
    "kslm.port (ports): port, ready, problem.\n\n"
    "kslm.meter (identify): port, model.\n\n"
    "kslm.reading (live): time, epoch, level, weighting (A, C), timeWeighting (FAST, SLOW), recording, maxMin "
    "(MAX, MIN, MAX/MIN), overRange, underRange, memoryFull, memoryRead, display, battery, meterTime, meterDate.\n\n"
    "kslm.record (record): n, time, epoch, level.\n\n"
    "kslm.value (recall): n, level, time, epoch, weighting, timeWeighting.\n\n"
    "kslm.set (sets): set, start, startEpoch, startInvented, interval, values, weighting, max, maxTime, "
    "maxTimeEpoch, min, minTime, minTimeEpoch, average.\n\n"
    "kslm.stats (stats): file, start, startEpoch, samplingRate, points, readings, max, maxTime, maxTimeEpoch, "
    "min, minTime, minTimeEpoch, average, leq, lmax, lmin, l5, l10, l50, l90, l95, sel, spanSeconds, "
    "secondsAboveLimit, frequencyWeighting, timeWeighting, weightings (from, time, epoch, frequencyWeighting, "
    "timeWeighting).\n\n"
    "kslm.assess (assess): kind (day, event, series) and the keys its help names.");

} // namespace

const std::vector<CliOption>& commonOptions()
{
    static const std::vector<CliOption> options{
        {"q", {}, "Quiet: nothing on stderr but errors (no connection status, progress or files written).", {}},
        {"language", "de|en", "The language of messages and labels; without it, German under a German locale "
                              "and English under any other.", {}},
    };
    return options;
}

const std::vector<CliCommand>& cliCommands()
{
    static const std::vector<CliCommand> commands{
        {"ports", "[--json]", "List the serial ports and what the system says of each.",
            "One port a line: its name, then \"ready\" or why it cannot be opened (missing, not a serial "
            "device, no permission and the group to join, in use by which process).",
            {jsonOption()}, runPorts},
        {"identify", "[--port DEV] [--json]", "Ask for the meter's identification and print its model.",
            "Exits with 1 when no meter answers, with 4 when the port cannot be opened.",
            {portOption(), jsonOption()}, runIdentify},
        {"live", "[--port DEV] [--count N] [--json | --iso]", "Print the live readings, one a line.",
            "Each line holds the time, the level, the weighting, the time weighting and the indicators the "
            "display shows. Connection changes go to stderr. When the meter goes away, kslm waits for it and "
            "goes on by itself when it is back.",
            {portOption(), {"count", "N", "Stop after N readings.", {}}, jsonOption(), isoOption()}, runLive},
        {"record", "[--port DEV] --rate S (--count N | --duration T) -o FILE [--json | --iso]",
            "Run an online measurement without a window and write it to FILE.",
            "A reading is taken at most every S seconds (0.1 to 3600), as the window program's online run "
            "takes them, N readings (1 to 99999) or as many as T takes (seconds, 15m, 2h, 1d or h:mm:ss). "
            "When the meter's frames come slower than S, a reading comes with every frame S allows: the "
            "command says at the start how often that is, and T is counted at that pace. "
            "Before the meter is looked for, FILE and FILE.journal are made sure of: a name that cannot be "
            "written, or a FILE.journal already there, exits with 6. Each reading taken is printed and written "
            "at once to FILE.journal; a run killed on the way leaves that journal, which export and stats read. "
            "When the journal cannot be written (a full disk), stderr says from which reading on; the readings "
            "stay in memory and the journal takes them again as soon as it can. Ctrl+C (SIGINT) or SIGTERM ends "
            "the run early and FILE is written with the readings taken; the journal is removed only once FILE "
            "reads back with every reading.\n\n"
                + kTableKinds,
            {portOption(), {"rate", "S", "Seconds between readings.", {}},
                {"count", "N", "Number of readings.", {}}, {"duration", "T", "Length of the run.", {}},
                outputOption("The file to write (.ghf, .txt, .csv, .jsonl)."), jsonOption(),
                {"iso", {}, "Times in ISO 8601 in the text form; FILE.csv as the standard CSV.", {}}},
            runRecord},
        {"monitor", "--port DEV --out DIR [--rate S] [--config FILE] [--mqtt URL]",
            "Run a monitoring station: readings day after day, a file a day, published over MQTT.",
            "Runs until stopped (SIGTERM or Ctrl+C). A reading is taken every S seconds (1 to 3600, default 1) and "
            "written at once to DIR/DAY.journal, so a killed station loses none. At local midnight and at a stop "
            "the day is written as DIR/DAY.ghf and DIR/DAY.csv, and kslm_2 draws its report, DIR/DAY.pdf; a "
            "start on the same day goes on with that day, and one on a later day first writes the days left "
            "unwritten. A meter unplugged is waited for and goes on by itself when it is back. Below the "
            "free-space floor (min-free-mb, default 100) nothing more is written until there is room again. "
            "Messages go to stderr with journald's priority prefixes.\n\n"
            "With --mqtt mqtt://HOST:PORT/PREFIX (mqtts:// for TLS) each reading is published to "
            "PREFIX/STATION/level (QoS 0), each minute's Leq and Lmax to PREFIX/STATION/leq1m (QoS 1), limit "
            "crossings to PREFIX/STATION/alarm and a retained PREFIX/STATION/status, which the broker turns to "
            "offline when the station goes without a word. QoS 1 messages wait through an outage of the broker "
            "(queue= of them, the oldest dropped first and counted in the status).\n\n"
            "The configuration file holds key=value lines: port, out, rate, mqtt (the command line wins over "
            "them), station (default the host name), limit (dB), min-free-mb, queue, and mqtt-ca, mqtt-user and "
            "mqtt-password, which are taken from the file only.",
            {{"port", "DEV", "The meter's serial port; a /dev/serial/by-id/ name survives a replug.", {}},
                {"out", "DIR", "The station's folder.", {}},
                {"rate", "S", "Seconds between readings (default 1).", {}},
                {"config", "FILE", "The station's configuration file.", {}},
                {"mqtt", "URL", "The broker and the topics' prefix: mqtt://HOST:PORT/PREFIX.", {}}},
            runMonitor},
        {"collect", "--mqtt URL --out DIR [--config FILE]",
            "Gather the 1-minute levels of every station under a prefix into daily files.",
            "Subscribes to PREFIX/+/leq1m and writes each station's minutes to DIR/STATION/DAY.csv (UTF-8, a "
            "header line, ISO 8601 times with the station's offset, a point decimal), rewritten whole as each "
            "minute comes; a minute that came twice is one line, and a station's outage is a gap. The broker "
            "keeps the collector's session, so the minutes of its own restart wait there. The configuration "
            "file may hold mqtt, out, mqtt-ca, mqtt-user and mqtt-password.",
            {{"mqtt", "URL", "The broker and the prefix: mqtt://HOST:PORT/PREFIX.", {}},
                {"out", "DIR", "The folder of the stations' files.", {}},
                {"config", "FILE", "A configuration file with the broker's login.", {}}},
            runCollect},
        {"download", "[--port DEV] -o FILE.rec [--retries N]", "Download the logger memory into a data set "
                                                               "collection file.",
            "The same checks and retries as the window program's download. A progress bar goes to stderr "
            "when it is a terminal. FILE is written only after a download without fault and is never "
            "replaced by a failed one; the exit status is the result (see EXIT STATUS).",
            {portOption(), outputOption("The collection file to write (.rec)."),
                {"retries", "N", "Attempts after a failed one (default 2).", {}}},
            runDownload},
        {"recall", "[--port DEV] [-o FILE] [--json | --iso]", "Read the single values stored on the meter.",
            "Prints them, and writes them to FILE as the single-values window saves its table: a capture "
            "file (.cap, tabs), .txt with tabs or .csv with commas.",
            {portOption(), outputOption("The table file to write."), jsonOption(), isoOption()}, runRecall},
        {"sets", "FILE.rec [--json | --iso]", "List the data sets of a collection file.",
            "As the data sets grid lists them (number, date, time, interval, values, weighting), with each "
            "set's maximum, minimum and average.",
            {jsonOption(), isoOption()}, runSets},
        {"export", "FILE.rec --set N -o OUT [--iso] | FILE -o OUT [--iso] | FILE -o - [--format ghf|txt|csv|jsonl] [--iso]",
            "Convert a data set, a graph file, a table file or a run's journal to a table or graph file.",
            "FILE is a collection file (.rec, with --set), a graph file (.ghf), a table file (.txt, .csv, "
            ".jsonl) or the journal a killed record left (FILE.journal). OUT's kind is its extension: .ghf, .txt "
            "or .csv in the system's formats, .csv with --iso the standard CSV, .jsonl JSON Lines. "
                + kStandardStreams + "\n\n" + kStandardForms,
            {{"set", "N", "The data set of a collection file, from 1.", {}},
                outputOption("The file to write (.ghf, .txt, .csv, .jsonl), or - for standard output."),
                {"iso", {}, "Write OUT.csv as the standard CSV, not in the system's formats.", {}},
                {"format", "ghf|txt|csv|jsonl", "What -o - writes, as OUT's extension would tell it (default txt).",
                    {}}},
            runExport},
        {"stats", "FILE [--set N] [--from T] [--to T] [--json | --iso]",
            "The summary and acoustic figures of a series.",
            "FILE is a graph file (.ghf), a collection file (.rec, with --set), a table file (.txt, .csv, .jsonl) "
            "or a run's journal; - is standard input, its kind told by its content as for export. --from and "
            "--to keep the readings from T to T, both included: ISO 8601 (2014-10-13T09:05:30) or the "
            "system's date and time. The weighting line names the readings' frequency and time weighting "
            "and, where it changed, each change with the time of its first reading; --json gives "
            "frequencyWeighting and timeWeighting where all readings share one (null otherwise) and "
            "weightings, one object per change (from: its first reading's index, time, both weightings).",
            {{"set", "N", "The data set of a collection file, from 1.", {}},
                {"from", "T", "The first time to count.", {}}, {"to", "T", "The last time to count.", {}},
                jsonOption(), isoOption()},
            runStats},
        {"assess", "FILE [--set N] [--periods eu|de|HH-HH-HH] [--limits DAY,NIGHT] [--json | --iso]",
            "The noise assessment of a series: levels by period of the day, Lden, rating levels and events.",
            "For each day: Ld, Le and Ln over the periods (the night belongs to the day it starts on), Lden "
            "with the periods' lengths, the rating level of the day (06-22) and of the night (its loudest "
            "hour) against the limits, and the events per period; then each event (start, duration, Lmax, "
            "SEL) and the whole series. A reading stands for the series' spacing; a figure whose period the "
            "readings cover less than the required share is marked with *. --json prints an object per day "
            "(with its hourly Leq, Lmax and L90), per event and for the series, with frequencyWeighting and "
            "timeWeighting where all readings share one; the text form gives the levels in dB(A) or dB(C) then. "
            "FILE is read as stats reads it.",
            {{"set", "N", "The data set of a collection file, from 1.", {}},
                {"periods", "eu|de|HH-HH-HH", "Where day, evening and night start: eu 07-19-23 (default), "
                                               "de 06-18-22, or three rising hours.", {}},
                {"limits", "DAY,NIGHT", "The limits of the day's and the night's rating level in dB.", {}},
                {"surcharge", {}, "6 dB on the day's sensitive hours (workdays 06-07 and 20-22; Sundays and "
                                  "holidays 06-09, 13-15 and 20-22).", {}},
                {"holidays", "DATES", "Public holidays, rated as Sundays: 2027-12-25,2027-12-26.", {}},
                {"threshold", "DB", "The level an event rises above (default 65).", {}},
                {"quiet", "S", "Seconds at or below the threshold that end an event (default 10).", {}},
                {"coverage", "PERCENT", "The share of a period its readings must cover (default 75).", {}},
                jsonOption(), isoOption()},
            runAssess},
        {"report", "FILE [--set N] [--language de|en] -o REPORT.pdf",
            "Write the measurement report of a series as one PDF.",
            "FILE is a graph file (.ghf), a collection file (.rec, with --set, default 1), the standard CSV "
            "or JSON Lines (.jsonl). The report holds "
            "what was measured, the graph, the summary and acoustic figures, the notes, the level "
            "distribution and, for a series longer than a day, a graph a day. kslm_2 draws it, without a "
            "window; SOURCE_DATE_EPOCH sets its creation time, so a report can be made again byte for byte. "
            "FILE - reads standard input (a graph file, a standard export, else a collection file); -o - "
            "writes the PDF to standard output.",
            {{"set", "N", "The data set of a collection file, from 1.", {}},
                {"language", "de|en", "The report's language (default German).", {}},
                outputOption("The PDF to write, or - for standard output.")},
            runReport},
        {"help", "[COMMAND] [--man | --bash-completion | --zsh-completion | --fish-completion]", "Show the help of kslm or of one command.", {},
            {{"man", {}, "Print the man page (roff).", {}},
                {"bash-completion", {}, "Print the bash completion script.", {}},
                {"zsh-completion", {}, "Print the zsh completion script.", {}},
                {"fish-completion", {}, "Print the fish completion script.", {}}},
            runHelp},
    };
    return commands;
}

// The name must match exactly, upper and lower case included. An unknown name gives nullptr, which
// the caller has to test; a found row belongs to the table and must not be deleted.
const CliCommand* findCommand(const QString& name)
{
    for (const CliCommand& command : cliCommands())
        if (command.name == name)
            return &command;
    return nullptr;
}

namespace {

// Writes the names as the user types them, further names first: "output" with the alias "o" and
// the value FILE gives "-o, --output FILE". One letter gets one dash, longer names get two.
QString optionNames(const CliOption& option)
{
    QStringList names;
    for (const QString& alias : option.alias)
        names << (alias.size() == 1 ? "-" : "--") + alias;
    names << (option.name.size() == 1 ? "-" : "--") + option.name;
    QString text = names.join(", ");
    if (!option.valueName.isEmpty())
        text += u' ' + option.valueName;
    return text;
}

// Words filled to width columns, each line after the first indented.
QString wrap(const QString& text, int indent, int width)
{
    QString out;
    for (const QString& paragraph : text.split("\n\n")) {
        // One blank line between paragraphs, none before the first.
        if (!out.isEmpty())
            out += u'\n';
        QString line = QString(indent, u' ');
        // Runs of spaces count as one, so the spacing of the source strings does not reach the
        // output.
        for (const QString& word : paragraph.split(u' ', Qt::SkipEmptyParts)) {
            // The width includes the indent: with 6 and 78, 72 columns are left for words. The 1
            // is the space before the word. The first test keeps a word longer than the line from
            // leaving an empty line before it; such a word stands alone and runs past the width.
            if (line.size() > indent && line.size() + 1 + word.size() > width) {
                out += line + u'\n';
                line = QString(indent, u' ');
            }
            if (line.size() > indent)
                line += u' ';
            line += word;
        }
        // Writes the last line of the paragraph, which the loop leaves unfinished. Empty text also
        // gives a line end, so commandHelp tests the details before it calls wrap.
        out += line + u'\n';
    }
    return out;
}

// Makes plain text fit for a man page. Apply it once, to plain text only: a second pass would
// escape the backslashes of the first.
QString roff(QString text)
{
    // Backslashes go first. After the dashes, the backslash of each new "\-" would itself be
    // replaced. "--set" becomes "\-\-set".
    text.replace(u'\\', "\\e");
    text.replace(u'-', "\\-");
    // A dot or an apostrophe at the start of a line marks a roff request, so a text starting with
    // ".ghf" would vanish from the page. "\&" prints nothing and moves it off the first place.
    // Only the start is tested, so the text passed in must be a single line.
    if (text.startsWith(u'.') || text.startsWith(u'\''))
        text.prepend("\\&");
    return text;
}

} // namespace

// Builds the help from one row: usage, summary, details where there are some, then the options.
// Names stand at column 2 and their help is indented by 6, both within 78 columns.
QString commandHelp(const CliCommand& c)
{
    QString text = "Usage: kslm " + c.name + u' ' + c.synopsis + "\n\n" + wrap(c.summary, 0, 78);
    if (!c.details.isEmpty())
        text += u'\n' + wrap(c.details, 0, 78);
    text += "\nOptions:\n";
    for (const CliOption& option : c.options)
        text += "  " + optionNames(option) + u'\n' + wrap(option.help, 6, 78);
    text += "  -h, --help\n      This help.\n";
    return text;
}

QString programHelp()
{
    QString text = "Usage: kslm COMMAND [OPTIONS]\n\nThe command line of the sound level meter: live readings, "
                   "unattended runs, downloads and conversions.\n\nCommands:\n";
    for (const CliCommand& c : cliCommands())
        text += "  " + c.name.leftJustified(10) + c.summary + u'\n';
    text += "\nOptions of every command:\n";
    for (const CliOption& option : commonOptions())
        text += "  " + optionNames(option) + u'\n' + wrap(option.help, 6, 78);
    text += "  --version\n      The version of kslm (alone, without a command).\n";
    text += "\n'kslm COMMAND --help' shows the options of a command.\n\nExit status:\n" + wrap(kExitStatus, 2, 78);
    return text;
}

QString manPage()
{
    QString page = ".TH KSLM 1 \"\" \"kslm\" \"User Commands\"\n.SH NAME\nkslm \\- command line of the sound "
                   "level meter\n.SH SYNOPSIS\n.B kslm\n.I COMMAND\n[\\fIOPTIONS\\fR]\n.SH DESCRIPTION\n"
                   "One program for live readings, unattended online runs, logger downloads and conversions. "
                   "Plain text pipes well; \\fB\\-\\-json\\fR gives one JSON object per line.\n"
                   ".SH OPTIONS\nThese go with every command.\n";
    for (const CliOption& option : commonOptions())
        page += ".TP\n.B " + roff(optionNames(option)) + u'\n' + roff(option.help) + u'\n';
    page += ".TP\n.B \\-\\-version\nThe version of kslm, given alone.\n.SH COMMANDS\n";
    for (const CliCommand& c : cliCommands()) {
        page += ".SS \"kslm " + roff(c.name) + u' ' + roff(c.synopsis) + "\"\n" + roff(c.summary) + u'\n';
        for (const QString& paragraph : c.details.split("\n\n", Qt::SkipEmptyParts))
            page += ".PP\n" + roff(paragraph) + u'\n';
        for (const CliOption& option : c.options)
            page += ".TP\n.B " + roff(optionNames(option)) + u'\n' + roff(option.help) + u'\n';
    }
    page += ".SH JSON OUTPUT\n";
    for (const QString& paragraph : kJsonForms.split("\n\n"))
        page += ".PP\n" + roff(paragraph) + u'\n';
    page += ".SH EXIT STATUS\n" + roff(kExitStatus) + "\n.SH EXAMPLES\n.nf\n"
            "kslm record \\-\\-port /dev/ttyUSB0 \\-\\-rate 1 \\-\\-duration 8h \\-o night.ghf\n"
            "kslm download \\-\\-port /dev/ttyUSB0 \\-o logger.rec && kslm sets logger.rec\n"
            "kslm export logger.rec \\-\\-set 2 \\-o set2.csv\n"
            "kslm export logger.rec \\-\\-set 2 \\-o set2.csv \\-\\-iso\n"
            "kslm export logger.rec \\-\\-set 2 \\-o set2.jsonl && kslm stats set2.jsonl \\-\\-json | jq .leq\n.fi\n";
    return page;
}
