// Downloads five data sets from the meter model in virtual time through the main window and
// saves a picture of the data-set graph window: docs/data-set-graph.png is made with
//   xvfb-run -a -s "-screen 0 1280x800x24" build/tests/logger/data_set_screenshot docs/data-set-graph.png
#include "app/TfrmMain.h"
#include "graph/TfrmGraph.h"
#include "meter/SimPort.h"
#include "sim/LoggerMemory.h"
#include "sim/MeterModel.h"

#include "core/VirtualClock.h"

#include <QAction>
#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString output = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("data-set-graph.png");

    QTemporaryDir dir;
    QSettings store(dir.filePath("kslm_2.ini"), QSettings::IniFormat);
    VirtualClock clock(1000, 46'000.6);
    MeterOptions options;
    options.loggerMemory = buildLoggerMemory(demoDataSets(5, 11, 46'000.4));
    MeterModel meter(options);
    SimPort port(clock);
    port.addDevice("ttyUSB0", &meter);
    VirtualTimer mainTimer(clock);
    VirtualTimer maxMinTimer(clock, 500);
    TfrmMain window(MainWindowDeps{port, clock, mainTimer, maxMinTimer,
        [&] { return std::make_unique<VirtualTimer>(clock); }, [&] { clock.runFor(1); }, store,
        SystemFormats::fromLocale(QLocale(QLocale::German, QLocale::Germany)), port.listPorts(), dir.path()});
    window.resize(1280, 800);
    window.show();
    // The first showing runs the scan.
    for (int i = 0; i < 100 && !window.link().connected(); ++i)
        QCoreApplication::processEvents();
    if (!window.link().connected())
        return 1;
    window.action("LoadData1")->trigger();

    int result = 1;
    QTimer::singleShot(500, [&] {
        TfrmGraph* dataSets = window.dataSetGraph();
        result = dataSets && dataSets->outerWindow()->grab().save(output) ? 0 : 1;
        // Without closing the windows, which would ask about the unsaved download.
        QCoreApplication::exit(result);
    });
    app.exec();
    return result;
}
