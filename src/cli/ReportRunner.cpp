// kslm report: the report is drawn by the window program's chart code, which kslm does not
// link, so kslm runs kslm_2 --report with the same arguments and passes its exit code on.
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTextStream>

namespace {

// Installed, kslm_2 lies beside kslm; in the build tree it lies in its own folder.
QString windowProgram()
{
    const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("kslm_2"));
    if (QFileInfo(beside).isExecutable())
        return beside;
    return QStringLiteral(KSLM_2_BUILD_PATH);
}

} // namespace

// arguments: what follows "report": FILE [--set N] [--language de|en] -o REPORT.pdf
int runReport(const QStringList& arguments)
{
    const QString program = windowProgram();
    if (!QFileInfo(program).isExecutable()) {
        QTextStream(stderr) << "kslm report: kslm_2 was not found beside kslm or at " << program << Qt::endl;
        return 3;
    }
    if (arguments.isEmpty() || arguments.first().startsWith(u'-')) {
        QTextStream(stderr) << "usage: kslm report FILE [--set N] [--language de|en] -o REPORT.pdf" << Qt::endl;
        return 2;
    }
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(program, QStringList{QStringLiteral("--report"), arguments.first()} + arguments.mid(1));
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit) {
        QTextStream(stderr) << "kslm report: " << program << " did not finish: " << process.errorString() << Qt::endl;
        return 3;
    }
    return process.exitCode();
}
