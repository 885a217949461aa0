// kslm report: the report's charts are drawn by the window program's chart code, which kslm
// does not link, so kslm runs kslm_2 --report with the same arguments and passes its exit
// status on (kslm_2 uses kslm's codes for the same outcomes).
#include "ExitCodes.h"
#include "Subcommands.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTextStream>

QString windowProgramPath()
{
    const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("kslm_2"));
    if (QFileInfo(beside).isExecutable())
        return beside;
    return QStringLiteral(KSLM_2_BUILD_PATH);
}

int runReport(const QCommandLineParser& args)
{
    QTextStream errors(stderr);
    const QStringList files = args.positionalArguments();
    if (files.size() != 1 || args.value("output").isEmpty()) {
        errors << "kslm report: FILE and -o REPORT.pdf are needed\nTry 'kslm report --help'." << Qt::endl;
        return kExitUsage;
    }
    const QString program = windowProgramPath();
    if (!QFileInfo(program).isExecutable()) {
        errors << "kslm report: kslm_2 was not found beside kslm or at " << program << Qt::endl;
        return kExitFileNotWritten;
    }
    QStringList arguments{QStringLiteral("--report"), files.first(), QStringLiteral("-o"), args.value("output")};
    for (const char* option : {"set", "language"})
        if (args.isSet(option))
            arguments << QStringLiteral("--") + QLatin1String(option) << args.value(option);
    QProcess process;
    // "-" for FILE or the PDF is kslm's own standard input or output.
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.setInputChannelMode(QProcess::ForwardedInputChannel);
    process.start(program, arguments);
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit) {
        errors << "kslm report: " << program << " did not finish: " << process.errorString() << Qt::endl;
        return kExitFileNotWritten;
    }
    return process.exitCode();
}
