// The main window's start without the scan's own waits: creation (settings, date format,
// LCD digits, menus), the first showing (front panel, link start, live graph window) and
// closing. The waits run on a virtual clock, so only the program's own work is measured.
#include "app/TfrmMain.h"

#include "meter/SimPort.h"
#include "sim/MeterModel.h"

#include "core/VirtualClock.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <QSettings>
#include <QTemporaryDir>

namespace {

void BM_StartMainWindow(benchmark::State& state)
{
    QTemporaryDir dir;
    QSettings store(dir.filePath("kslm_2.ini"), settingsFormat());
    VirtualClock clock;
    MeterModel meter;
    SimPort port(clock);
    port.addDevice("ttyUSB0", &meter);
    VirtualTimer mainTimer(clock);
    VirtualTimer maxMinTimer(clock, 500);
    for (auto _ : state) {
        TfrmMain window(MainWindowDeps{port, clock, mainTimer, maxMinTimer,
            [&] { return std::make_unique<VirtualTimer>(clock); }, [&] { clock.runFor(1); }, store,
            SystemFormats::fromLocale(QLocale(QLocale::German, QLocale::Germany)), port.listPorts(), dir.path(),
            nullptr, nullptr, false, dir.filePath("online-run.journal")});
        window.show();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(window.link().connected());
        window.close();
    }
}
BENCHMARK(BM_StartMainWindow)->Unit(benchmark::kMillisecond);

} // namespace
