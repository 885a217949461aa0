#include "AccessibleNames.h"
#include "MessageBoxes.h"
#include "ProgramFolders.h"
#include "QtTranslations.h"
#include "TfrmAbout.h"
#include "TfrmMain.h"

#include "meter/PortList.h"
#include "meter/QtSerialPort.h"

#include "core/QtTimer.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QStandardPaths>
#include <QTextStream>

#include <exception>

namespace {

// An error that reaches the event loop is shown in the error box and the program goes on.
class ProgramApplication final : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override
    {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception& e) {
            showErrorBox(nullptr, QString::fromLocal8Bit(e.what()));
        }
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

} // namespace

int main(int argc, char** argv)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "The PC companion of the sound level meter: live front panel, online runs, logger download, "
        "graphs and files. A window program: it needs a display (X11 or Wayland)."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    parser.addOption({"port", "Scan DEVICE before the ports the system lists (repeatable).", "DEVICE"});
    parser.addOption({"service", "Show the service entries Setup and Cali in the Messreihenspeicher menu."});
    const QCommandLineOption language(
        "language", "The language of the windows, en or de; else the setting Language, else German.", "en|de");
    parser.addOption(language);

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

    ProgramApplication app(argc, argv);
    nameProgram();
    const std::optional<Language> inForce = chosenLanguage ? chosenLanguage : readLanguage(settingsStore());
    setLanguage(inForce.value_or(Language::German));
    installQtTexts(app, currentLanguage());
    app.installEventFilter(new HintsAsAccessibleNames(&app));
    parser.process(app);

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
        const QString dataFolder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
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
            QDir(dataFolder).filePath(QStringLiteral("online-run.journal"))};
        TfrmMain window(deps, splash);
        window.showMaximized();
        return app.exec();
    } catch (const std::exception& e) {
        showErrorBox(nullptr, QString::fromLocal8Bit(e.what()));
        return 1;
    }
}
