/*
 * Checks the functions of InstallSequence.h without a window: the choice of installer path by
 * locale, the run of a single installer, and the whole sequence of driver and software. The runs
 * start real scripts on a FakeMedium. For the sequence, a fixture passes in callbacks that note
 * what happens and in which order, and the tests compare these events with the log the scripts
 * wrote themselves.
 */
#include "FakeMedium.h"
#include "InstallSequence.h"

#include <gtest/gtest.h>

#include <QDir>

#include <ostream>

// Readable failure output for the paths, logs and event lists below.
void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

// GoogleTest finds PrintTo by argument-dependent lookup, so both overloads must stay in the global
// namespace, where the Qt types live. Moved into the unnamed namespace below, they would not be
// found. A list prints as [start driver | end driver].
void PrintTo(const QStringList& list, std::ostream* os)
{
    *os << '[' << list.join(QStringLiteral(" | ")).toStdString() << ']';
}

namespace {

const QString kDriver = QString::fromLatin1(kDriverInstaller);
const QString kGerman = QString::fromLatin1(kGermanInstaller);
const QString kEnglish = QString::fromLatin1(kEnglishInstaller);

struct LanguageCase {
    const char* locale;
    const char* installer;
};

class SoftwareInstallerLanguage : public ::testing::TestWithParam<LanguageCase> {};

// The territory must not matter: "de_AT" gives /media/cd/German/Setup.exe just as "de_DE" does.
// The other languages listed, and the "C" locale, get the English installer.
TEST_P(SoftwareInstallerLanguage, FollowsThePrimaryLanguageOnly)
{
    const auto& c = GetParam();
    EXPECT_EQ(softwareInstallerPath(QStringLiteral("/media/cd"), QLocale(QString::fromLatin1(c.locale))),
              QStringLiteral("/media/cd/") + QString::fromLatin1(c.installer));
}

INSTANTIATE_TEST_SUITE_P(Locales, SoftwareInstallerLanguage,
                         ::testing::Values(LanguageCase{"de_DE", "German/Setup.exe"},
                                           LanguageCase{"de_AT", "German/Setup.exe"},
                                           LanguageCase{"de_CH", "German/Setup.exe"},
                                           LanguageCase{"de_LU", "German/Setup.exe"},
                                           LanguageCase{"fr_FR", "English/Setup.exe"},
                                           LanguageCase{"nl_NL", "English/Setup.exe"},
                                           LanguageCase{"pt_PT", "English/Setup.exe"},
                                           LanguageCase{"en_US", "English/Setup.exe"},
                                           LanguageCase{"C", "English/Setup.exe"}));

// A folder with a trailing slash must give the same path as one without, not a doubled slash.
TEST(InstallerPaths, LieInTheMediumFolder)
{
    EXPECT_EQ(driverInstallerPath(QStringLiteral("/media/cd")), QStringLiteral("/media/cd/CP210x_VCP_Win2K_XP_S2K3.exe"));
    EXPECT_EQ(driverInstallerPath(QStringLiteral("/media/cd/")), QStringLiteral("/media/cd/CP210x_VCP_Win2K_XP_S2K3.exe"));
}

// Run once per environment by ctest (see CMakeLists.txt): the window takes QLocale::system().
TEST(SystemLocale, LanguageComesFromTheEnvironment)
{
    const QString expected = qEnvironmentVariable("KVINSTALL_EXPECTED_INSTALLER");
    // An unset variable reads as an empty string, so a plain run of the test program skips this
    // test. GTEST_SKIP also returns from it.
    if (expected.isEmpty())
        GTEST_SKIP() << "runs only with KVINSTALL_EXPECTED_INSTALLER set";
    EXPECT_EQ(softwareInstallerPath(QStringLiteral("/m"), QLocale::system()), QStringLiteral("/m/") + expected);
}

TEST(RunInstaller, ReturnsOnlyAfterTheInstallerHasEnded)
{
    FakeMedium medium;
    // Exit code 3 must still count as Ended: the result tells whether the program ran, not whether
    // it succeeded.
    medium.addInstaller(kDriver, QStringLiteral("driver"), 3);
    int running = 0;
    EXPECT_EQ(runInstaller(driverInstallerPath(medium.folder()), [&] { ++running; }), StartResult::Ended);
    EXPECT_EQ(running, 1);
    // The script writes "end driver" only after its pause, so a call that returned early would
    // find "start driver" alone.
    EXPECT_EQ(medium.log(), (QStringList{"start driver", "end driver"}));
}

TEST(RunInstaller, ReportsAFileThatCannotBeStarted)
{
    FakeMedium medium;
    medium.addNonExecutable(kDriver);
    int running = 0;
    const auto whileRunning = [&] { ++running; };
    EXPECT_EQ(runInstaller(driverInstallerPath(medium.folder()), whileRunning), StartResult::CouldNotStart);
    // Three ways to fail are covered: a file without execute permission, a path where no file
    // exists, and a folder. The callback must stay uncalled in each, since the launcher minimises
    // its window from it.
    EXPECT_EQ(runInstaller(QDir(medium.folder()).filePath(kGerman), whileRunning), StartResult::CouldNotStart);
    EXPECT_EQ(runInstaller(medium.folder(), whileRunning), StartResult::CouldNotStart);
    EXPECT_EQ(running, 0);
}

// Records the sequence as the launcher sees it: each installer run (by its path on the medium),
// each minimise, and each installer's end.
class InstallSequence : public ::testing::Test {
protected:
    // Runs the sequence with the real runInstaller wrapped in a recorder. "run" is noted before
    // the start is tried, "minimise" when the callback is called, and "ended" only if the program
    // really ran, so a failed start leaves a "run" with nothing after it.
    StartResult install(InstallChoices choices, const char* locale)
    {
        const auto minimise = [this] { events << QStringLiteral("minimise"); };
        const auto run = [this](const QString& program, const std::function<void()>& whileRunning) {
            // The medium lies in a temporary folder whose name changes from run to run; the
            // relative path lets tests compare with constants such as kDriver.
            events << QStringLiteral("run ") + QDir(medium.folder()).relativeFilePath(program);
            const StartResult result = runInstaller(program, whileRunning);
            if (result == StartResult::Ended)
                events << QStringLiteral("ended");
            return result;
        };
        return runInstallSequence(choices, medium.folder(), QLocale(QString::fromLatin1(locale)), minimise, run);
    }

