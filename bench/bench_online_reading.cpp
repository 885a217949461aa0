// One reading of an online run as the live graph window takes it: the point stored, the info
// panel fields, the x range, the journal record and the chart redraw, for the default 2,000 points and for the
// largest count the set-up dialog accepts. A run at 0.1 s gets a frame every 250 ms and
// redraws every second reading; a reading that stays under 16 ms never holds the link up.
// The first readings of a fresh run of the largest count are measured beside a bare
// QCustomPlot of the same size that gets the same readings one by one and replots them.
// Time is virtual: the run's clock is stepped, the window is offscreen. That run's journal is
// kept on a tmpfs where there is one, so the disk's wait in its sync once a second, which
// varies with what else the disk does, is left out of the reading's cost.
#include "graph/FakeGraphHost.h"

#include "online/LiveChart.h"
#include "online/LiveGraphWindow.h"
#include "online/OnlineRun.h"

#include "graphmodel/ChartPreparation.h"
#include "graph/ChartView.h"
#include "graph/TfrmGraph.h"

#include "core/VirtualClock.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cmath>
#include <memory>

namespace {

// The live graph window in a program that answers the run's set-up with a count.
struct BenchHost final : FakeGraphHost, OnlineHost {
    std::unique_ptr<TfrmGraph> window;
    std::unique_ptr<LiveGraphWindow> view;
    QString count;

    bool connected() const override { return true; }
    float realTimeRate() const override { return rate; }
    void setRealTimeRate(float seconds) override { rate = seconds; }
    void enableOnlineCommands(bool, bool) override {}
    void enableLiveGraphClear(bool) override {}
    LiveGraphView* liveGraphView() override { return view.get(); }
    void CreateLiveGraph() override {}
    bool saveLiveGraph() override { return false; }
    std::optional<RunSetupEntry> askRunSetup(const QString&, const QString&, const std::function<std::optional<int>()>&) override
    {
        return RunSetupEntry{QStringLiteral("0,2"), count};
    }
    // A run started again lets the last one go.
    Answer ask(const Question&, QObject*) override { return Answer::No; }
    void journalStopped(const QString&, int, const QString&) override {}
    void journalResumed(const QString&, int) override {}
    void showJournalNote(const QString&) override {}
};

constexpr DateTime kStart = 45'000.5;
constexpr double kStepSeconds = 0.2;

float level(int i)
{
    return float(70.0 + 15.0 * std::sin(i * 0.01) + 5.0 * std::sin(i * 0.37));
}

LiveReading readingAt(int i)
{
    LiveReading r;
    r.level = level(i);
    r.receivedAt = kStart + i * kStepSeconds * kOneSecond;
    return r;
}

void BM_TakeOnlineReading(benchmark::State& state)
{
    const int points = int(state.range(0));
    VirtualClock clock(0, kStart);
    BenchHost host;
    host.count = QString::number(points);
    host.window = std::make_unique<TfrmGraph>(GraphRole::Live, host);
    host.view = std::make_unique<LiveGraphWindow>(*host.window);
    PrepareChart(host.window->chart(), std::nullopt, 130.0f, 30.0f,
        kStart + points * kStepSeconds * kOneSecond, kStart, points);
    host.window->show();
    QCoreApplication::processEvents();

    // The journal as the program keeps it: each reading appended and flushed.
    QTemporaryDir dataFolder;
    RunJournal journal(dataFolder.filePath("online-run.journal"));
    OnlineRun run(host, host, host.programMarks, clock, host.systemFormats, journal);
    // A run nearly full: every point drawn, as at the end of a long run; readings then
    // overwrite points with the same values, so the series stays in order.
    auto startFull = [&] {
        run.StartOnlineRun();
        GraphSeries& s = host.window->chart().series;
        for (int i = 0; i < points; ++i) {
            s.x[std::size_t(i)] = readingAt(i).receivedAt;
            s.y[std::size_t(i)] = level(i);
        }
    };
    startFull();
    for (auto _ : state) {
        if (run.readingCount() + 1 >= points) {
            state.PauseTiming();
            startFull();
            state.ResumeTiming();
        }
        clock.advance(200);
        run.TakeOnlineReading(readingAt(run.readingCount()));
        QCoreApplication::processEvents();
    }
    host.programMarks.unsaved.online = false;
}
BENCHMARK(BM_TakeOnlineReading)->Arg(2'000)->Arg(99'999)->Unit(benchmark::kMillisecond);

// A fresh run starts over after this many readings, so every reading measured is among a
// run's first.
constexpr int kFreshReadings = 200;

// The first readings of a run of the largest count in a live graph window as the main window
// makes it; every reading is drawn at 0.2 s.
void BM_FreshRunReading(benchmark::State& state)
{
    VirtualClock clock(0, kStart);
    BenchHost host;
    host.count = QString::number(kMaxCount);
    host.window = std::make_unique<TfrmGraph>(GraphRole::Live, host);
    host.view = std::make_unique<LiveGraphWindow>(*host.window);
    prepareLiveChart(host.window->chart(), std::nullopt, LiveChartStep::Created, kStart, host.rate);
    host.window->refreshChart();
    host.window->show();
    QCoreApplication::processEvents();

    const QString memory = QStringLiteral("/dev/shm");
    QTemporaryDir dataFolder((QFileInfo(memory).isDir() ? memory : QDir::tempPath()) + QStringLiteral("/kslm-bench-XXXXXX"));
    RunJournal journal(dataFolder.filePath("online-run.journal"));
    OnlineRun run(host, host, host.programMarks, clock, host.systemFormats, journal);
    int first = 0;
    run.StartOnlineRun();
    for (auto _ : state) {
        if (run.readingCount() >= kFreshReadings) {
            state.PauseTiming();
            first += kFreshReadings;
            run.StartOnlineRun();
            QCoreApplication::processEvents();
            state.ResumeTiming();
        }
        clock.advance(200);
        run.TakeOnlineReading(readingAt(first + run.readingCount()));
        QCoreApplication::processEvents();
    }
    host.programMarks.unsaved.online = false;
}
BENCHMARK(BM_FreshRunReading)->Unit(benchmark::kMillisecond);

// The reference: QCustomPlot as it comes, of the live chart's size, its axes fixed as a run
// starts them, that gets each reading appended and replots.
void BM_BareFreshReading(benchmark::State& state)
{
    BenchHost host;
    TfrmGraph window(GraphRole::Live, host);
    window.show();
    QCoreApplication::processEvents();
    QCustomPlot plot;
    plot.resize(window.findChild<QCustomPlot*>()->size());
    QCPGraph* graph = plot.addGraph();
    // A run's x axis at its start: 100 s, more than the fresh readings take.
    plot.xAxis->setRange(kStart, kStart + 100 * kOneSecond);
    plot.yAxis->setRange(kLevelAxisBottom, kLevelAxisTop);
    plot.show();
    plot.replot();
    QCoreApplication::processEvents();
    int first = 0;
    int taken = 0;
    for (auto _ : state) {
        if (taken >= kFreshReadings) {
            state.PauseTiming();
            first += kFreshReadings;
            taken = 0;
            graph->data()->clear();
            state.ResumeTiming();
        }
        const LiveReading r = readingAt(first + taken++);
        graph->addData(r.receivedAt, double(r.level));
        plot.replot();
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_BareFreshReading)->Unit(benchmark::kMillisecond);

} // namespace
