// The main window's start without the scan's own waits: creation (settings, date format,
// LCD digits, menus), the first showing (front panel, link start, live graph window) and
// closing. The waits run on a virtual clock, so only the program's own work is measured.
// Then the start in real time against metersim on a pseudo-terminal, from creating the
// window to "Verbindung On", and `kslm identify` from its start to its exit, each set
// against the scan's waits on the way there.
#include "app/SimulatedSystem.h"

#include "core/QtTimer.h"
#include "core/TextTable.h"
#include "meter/QtSerialPort.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>

#include <QSettings>
#include <QTemporaryDir>

namespace {

void BM_StartMainWindow(benchmark::State& state)
{
    SimulatedSystem system;
    system.port.addDevice("ttyUSB0", &system.meter);
    for (auto _ : state) {
        TfrmMain window(system.deps());
        window.show();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(window.link().connected());
        window.close();
    }
}
BENCHMARK(BM_StartMainWindow)->Unit(benchmark::kMillisecond);

// The system clock, which also notes the first moment a busy wait sees the connection
// shown: the scan's waits go on after it.
class WatchingClock final : public Clock {
public:
    std::uint32_t tickMs() const override
    {
        if (!seen && shown && shown()) {
            seen = true;
            atMs = double(sinceCreation.nsecsElapsed()) / 1e6;
        }
        return clock.tickMs();
    }
    DateTime now() const override { return clock.now(); }
    void yieldStep() override { clock.yieldStep(); }

    SystemClock clock;
    QElapsedTimer sinceCreation;
    std::function<bool()> shown;
    mutable bool seen = false;
    mutable double atMs = 0;
};

// The waits before the connection shows when the meter is on the first port scanned:
// 300 ms before the port is opened, then the 8 bytes of "K" and the 4 of its answer on the
// 9600 baud line, ten bits a byte; the scan takes the answer as soon as it is whole.
constexpr double kScanWaitsMs = 300 + 12 * 10 * 1000.0 / 9600;

// metersim started in sim; the device it offers, or empty with the run marked skipped when
// it did not start.
QString startMetersim(QProcess& sim, benchmark::State& state)
{
    sim.start(METERSIM_PATH, {});
    QString device;
    if (sim.waitForStarted(5000) && sim.waitForReadyRead(5000))
        device = QString::fromUtf8(sim.readLine()).trimmed();
    if (device.isEmpty())
        state.SkipWithError("metersim did not start");
    return device;
}

void BM_RealTimeStartToConnected(benchmark::State& state)
{
    QTemporaryDir dir;
    QSettings store(dir.filePath("kslm_2.ini"), settingsFormat());
    double atMs = 0;
    for (auto _ : state) {
        QProcess sim;
        const QString device = startMetersim(sim, state);
        if (device.isEmpty())
            return;
        QtSerialPort port;
        WatchingClock clock;
        QtTimer mainTimer;
        QtTimer maxMinTimer;
        clock.sinceCreation.start();
        TfrmMain window(MainWindowDeps{port, clock, mainTimer, maxMinTimer, [] { return std::make_unique<QtTimer>(); },
            [] { QCoreApplication::processEvents(); }, store,
            SystemFormats::fromLocale(QLocale(QLocale::German, QLocale::Germany)), {device}, dir.path(), nullptr,
            nullptr, false, dir.filePath("online-run.journal"), {}});
        clock.shown = [&window] { return window.statusPanel(1) == GetText(u"IDS_8"); };
        window.show();
        while (!clock.seen && clock.sinceCreation.elapsed() < 10'000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (!clock.seen) {
            state.SkipWithError("no connection shown");
            return;
        }
        atMs = clock.atMs;
        state.SetIterationTime(atMs / 1000);
        window.close();
        sim.kill();
        sim.waitForFinished(2000);
    }
    state.counters["seconds"] = atMs / 1000;
    state.counters["described_seconds"] = kScanWaitsMs / 1000;
    state.counters["beyond_waits_seconds"] = (atMs - kScanWaitsMs) / 1000;
}
BENCHMARK(BM_RealTimeStartToConnected)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_RealTimeIdentify(benchmark::State& state)
{
    double tookMs = 0;
    for (auto _ : state) {
        QProcess sim;
        const QString device = startMetersim(sim, state);
        if (device.isEmpty())
            return;
        QProcess identify;
        QElapsedTimer took;
        took.start();
        identify.start(KSLM_PATH, {"identify", "--port", device});
        if (!identify.waitForFinished(10'000) || identify.exitCode() != 0) {
            state.SkipWithError("identify found no meter");
            return;
        }
        tookMs = double(took.nsecsElapsed()) / 1e6;
        state.SetIterationTime(tookMs / 1000);
        sim.kill();
        sim.waitForFinished(2000);
    }
    state.counters["seconds"] = tookMs / 1000;
    state.counters["described_seconds"] = kScanWaitsMs / 1000;
}
BENCHMARK(BM_RealTimeIdentify)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
