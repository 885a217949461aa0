// Reads the single values and the logger information of the meter model in virtual time
// through the main window and saves a picture of the single-values and setup windows:
// docs/service-windows.png is made with
//   xvfb-run -a -s "-screen 0 1280x800x24" build/tests/logger/service_screenshot docs/service-windows.png
#include "app/TfrmMain.h"
#include "logger/TfrmDataCapture.h"
#include "logger/TfrmSetup.h"
#include "meter/SimPort.h"
#include "sim/LoggerMemory.h"
#include "sim/MeterModel.h"

#include "core/VirtualClock.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString output = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("service-windows.png");

    QTemporaryDir dir;
    QSettings store(dir.filePath("kslm_2.ini"), QSettings::IniFormat);
    VirtualClock clock(1000, 46'000.6);
    MeterOptions options;
    options.loggerMemory = buildLoggerMemory(demoDataSets(5, 11, 46'000.4), 2);
    for (const StoredSingleValue& v : demoSingleValues(14, 5, 46'000.5))
        storeSingleValue(options.loggerMemory, v);
    MeterModel meter(options);
    SimPort port(clock);
    SimPort setupPort(port);
    port.addDevice("ttyUSB0", &meter);
    VirtualTimer mainTimer(clock);
    VirtualTimer maxMinTimer(clock, 500);
    TfrmMain window(MainWindowDeps{port, clock, mainTimer, maxMinTimer,
        [&] { return std::make_unique<VirtualTimer>(clock); }, [&] { clock.runFor(1); }, store,
        SystemFormats::fromLocale(QLocale(QLocale::German, QLocale::Germany)), port.listPorts(), dir.path(),
        nullptr, &setupPort, true});
    window.resize(1280, 800);
    window.show();
    // The first showing runs the scan.
    for (int i = 0; i < 100 && !window.link().connected(); ++i)
        QCoreApplication::processEvents();
    if (!window.link().connected())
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

    int result = 1;
    QTimer::singleShot(500, [&] {
        result = window.grab().save(output) ? 0 : 1;
        QCoreApplication::exit(result);
    });
    app.exec();
    return result;
}
