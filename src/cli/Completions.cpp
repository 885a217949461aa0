#include "Completions.h"

#include "Commands.h"

#include <QStringList>

#include <algorithm>
#include <vector>

namespace {

enum class ValueKind { None, File, Folder, Port, Words };

// What an option's value is, read off the value name the help shows.
ValueKind valueKind(const QString& valueName)
{
    if (valueName.isEmpty())
        return ValueKind::None;
    if (valueName.contains(u'|'))
        return ValueKind::Words;
    if (valueName == u"DEV")
        return ValueKind::Port;
    if (valueName == u"DIR")
        return ValueKind::Folder;
    if (valueName.contains(u"FILE") || valueName.contains(u'.') || valueName == u"OUT")
        return ValueKind::File;
    return ValueKind::None;
}

QStringList words(const QString& valueName)
{
    return valueName.split(u'|', Qt::SkipEmptyParts);
}

// "-o" for a one-letter name, "--output" else.
QString dashed(const QString& name)
{
    return (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
}

QStringList spellings(const CliOption& option)
{
    QStringList names{dashed(option.name)};
    for (const QString& alias : option.alias)
        names << dashed(alias);
    return names;
}

// The first sentence of a help text, which is what a completion menu has room for.
QString firstSentence(const QString& help)
{
    const qsizetype end = help.indexOf(QStringLiteral(". "));
    QString sentence = end < 0 ? help : help.left(end + 1);
    return sentence.simplified();
}

// A command's own options, then those every command takes that it does not name itself.
std::vector<CliOption> optionsOf(const CliCommand& command)
{
    std::vector<CliOption> options = command.options;
    for (const CliOption& common : commonOptions())
        if (std::none_of(options.begin(), options.end(), [&](const CliOption& o) { return o.name == common.name; }))
            options.push_back(common);
    return options;
}

bool takesFiles(const CliCommand& command)
{
    return command.synopsis.contains(u"FILE") && command.name != u"help";
}

QString commandNames()
{
    QStringList names;
    for (const CliCommand& c : cliCommands())
        names << c.name;
    return names.join(u' ');
}

// Every option of every command once, by spelling, with its value name.
std::vector<std::pair<QString, QString>> valuedOptions()
{
    std::vector<std::pair<QString, QString>> options;
    QStringList seen;
    for (const CliCommand& c : cliCommands())
        for (const CliOption& option : optionsOf(c))
            for (const QString& name : spellings(option))
                if (!option.valueName.isEmpty() && !seen.contains(name)) {
                    seen << name;
                    options.emplace_back(name, option.valueName);
                }
    return options;
}

QString singleQuoted(QString text)
{
    text.replace(u'\'', QStringLiteral("'\\''"));
    return u'\'' + text + u'\'';
}

// Brackets and colons end a description or an argument in zsh's option entries.
QString zshDescription(QString text)
{
    for (const char c : {'\\', '[', ']', ':'})
        text.replace(QChar(c), QStringLiteral("\\") + QChar(c));
    return text;
}

} // namespace

QString bashCompletion()
{
    QString cases;
    for (const CliCommand& c : cliCommands()) {
        QStringList names{"--help"};
        for (const CliOption& option : optionsOf(c))
            names << spellings(option);
        cases += "        " + c.name + ") opts=\"" + names.join(u' ') + "\" ;;\n";
    }
    QString values;
    for (const auto& [name, valueName] : valuedOptions()) {
        values += "        " + name + ") ";
        switch (valueKind(valueName)) {
        case ValueKind::File: values += "_kslm_files -f"; break;
        case ValueKind::Folder: values += "_kslm_files -d"; break;
        case ValueKind::Port: values += "_kslm_ports"; break;
        case ValueKind::Words: values += "COMPREPLY=($(compgen -W \"" + words(valueName).join(u' ') + "\" -- \"$cur\"))"; break;
        case ValueKind::None: values += "COMPREPLY=()"; break;
        }
        values += "; return ;;\n";
    }
    const QString names = commandNames();
    return "# bash completion for kslm\n"
           // One name a line, so names with blanks stay whole; bash quotes them itself.
           "_kslm_files()\n{\n"
           "    compopt -o filenames 2>/dev/null\n"
           "    local IFS=$'\\n'\n"
           "    COMPREPLY=($(compgen \"$1\" -- \"$cur\"))\n"
           "}\n"
           "_kslm_ports()\n{\n"
           "    local p ports=()\n"
           "    for p in /dev/kslm-meter /dev/serial/kslm/* /dev/serial/by-id/* /dev/ttyUSB* /dev/ttyACM*; do\n"
           "        [[ -e $p ]] && ports+=(\"$p\")\n"
           "    done\n"
           "    local IFS=$'\\n'\n"
           "    COMPREPLY=($(compgen -W \"${ports[*]}\" -- \"$cur\"))\n"
           "    [[ ${#COMPREPLY[@]} -eq 0 && $cur == /* ]] && _kslm_files -f\n"
           "}\n"
           "_kslm()\n{\n"
           "    local cur prev cmd opts\n"
           "    cur=\"${COMP_WORDS[COMP_CWORD]}\"\n"
           "    prev=\"${COMP_WORDS[COMP_CWORD-1]}\"\n"
           "    if [[ $COMP_CWORD -eq 1 ]]; then\n"
           "        COMPREPLY=($(compgen -W \"" + names + " --help --version\" -- \"$cur\"))\n"
           "        return\n"
           "    fi\n"
           "    cmd=\"${COMP_WORDS[1]}\"\n"
           "    case \"$cmd\" in\n" + cases +
           "        *) return ;;\n"
           "    esac\n"
           "    case \"$prev\" in\n" + values +
           "    esac\n"
           "    if [[ \"$cur\" == -* ]]; then\n"
           "        COMPREPLY=($(compgen -W \"$opts\" -- \"$cur\"))\n"
           "    elif [[ \"$cmd\" == help ]]; then\n"
           "        COMPREPLY=($(compgen -W \"" + names + "\" -- \"$cur\"))\n"
           "    else\n"
           "        _kslm_files -f\n"
           "    fi\n"
           "}\ncomplete -F _kslm kslm\n";
}

QString zshCompletion()
{
    QString described;
    QString cases;
    for (const CliCommand& c : cliCommands()) {
        described += "        " + singleQuoted(c.name + u':' + zshDescription(c.summary)) + "\n";
        QStringList entries{"'(- *)--help[This help.]'"};
        for (const CliOption& option : optionsOf(c)) {
            const QStringList names = spellings(option);
            QString action;
            switch (valueKind(option.valueName)) {
            case ValueKind::File: action = "_files"; break;
            case ValueKind::Folder: action = "_files -/"; break;
            case ValueKind::Port: action = "_kslm_ports"; break;
            case ValueKind::Words: action = "(" + words(option.valueName).join(u' ') + ")"; break;
            case ValueKind::None: action = " "; break;
            }
            QString entry = u'[' + zshDescription(firstSentence(option.help)) + u']';
            if (!option.valueName.isEmpty())
                entry += u':' + zshDescription(option.valueName) + u':' + action;
            const QString exclusive = names.size() > 1 ? "(" + names.join(u' ') + ")" : QString();
            const QString spelled = names.size() > 1 ? "{" + names.join(u',') + "}" : names.first();
            if (names.size() > 1)
                entries << singleQuoted(exclusive) + spelled + singleQuoted(entry);
            else
                entries << singleQuoted(spelled + entry);
        }
        if (c.name == u"help")
            entries << singleQuoted("1:command:(" + commandNames() + ")");
        else if (takesFiles(c))
            entries << "'*:file:_files'";
        cases += "        " + c.name + ") _arguments -s \\\n            " + entries.join(" \\\n            ") + " ;;\n";
    }
    return "#compdef kslm\n"
           "# zsh completion for kslm\n"
           "_kslm_ports()\n{\n"
           "    local -a ports\n"
           "    ports=(/dev/kslm-meter(N) /dev/serial/kslm/*(N) /dev/serial/by-id/*(N) /dev/ttyUSB*(N) /dev/ttyACM*(N))\n"
           "    compadd -a ports\n"
           "}\n"
           "_kslm()\n{\n"
           "    local -a commands\n"
           "    commands=(\n" + described +
           "    )\n"
           "    if (( CURRENT == 2 )); then\n"
           "        _describe -t commands 'kslm command' commands\n"
           "        return\n"
           "    fi\n"
           "    local cmd=$words[2]\n"
           "    shift words\n"
           "    (( CURRENT-- ))\n"
           "    case $cmd in\n" + cases +
           "    esac\n"
           "}\n"
           "_kslm \"$@\"\n";
}

QString fishCompletion()
{
    QString lines = "# fish completion for kslm\n"
                    "function __kslm_ports\n"
                    "    for p in /dev/kslm-meter /dev/serial/kslm/* /dev/serial/by-id/* /dev/ttyUSB* /dev/ttyACM*\n"
                    "        test -e $p; and echo $p\n"
                    "    end\n"
                    "end\n"
                    "complete -c kslm -f\n"
                    "complete -c kslm -n __fish_use_subcommand -l help -d 'This help.'\n"
                    "complete -c kslm -n __fish_use_subcommand -l version -d 'The version.'\n";
    for (const CliCommand& c : cliCommands()) {
        lines += "complete -c kslm -n __fish_use_subcommand -a " + c.name + " -d " + singleQuoted(c.summary) + "\n";
        const QString when = "-n " + singleQuoted("__fish_seen_subcommand_from " + c.name);
        lines += "complete -c kslm " + when + " -l help -d 'This help.'\n";
        for (const CliOption& option : optionsOf(c)) {
            QString line = "complete -c kslm " + when;
            for (const QString& name : QStringList{option.name} + option.alias)
                line += (name.size() == 1 ? " -s " : " -l ") + name;
            switch (valueKind(option.valueName)) {
            case ValueKind::File: line += " -r -F"; break;
            // -x: a value, and no file names beside the candidates.
            case ValueKind::Folder: line += " -x -a '(__fish_complete_directories)'"; break;
            case ValueKind::Port: line += " -x -a '(__kslm_ports)'"; break;
            case ValueKind::Words: line += " -x -a " + singleQuoted(words(option.valueName).join(u' ')); break;
            case ValueKind::None: line += option.valueName.isEmpty() ? "" : " -x"; break;
            }
            lines += line + " -d " + singleQuoted(firstSentence(option.help)) + "\n";
        }
        if (c.name == u"help")
            lines += "complete -c kslm " + when + " -a " + singleQuoted(commandNames()) + "\n";
        else if (takesFiles(c)) {
            // Not where an option's value goes: that one has its own candidates.
            QStringList valued;
            for (const CliOption& option : optionsOf(c))
                if (!option.valueName.isEmpty())
                    valued << spellings(option);
            const QString notAValue = valued.isEmpty() ? QString() : "; and not __fish_prev_arg_in " + valued.join(u' ');
            lines += "complete -c kslm -n " + singleQuoted("__fish_seen_subcommand_from " + c.name + notAValue) + " -F\n";
        }
    }
    return lines;
}
