#pragma once

#include "app/Settings.h"
#include "app/TfrmMain.h"
#include "meter/SimPort.h"
#include "sim/MeterModel.h"

#include "core/VirtualClock.h"
#include "support/TestFormats.h"

#include <QCoreApplication>
#include <QLocale>
#include <QSettings>
#include <QTemporaryDir>

#include <memory>

// What a main window in virtual time runs on: a settings file and a data folder of its own,
// the clock, a simulated port system with the meter model (the caller adds the devices, in
// the order the scan is to meet them), a second port of that system for the setup window,
// and the timers. deps() gives the window its dependencies on them.
struct SimulatedSystem {
    QTemporaryDir dir;
    QSettings store{dir.filePath("kslm_2.ini"), settingsFormat()};
    VirtualClock clock;
    MeterModel meter;
    SimPort port{clock};
    SimPort setupPort{port};
    VirtualTimer mainTimer{clock};
    VirtualTimer maxMinTimer{clock, 500};
    QString journalPath = dir.filePath("online-run.journal");
    QStringList filesAtStart;

    explicit SimulatedSystem(const MeterOptions& options = {}, std::uint32_t startTick = 0,
        DateTime startTime = 46'000.5)
        : clock(startTick, startTime), meter(options)
    {
    }

    MainWindowDeps deps(FileDialogs* dialogs = nullptr, bool service = false)
    {
        return MainWindowDeps{port, clock, mainTimer, maxMinTimer,
            [this] { return std::make_unique<VirtualTimer>(clock); }, [this] { clock.runFor(1); }, store,
            kGerman, port.listPorts(), dir.path(),
            dialogs, &setupPort, service, journalPath, filesAtStart};
    }
};

// Shows the window at size and lets the scan its first showing runs find the meter; false
// when it finds none.
inline bool showConnected(TfrmMain& window, QSize size)
{
    window.resize(size);
    window.show();
    for (int i = 0; i < 100 && !window.link().connected(); ++i)
        QCoreApplication::processEvents();
    return window.link().connected();
}
