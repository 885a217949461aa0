#pragma once

#include "app/TfrmAbout.h"
#include "app/TfrmMain.h"
#include "meter/SimPort.h"
#include "sim/MeterModel.h"

#include "core/VirtualClock.h"

#include <QCoreApplication>
#include <QSettings>
#include <QTemporaryDir>

#include <memory>

// The main window on a simulated port in virtual time, with a meter on "ttyUSB0" and a
// port on "ttyS0" that cannot be opened.
struct MainWindowFixture {
    QTemporaryDir dir;
    QSettings store{dir.filePath("kslm_2.ini"), QSettings::IniFormat};
    VirtualClock clock{5000};
    MeterModel meter;
    SimPort port{clock};
    VirtualTimer mainTimer{clock};
    VirtualTimer maxMinTimer{clock, 500};
    std::unique_ptr<TfrmMain> window;

    explicit MainWindowFixture(bool withMeter = true, const MeterOptions& options = {}) : meter(options)
    {
        port.addDevice("ttyS0", nullptr);
        if (withMeter)
            port.addDevice("ttyUSB0", &meter);
    }

    TfrmMain& start(TfrmAbout* splash = nullptr)
    {
        window = std::make_unique<TfrmMain>(
            MainWindowDeps{port, clock, mainTimer, maxMinTimer,
                [this] { return std::make_unique<VirtualTimer>(clock); }, [this] { clock.runFor(1); }, store,
                SystemFormats::fromLocale(QLocale(QLocale::German, QLocale::Germany)), port.listPorts(),
                dir.path()},
            splash);
        window->show();
        QCoreApplication::processEvents(); // the first showing runs the scan
        return *window;
    }
};
