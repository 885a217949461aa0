#include "AccessibleNames.h"
#include "FileHandOff.h"
#include "MessageBoxes.h"
#include "ProgramFolders.h"
#include "QtTranslations.h"
#include "TfrmAbout.h"
#include "TfrmMain.h"

#include "meter/PortList.h"
#include "report/ReportCommand.h"
#include "meter/QtSerialPort.h"

#include "core/QtTimer.h"
#include "core/TextTable.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QHash>
#include <QStandardPaths>
#include <QTextStream>

#include <exception>

namespace {

// An error that reaches the event loop is shown in the error box and the program goes on.
class ProgramApplication final : public QApplication {
public:
    using QApplication::QApplication;

    // Qt delivers events through this call, so one catch covers the handlers of all windows. An
    // exception not derived from std::exception still passes through.
    bool notify(QObject* receiver, QEvent* event) override
    {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception& e) {
            showErrorBox(nullptr, QString::fromLocal8Bit(e.what()));
        }
        // Reached only after an exception: the event counts as not handled.
        return false;
    }
};

void nameProgram()
{
    QCoreApplication::setOrganizationName("KV700");
    QCoreApplication::setApplicationName("kslm_2");
    QCoreApplication::setApplicationVersion(QStringLiteral(KSLM_VERSION));
    // The menu entry's name: desktops find the program's icon by it.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.kv700.kslm_2"));
}

// The report time: SOURCE_DATE_EPOCH where it is set, so a report can be made again
// byte for byte, else now.
QDateTime reportCreationTime()
{
    bool ok = false;
    // An unset variable or one that is no whole number leaves ok false, and the current time is
    // taken. 0 is a valid value and gives the start of 1970 in UTC.
    const qint64 epoch = qEnvironmentVariable("SOURCE_DATE_EPOCH").toLongLong(&ok);
    return ok ? QDateTime::fromSecsSinceEpoch(epoch) : QDateTime::currentDateTime();
}

// Fills the request from the arguments and hands it on. A bad --set or a missing output ends with
// the usage status before any report work starts. Messages go to stderr through the error
// function, which reportFromCommandLine gets too.
int makeReport(const QCommandLineParser& parser, const QString& dataFolder)
{
    QTextStream errors(stderr);
    const auto error = [&errors](const QString& line) { errors << "kslm_2 --report: " << line << Qt::endl; };
    ReportRequest request{parser.value("report"), std::nullopt, parser.value("output"),
        QDir(programFolder(QCoreApplication::applicationDirPath(), dataFolder)).filePath(QStringLiteral("template")),
        reportCreationTime()};
    // Without --set the data set stays empty rather than 1, so the callee can tell the two apart.
    // "2" becomes 2, "two" is refused; the number's range is not tested here.
    if (parser.isSet("set")) {
        bool ok = false;
        request.dataSet = parser.value("set").toInt(&ok);
        if (!ok) {
            error(QStringLiteral("--set takes a data set number from 1"));
            return int(ReportExit::Usage);
        }
    }
    if (request.output.isEmpty()) {
        error(QStringLiteral("-o REPORT.pdf is missing"));
        return int(ReportExit::Usage);
    }
    return int(reportFromCommandLine(request, error));
}

} // namespace

int main(int argc, char** argv)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "The PC companion of the sound level meter: live front panel, online runs, logger download, "
        "graphs and files. A window program: it needs a display (X11 or Wayland), but for --report."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    parser.addOption({"port", "Scan DEVICE before the ports the system lists (repeatable).", "DEVICE"});
    parser.addOption({"service", "Show the service entries Setup and Cali in the Messreihenspeicher menu."});
    const QCommandLineOption language(
        "language", "The language of the windows, en or de; else the setting Language, else German.", "en|de");
    parser.addOption(language);
    parser.addOption({"report", "Write the measurement report of FILE (.ghf, or .rec with --set) and exit; no "
        "window is shown and no display is needed.", "FILE"});
    parser.addOption({"set", "--report: the data set of a .rec file, from 1 (default 1).", "N"});
    parser.addOption({{"o", "output"}, "--report: the PDF file to write.", "REPORT.pdf"});
    parser.addPositionalArgument("FILE", "Graph files (.ghf), collection files (.rec) and tables (.txt, .csv) to "
        "open; when kslm_2 runs already, it opens them.", "[FILE...]");

    // Help and version are answered on the terminal, without a display.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    parser.parse(arguments);
    if (parser.isSet(help) || parser.isSet(version) || parser.isSet(QStringLiteral("help-all"))) {
        QCoreApplication terminal(argc, argv);
        nameProgram();
        parser.process(terminal);
        return 0;
    }
    const std::optional<Language> chosenLanguage = languageFromCode(parser.value(language));
    if (parser.isSet(language) && !chosenLanguage) {
        QTextStream(stderr) << "kslm_2: --language takes en or de, not \"" << parser.value(language) << "\"\n";
        return 2;
    }

    const bool report = parser.isSet(QStringLiteral("report"));
    if (report) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // The PDF writer keeps its fonts in a hash and writes them in its order: with Qt's
        // random seed, two reports of one file would differ.
        QHashSeed::setDeterministicGlobalSeed();
    }
    ProgramApplication app(argc, argv);
    nameProgram();
    const std::optional<Language> inForce = chosenLanguage ? chosenLanguage : readLanguage(settingsStore());
    setLanguage(inForce.value_or(Language::German));
    installQtTexts(app, currentLanguage());
    app.installEventFilter(new HintsAsAccessibleNames(&app));
    parser.process(app);
    const QString dataFolder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (report)
        return makeReport(parser, dataFolder);

    // A second start with files hands them to the program that runs already.
    const QStringList files = parser.positionalArguments();
    FileHandOff handOff(FileHandOff::userSocketPath());
    if (!files.isEmpty() && handOff.handOver(files))
        return 0;
    try {
        auto* splash = new TfrmAbout;
        splash->setSplash(true);
        splash->show();
        splash->repaint();
        QCoreApplication::processEvents();

        // The manual is in the language chosen, else in the system's.
        SystemFormats formats = SystemFormats::fromLocale(QLocale::system());
        if (inForce)
            formats.language = *inForce == Language::English ? QLocale::English : QLocale::German;
        QtSerialPort port;
        QtSerialPort setupPort(QtSerialPort::ModemLines::DriverDefaults);
        SystemClock clock;
        QtTimer mainTimer;
        QtTimer maxMinTimer;
        MainWindowDeps deps{port, clock, mainTimer, maxMinTimer, [] { return std::make_unique<QtTimer>(); },
            [] { QCoreApplication::processEvents(); },
            settingsStore(), formats,
            portListFor(parser.values("port"), port.listPorts()),
            programFolder(QCoreApplication::applicationDirPath(), dataFolder),
            nullptr, &setupPort, parser.isSet("service"),
            QDir(dataFolder).filePath(QStringLiteral("online-run.journal")), files};
        TfrmMain window(deps, splash);
        QObject::connect(&handOff, &FileHandOff::filesHandedIn, &window, &TfrmMain::OpenFiles);
        handOff.listen();
        window.showPlaced();
        return app.exec();
    } catch (const std::exception& e) {
        showErrorBox(nullptr, QString::fromLocal8Bit(e.what()));
        return 1;
    }
}
