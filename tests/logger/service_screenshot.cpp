// Reads the single values and the logger information of the meter model in virtual time
// through the main window and saves a picture of the single-values and setup windows:
// docs/service-windows.png is made with
//   scripts/with-xvfb build/tests/logger/service_screenshot docs/service-windows.png
#include "app/SimulatedSystem.h"
#include "logger/TfrmDataCapture.h"
#include "logger/TfrmSetup.h"
#include "sim/LoggerMemory.h"
#include "support/Screenshot.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString output = screenshotPath(app.arguments().mid(1), QStringLiteral("service-windows.png"));

    MeterOptions options;
    options.loggerMemory = buildLoggerMemory(demoDataSets(5, 11, 46'000.4), 2);
    for (const StoredSingleValue& v : demoSingleValues(14, 5, 46'000.5))
        storeSingleValue(options.loggerMemory, v);
    SimulatedSystem system(options, 1000, 46'000.6);
    system.port.addDevice("ttyUSB0", &system.meter);
    TfrmMain window(system.deps(nullptr, true));
    if (!showConnected(window, QSize(1280, 800)))
        return 1;
    window.action("RECALL1")->trigger();
    window.action("Setup1")->trigger();
    TfrmDataCapture* capture = window.captureWindow();
    TfrmSetup* setup = window.setupWindow();
    if (!capture || !setup)
        return 1;
    setup->button(4)->click();
    capture->outerWindow()->setGeometry(0, 0, 468, 560);
    setup->outerWindow()->setGeometry(470, 0, 805, 560);

    return saveWhenDrawn([&] { return &window; }, output);
}
