#pragma once

#include <QLocale>
#include <QString>

#include <functional>

// The installers on the medium, relative to the launcher's own folder.
inline constexpr auto kDriverInstaller = "CP210x_VCP_Win2K_XP_S2K3.exe";
inline constexpr auto kGermanInstaller = "German/Setup.exe";
inline constexpr auto kEnglishInstaller = "English/Setup.exe";

QString driverInstallerPath(const QString& mediumFolder);
// German installer for every German locale (de_DE, de_AT, de_CH ...), English for all others.
QString softwareInstallerPath(const QString& mediumFolder, const QLocale& locale);

enum class StartResult { Ended, CouldNotStart };

// Runs `program` in a process of its own and returns once that process has ended; `whileRunning`
// is called once the process has started. How the installer ended is not looked at.
StartResult runInstaller(const QString& program, const std::function<void()>& whileRunning);

using InstallerRunner = std::function<StartResult(const QString& program, const std::function<void()>& whileRunning)>;

struct InstallChoices {
    bool driver = true;
    bool software = true;
};

// Driver first, then the software installer of the locale's language, strictly one after the
// other; `minimise` hides the launcher while each runs. Stops at the first installer that cannot
// be started and reports it.
StartResult runInstallSequence(const InstallChoices& choices, const QString& mediumFolder, const QLocale& locale,
                               const std::function<void()>& minimise, const InstallerRunner& run = runInstaller);
