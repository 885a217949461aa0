// Downloads five data sets from the meter model in virtual time through the main window and
// saves a picture of the data-set graph window: docs/data-set-graph.png is made with
//   xvfb-run -a -s "-screen 0 1280x800x24" build/tests/logger/data_set_screenshot docs/data-set-graph.png
#include "app/SimulatedSystem.h"
#include "graph/TfrmGraph.h"
#include "sim/LoggerMemory.h"

#include <QAction>
#include <QApplication>
#include <QTimer>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString output = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("data-set-graph.png");

    MeterOptions options;
    options.loggerMemory = buildLoggerMemory(demoDataSets(5, 11, 46'000.4));
    SimulatedSystem system(options, 1000, 46'000.6);
    system.port.addDevice("ttyUSB0", &system.meter);
    TfrmMain window(system.deps());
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
