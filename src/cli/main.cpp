// kslm: the command-line companion.
//   kslm ports                     the serial ports the system lists
//   kslm live [--port DEVICE]...   find the meter and print its live readings
//   kslm stats FILE.ghf [--json]   the acoustic figures of a graph file's series
//   kslm report FILE [--set N] [--language de|en] -o REPORT.pdf   the measurement report
#include "ConsoleView.h"

#include "meter/Link.h"
#include "meter/PortList.h"
#include "meter/QtSerialPort.h"

#include "files/GraphFile.h"
#include "graph/AcousticFigures.h"

#include "core/Clock.h"
#include "core/QtTimer.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QJsonDocument>
#include <QTextStream>

namespace {

// The figures of the whole series, as the graph window's acoustics panel shows them.
int printStats(const QString& path, bool json, QTextStream& out)
{
    const GraphFileRead read = readGraphFile(path);
    if (!read.chart) {
        QTextStream(stderr) << "kslm stats: " << read.error << Qt::endl;
        return 3;
    }
    const ChartModel& chart = *read.chart;
    const std::optional<AcousticFigures> figures
        = acousticFigures(chart.series, 0, chart.series.points() - 1, chart.limitLevel);
    if (json) {
        QJsonObject object = figures ? acousticFiguresJson(*figures) : QJsonObject();
        object.insert(QStringLiteral("file"), path);
        out << QJsonDocument(object).toJson(QJsonDocument::Compact) << Qt::endl;
    } else {
        out << acousticFigureLines(figures, QString(), SystemFormats::fromLocale(QLocale::system()));
    }
    return 0;
}

} // namespace

int runReport(const QStringList& arguments); // ReportRunner.cpp

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc > 1 && qstrcmp(argv[1], "report") == 0)
        return runReport(app.arguments().mid(2));
    QCoreApplication::setApplicationName("kslm");
    QCommandLineParser parser;
    parser.setApplicationDescription("Command-line companion of the sound level meter.");
    parser.addHelpOption();
    parser.addPositionalArgument("command", "ports | live | stats FILE.ghf");
    parser.addOption({"port", "Scan DEVICE first (repeatable).", "DEVICE"});
    parser.addOption({"json", "stats: one JSON object instead of label:value lines."});
    parser.process(app);

    QTextStream out(stdout);
    const QString command = parser.positionalArguments().value(0, "live");
    if (command == "stats") {
        if (parser.positionalArguments().size() != 2)
            parser.showHelp(2);
        return printStats(parser.positionalArguments()[1], parser.isSet("json"), out);
    }
    QtSerialPort port;
    const QStringList ports = portListFor(parser.values("port"), port.listPorts());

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
