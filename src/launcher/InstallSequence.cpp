#include "InstallSequence.h"

#include <QDir>
#include <QProcess>

QString driverInstallerPath(const QString& mediumFolder)
{
    return QDir(mediumFolder).filePath(QString::fromLatin1(kDriverInstaller));
}

QString softwareInstallerPath(const QString& mediumFolder, const QLocale& locale)
{
    const auto* installer = locale.language() == QLocale::German ? kGermanInstaller : kEnglishInstaller;
    return QDir(mediumFolder).filePath(QString::fromLatin1(installer));
}

StartResult runInstaller(const QString& program, const std::function<void()>& whileRunning)
{
    QProcess process;
    process.setProgram(program);
    // The installer talks to the user itself; nothing of its output is collected here.
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.setInputChannelMode(QProcess::ForwardedInputChannel);
    process.start();
    if (!process.waitForStarted(-1))
        return StartResult::CouldNotStart;
    whileRunning();
    // QProcess kills a child that still runs when it is destroyed, so never leave before it ended.
    while (process.state() != QProcess::NotRunning)
        process.waitForFinished(-1);
    return StartResult::Ended;
}

StartResult runInstallSequence(const InstallChoices& choices, const QString& mediumFolder, const QLocale& locale,
                               const std::function<void()>& minimise, const InstallerRunner& run)
{
    if (choices.driver && run(driverInstallerPath(mediumFolder), minimise) == StartResult::CouldNotStart)
        return StartResult::CouldNotStart;
    if (choices.software && run(softwareInstallerPath(mediumFolder, locale), minimise) == StartResult::CouldNotStart)
        return StartResult::CouldNotStart;
    return StartResult::Ended;
}
