// kslm: the command line of the sound level meter. `kslm help` lists the commands.
#include "Commands.h"
#include "ExitCodes.h"
#include "Streams.h"

#include "core/TextTable.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTextStream>

#include <algorithm>

namespace {

// Qt's own warnings (a pseudo-terminal without modem lines, say) are not for the user of a
// command line; KSLM_DEBUG=1 shows them.
void quietMessages(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    // A fatal message is printed even without the variable, because Qt ends the program after it.
    // The test asks only whether the variable exists, so KSLM_DEBUG=0 shows the messages too.
    if (type == QtFatalMsg || qEnvironmentVariableIsSet("KSLM_DEBUG"))
        QTextStream(stderr) << text << Qt::endl;
}

// What the command wrote must have reached standard output: a full disk or device behind
// it ends the command with a message and a status that says so.
int finished(int status, const QString& command)
{
    if (const std::optional<QString> failure = outputFailure()) {
        err() << "kslm" << (command.isEmpty() ? QString() : u' ' + command) << ": cannot write to standard output: "
              << *failure << Qt::endl;
        return status == kExitOk ? int(kExitFileNotWritten) : status;
    }
    return status;
}

QCommandLineOption parserOption(const CliOption& option)
{
    const QStringList names = option.alias + QStringList{option.name};
    return option.valueName.isEmpty() ? QCommandLineOption(names, option.help)
                                      : QCommandLineOption(names, option.help, option.valueName);
}

// An empty command gives "kslm: no command foo" and "Try 'kslm --help'."; with "export" both lines
// name the subcommand, as in "Try 'kslm export --help'."
int usageError(const QString& text, const QString& command)
{
    QTextStream(stderr) << "kslm" << (command.isEmpty() ? QString() : u' ' + command) << ": " << text
                        << "\nTry 'kslm " << (command.isEmpty() ? QString() : command + u' ') << "--help'."
                        << Qt::endl;
    return kExitUsage;
}

} // namespace

int main(int argc, char** argv)
{
    qInstallMessageHandler(quietMessages);
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("kslm");
    QStringList arguments = QCoreApplication::arguments();
    // -q may come before the command too.
    const bool quietFirst = arguments.value(1) == u"-q";
    if (quietFirst)
        arguments.removeAt(1);
    const QString name = arguments.value(1);
    if (name == u"--help" || name == u"-h") {
        out() << programHelp();
        return finished(kExitOk, QString());
    }
    if (name == u"--version") {
        out() << "kslm " << KSLM_VERSION << '\n';
        return finished(kExitOk, QString());
    }
    if (name.isEmpty()) {
        QTextStream(stderr) << programHelp() << Qt::flush;
        return kExitUsage;
    }
    const CliCommand* command = findCommand(name);
    if (!command)
        return usageError("no command " + name, QString());

    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    for (const CliOption& option : command->options)
        parser.addOption(parserOption(option));
    for (const CliOption& option : commonOptions())
        if (!std::any_of(command->options.begin(), command->options.end(),
                [&](const CliOption& o) { return o.name == option.name; }))
            parser.addOption(parserOption(option));
    parser.addOption(QCommandLineOption(QStringList{"h", "help"}));
    QStringList rest = arguments;
    rest.removeAt(1);
    if (!parser.parse(rest))
        return usageError(parser.errorText(), name);
    setQuiet(quietFirst || parser.isSet("q"));
    // English unless German is asked for or is the locale's, as the window program's texts.
    const std::optional<Language> language = parser.isSet("language")
        ? languageFromCode(parser.value("language"))
        : std::optional(QLocale::system().language() == QLocale::German ? Language::German : Language::English);
    if (!language)
        return usageError("--language takes de or en", name);
    setLanguage(*language);
    if (parser.isSet("help")) {
        out() << commandHelp(*command);
        return finished(kExitOk, name);
    }
    const bool takesFiles = command->synopsis.startsWith(u"FILE") || command->name == u"help";
    if (!takesFiles && !parser.positionalArguments().isEmpty())
        return usageError("unexpected " + parser.positionalArguments().join(u' '), name);
    const auto has = [command](const QString& option) {
        return std::any_of(command->options.begin(), command->options.end(),
            [&](const CliOption& o) { return o.name == option; });
    };
    if (has("json") && has("iso") && parser.isSet("json") && parser.isSet("iso"))
        return usageError("--json and --iso do not go together", name);
    return finished(command->run(parser), name);
}