    void addAllInstallers()
    {
        medium.addInstaller(kDriver, QStringLiteral("driver"));
        medium.addInstaller(kGerman, QStringLiteral("German"));
        medium.addInstaller(kEnglish, QStringLiteral("English"));
    }

    // GoogleTest builds a new fixture for each test, so medium and events start out empty.
    FakeMedium medium;
    QStringList events;
};

TEST_F(InstallSequence, RunsTheDriverThenTheSoftwareOneAfterTheOther)
{
    addAllInstallers();
    // The first choice is the driver, the second the software.
    EXPECT_EQ(install({true, true}, "de_AT"), StartResult::Ended);
    EXPECT_EQ(medium.log(), (QStringList{"start driver", "end driver", "start German", "end German"}));
    EXPECT_EQ(events, (QStringList{"run " + kDriver, "minimise", "ended", "run " + kGerman, "minimise", "ended"}));
}

TEST_F(InstallSequence, BothChoicesOffStartsNothing)
{
    addAllInstallers();
    // Having nothing to start counts as success, not as CouldNotStart.
    EXPECT_EQ(install({false, false}, "de_DE"), StartResult::Ended);
    EXPECT_TRUE(medium.log().isEmpty());
    EXPECT_TRUE(events.isEmpty());
}

TEST_F(InstallSequence, SoftwareOnlyMinimisesOnlyOnceItsInstallerRuns)
{
    addAllInstallers();
    EXPECT_EQ(install({false, true}, "fr_FR"), StartResult::Ended);
    EXPECT_EQ(medium.log(), (QStringList{"start English", "end English"}));
    EXPECT_EQ(events, (QStringList{"run " + kEnglish, "minimise", "ended"}));
}

TEST_F(InstallSequence, DriverOnlyStartsNoSoftware)
{
    addAllInstallers();
    EXPECT_EQ(install({true, false}, "nl_NL"), StartResult::Ended);
    EXPECT_EQ(medium.log(), (QStringList{"start driver", "end driver"}));
}

TEST_F(InstallSequence, MissingDriverStopsBeforeTheSoftware)
{
    medium.addInstaller(kGerman, QStringLiteral("German"));
    medium.addInstaller(kEnglish, QStringLiteral("English"));
    EXPECT_EQ(install({true, true}, "de_CH"), StartResult::CouldNotStart);
    EXPECT_TRUE(medium.log().isEmpty());
    // No "minimise" and no second "run" follow, although both software installers are on the
    // medium.
    EXPECT_EQ(events, (QStringList{"run " + kDriver}));
}

TEST_F(InstallSequence, MissingSoftwareInstallerIsReportedAfterTheDriverRan)
{
    medium.addInstaller(kDriver, QStringLiteral("driver"));
    // Only the English installer is present, and with "de_DE" it must not be used in place of the
    // German one.
    medium.addInstaller(kEnglish, QStringLiteral("English"));
    EXPECT_EQ(install({true, true}, "de_DE"), StartResult::CouldNotStart);
    EXPECT_EQ(medium.log(), (QStringList{"start driver", "end driver"}));
}

TEST_F(InstallSequence, AFailingDriverInstallerDoesNotStopTheSoftware)
{
    // The driver exits with 1, yet the software still runs; only a failed start stops the
    // sequence.
    medium.addInstaller(kDriver, QStringLiteral("driver"), 1);
    medium.addInstaller(kEnglish, QStringLiteral("English"));
    EXPECT_EQ(install({true, true}, "pt_PT"), StartResult::Ended);
    EXPECT_EQ(medium.log(), (QStringList{"start driver", "end driver", "start English", "end English"}));
}

} // namespace
