#include "MessageBoxes.h"
#include "ProgramFolders.h"
#include "TfrmAbout.h"
#include "TfrmMain.h"

#include "meter/PortList.h"
#include "meter/QtSerialPort.h"

#include "core/QtTimer.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QStandardPaths>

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

} // namespace

int main(int argc, char** argv)
{
    ProgramApplication app(argc, argv);
    QCoreApplication::setOrganizationName("KV700");
    QCoreApplication::setApplicationName("kslm_2");
    QCoreApplication::setApplicationVersion(QStringLiteral(KSLM_VERSION));

    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption({"port", "Scan DEVICE before the ports the system lists (repeatable).", "DEVICE"});
    parser.addOption({"service", "Show the service entries Setup and Cali in the Messreihenspeicher menu."});
    parser.process(app);

    try {
        auto* splash = new TfrmAbout;
        splash->setSplash(true);
        splash->show();
        splash->repaint();
        QCoreApplication::processEvents();

        QtSerialPort port;
        QtSerialPort setupPort(QtSerialPort::ModemLines::DriverDefaults);
        SystemClock clock;
        QtTimer mainTimer;
        QtTimer maxMinTimer;
        MainWindowDeps deps{port, clock, mainTimer, maxMinTimer, [] { return std::make_unique<QtTimer>(); },
            [] { QCoreApplication::processEvents(); },
            settingsStore(), SystemFormats::fromLocale(QLocale::system()),
            portListFor(parser.values("port"), port.listPorts()),
            programFolder(QCoreApplication::applicationDirPath(),
                QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)),
            &setupPort, parser.isSet("service")};
        TfrmMain window(deps, splash);
        window.showMaximized();
        return app.exec();
    } catch (const std::exception& e) {
        showErrorBox(nullptr, QString::fromLocal8Bit(e.what()));
        return 1;
    }
}
