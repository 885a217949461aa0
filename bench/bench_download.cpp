// The logger download: decoding a full memory, and a real-time download from metersim at
// 9600 baud, set against the time its own waits and the line need (the same download in
// virtual time against the meter model, paced like the line).
#include "logger/MemoryImages.h"

#include "graph/TfrmScope.h"
#include "logger/DataSets.h"
#include "logger/DownloadWindows.h"
#include "logger/MemoryDownload.h"
#include "meter/LinkView.h"
#include "meter/QtSerialPort.h"
#include "meter/SimPort.h"
#include "sim/LoggerMemory.h"
#include "sim/MeterModel.h"

#include "core/QtTimer.h"
#include "core/VirtualClock.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>

namespace {

void BM_DecodeFullMemory(benchmark::State& state)
{
    // 4000 small data sets filling 64 KB: most without values, 64 with one.
    MemoryImage m;
    for (int i = 0; i < 4000; ++i)
        m.add(i < 64 ? dataSet({600}) : dataSet());
    // The image is finished before the loop, so only decoding is timed; its size goes into the
    // bytes counter.
    const QByteArray image = m.finish(4000);
    for (auto _ : state) {
        const Decoding d = DecodeDataSets(image, 0xFFFF, 46000.0);
        if (d.result != DownloadResult::Ok)
            state.SkipWithError("not decoded");
        benchmark::DoNotOptimize(d.store.sets.data());
    }
    state.counters["bytes"] = double(image.size());
}
BENCHMARK(BM_DecodeFullMemory)->Unit(benchmark::kMicrosecond);

// The program's progress window; everything else stays unseen.
class ProgressOnlyView final : public DownloadView, public MessageView {
public:
    bool OpenDataSetWindow(const QString&) override { return false; }
    void showDataSets(const DataSetStore& store) override { sets = int(store.sets.size()); }
    void ShowDataSet(const DataSetStore&, int) override {}
    bool saveDataSetWindow() override { return false; }
    void showMessage(const QString&, QObject*) override {}
    void showError(const QString&, QObject*) override {}
    Answer ask(const Question& question, QObject*) override
    {
        failed = failed || question.choice == Choice::CancelRetry;
        return Answer::Cancel;
    }
    void showPreparing() override { progress = openDownloadProgress(nullptr); }
    void closePreparing() override {}
    void showTransferProgress(qsizetype total) override { progress->showByteCounts(total); }
    void showTransferReceived(qsizetype received) override
    {
        progress->setReceived(received);
        progress->repaintNow();
    }
    void repaintTransferProgress() override { progress->repaintNow(); }
    void closeTransferProgress() override { delete progress; }
    // As the program polls its cancel button.
    bool cancelled() override
    {
        QCoreApplication::processEvents();
        return progress->cancelled();
    }

    // Becomes null by itself when the window is deleted, so no dangling pointer is left behind.
    QPointer<TfrmScope> progress;
    int sets = 0;
    bool failed = false;
};

// The memory metersim makes for --data-sets 3952: data sets without values up to 64255.
constexpr int kFullMemorySets = kMaxDemoDataSets;

// Milliseconds of the download in virtual time: the waits it describes and the line's pace.
double describedMs()
{
    VirtualClock clock(1000);
    SimPort port(clock);
    VirtualTimer mainTimer(clock);
    MeterOptions options;
    options.loggerMemory = buildLoggerMemory(demoDataSets(kFullMemorySets, 1, 46000.0));
    MeterModel meter(options);
    port.addDevice("ttyUSB0", &meter);
    QuietLinkView linkView;
    BusyFlags busy;
    ProgramMarks marks;
    const EventPump pump = [&clock] { clock.runFor(1); };
    Link link(port, clock, mainTimer, linkView, busy, marks, pump);
    link.setPortList(port.listPorts());
    link.StartLink();
    clock.runFor(2000);
    LoggerRequest request(port, clock);
    ProgressOnlyView view;
    QTemporaryDir dir;
    MemoryDownload download(link, request, mainTimer, busy, pump, view, view, marks, dir.path());
    const std::uint32_t start = clock.tickMs();
    download.LoadData1Click();
    return double(clock.tickMs() - start);
}

void BM_RealTimeDownloadFromMetersim(benchmark::State& state)
{
    const double described = describedMs();
    QProcess sim;
    sim.start(METERSIM_PATH, {"--data-sets", QString::number(kFullMemorySets)});
    if (!sim.waitForStarted(5000) || !sim.waitForReadyRead(5000)) {
        state.SkipWithError("metersim did not start");
        return;
    }
    const QString device = QString::fromUtf8(sim.readLine()).trimmed();

    QtSerialPort port;
    SystemClock clock;
    QtTimer mainTimer;
    QuietLinkView linkView;
    BusyFlags busy;
    ProgramMarks marks;
    const EventPump pump = [] { QCoreApplication::processEvents(); };
    Link link(port, clock, mainTimer, linkView, busy, marks, pump);
    link.setPortList({device});
    link.StartLink();
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 1000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    LoggerRequest request(port, clock);
    ProgressOnlyView view;
    QTemporaryDir dir;
    MemoryDownload download(link, request, mainTimer, busy, pump, view, view, marks, dir.path());

    double realMs = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        download.LoadData1Click();
        realMs = double(timer.nsecsElapsed()) / 1e6;
        state.SetIterationTime(realMs / 1000);
    }
    if (!link.connected() || view.failed || view.sets != kFullMemorySets)
        state.SkipWithError("the download did not succeed");
    state.counters["seconds"] = realMs / 1000;
    state.counters["described_seconds"] = described / 1000;
    state.counters["ratio"] = realMs / described;
    sim.kill();
    sim.waitForFinished(2000);
}
BENCHMARK(BM_RealTimeDownloadFromMetersim)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace
