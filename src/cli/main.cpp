// kslm: the command-line companion.
//   kslm ports                     the serial ports the system lists
//   kslm live [--port DEVICE]...   find the meter and print its live readings
#include "ConsoleView.h"

#include "meter/Link.h"
#include "meter/PortList.h"
#include "meter/QtSerialPort.h"

#include "core/Clock.h"
#include "core/QtTimer.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("kslm");
    QCommandLineParser parser;
    parser.setApplicationDescription("Command-line companion of the sound level meter.");
    parser.addHelpOption();
    parser.addPositionalArgument("command", "ports | live");
    parser.addOption({"port", "Scan DEVICE first (repeatable).", "DEVICE"});
    parser.process(app);

    QTextStream out(stdout);
    QtSerialPort port;
    const QStringList ports = portListFor(parser.values("port"), port.listPorts());

    const QString command = parser.positionalArguments().value(0, "live");
    if (command == "ports") {
        for (const QString& name : ports)
            out << name << Qt::endl;
        return 0;
    }
    if (command != "live") {
        parser.showHelp(2);
    }

    SystemClock clock;
    QtTimer mainTimer;
    BusyFlags busy;
    const SystemFormats formats = SystemFormats::fromLocale(QLocale::system());
    ConsoleView view(out, formats);
    Link link(port, clock, mainTimer, view, busy, [] { QCoreApplication::processEvents(); }, formats);
    link.setPortList(ports);
    link.StartLink();
    return app.exec();
}
