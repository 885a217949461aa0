// Downloads five data sets from the meter model in virtual time through the main window and
// saves a picture of the data-set graph window: docs/data-set-graph.png is made with
//   scripts/with-xvfb build/tests/logger/data_set_screenshot docs/data-set-graph.png
#include "app/SimulatedSystem.h"
#include "graph/TfrmGraph.h"
#include "sim/LoggerMemory.h"
#include "support/Screenshot.h"

#include <QAction>
#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString output = screenshotPath(app.arguments().mid(1), QStringLiteral("data-set-graph.png"));

    MeterOptions options;
    options.loggerMemory = buildLoggerMemory(demoDataSets(5, 11, 46'000.4));
    SimulatedSystem system(options, 1000, 46'000.6);
    system.port.addDevice("ttyUSB0", &system.meter);
    TfrmMain window(system.deps());
    if (!showConnected(window, QSize(1280, 800)))
        return 1;
    window.action("LoadData1")->trigger();

    // Without closing the windows, which would ask about the unsaved download.
    return saveWhenDrawn(
        [&]() -> QWidget* {
            TfrmGraph* dataSets = window.dataSetGraph();
            return dataSets ? dataSets->outerWindow() : nullptr;
        },
        output);
}
