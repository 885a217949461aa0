#pragma once

#include "online/LiveChart.h"
#include "online/OnlineRun.h"

#include "graphmodel/GraphStatistics.h"
#include "meter/Link.h"
#include "meter/LinkView.h"
#include "meter/SimPort.h"
#include "sim/MeterModel.h"

#include "core/VirtualClock.h"
#include "support/TestFormats.h"

#include <QStringList>
#include <QTemporaryDir>

#include <deque>
#include <functional>
#include <map>
#include <optional>

// The live graph window as a recorder around a real chart model.
class RecordingLiveGraph final : public LiveGraphView {
public:
    ChartModel model;
    std::map<GraphField, QString> fields;
    QString rateTextShown;
    int rateEntry = -1;
    int redraws = 0;
    int normalised = 0;
    bool focused = false;
    int sliderMaximum = -1;
    SliderThumbs thumbs;
    bool cursorsShown = false;
    std::optional<float> latestReading; // as the limit alarm hears it; cleared at the run's end

    ChartModel& chart() override { return model; }
    void showNormal() override { ++normalised; }
    void takeFocus() override { focused = true; }
    QObject* dialogParent() override { return nullptr; }
    QString rateText() const override { return rateTextShown; }
    int selectedRateEntry() const override { return rateEntry; }
    void selectRateEntry(double seconds) override
    {
        if (const std::optional<int> entry = rateEntryIndex(seconds))
            rateEntry = *entry;
    }
    void setField(GraphField field, const QString& text) override { fields[field] = text; }
    void redraw() override { ++redraws; }
    void resetSlider() override
    {
        sliderMaximum = std::max(0, model.series.points() - 1);
        thumbs = initialThumbs(model.series.points());
        cursorsShown = false;
    }
    void showCursors() override { cursorsShown = true; }
    void readingTaken(float level) override { latestReading = level; }
    void runEnded() override { latestReading.reset(); }

    QString field(GraphField which) const
    {
        auto it = fields.find(which);
        return it == fields.end() ? QString() : it->second;
    }
};

// The wall clock of a VirtualClock, moved by the test as a clock change would move it; the
// tick runs on untouched.
class ShiftedClock final : public Clock {
public:
    explicit ShiftedClock(VirtualClock& clock) : m_clock(clock) {}
    std::uint32_t tickMs() const override { return m_clock.tickMs(); }
    DateTime now() const override { return m_clock.now() + offset; }
    void yieldStep() override { m_clock.yieldStep(); }

    DateTime offset = 0.0;

private:
    VirtualClock& m_clock;
};

// The meter behind a cable that can be pulled: while it is out nothing passes either way,
// and the meter streams on. A test can watch what goes down the cable.
class PullableCable final : public SimPeer {
public:
    explicit PullableCable(SimPeer& meter) : m_meter(meter) {}
    void receive(const QByteArray& bytes, std::uint32_t nowMs) override
    {
        if (onReceive)
            onReceive(bytes);
        if (plugged)
            m_meter.receive(bytes, nowMs);
    }
    QByteArray transmit(std::uint32_t nowMs) override
    {
        QByteArray bytes = m_meter.transmit(nowMs);
        return plugged ? bytes : QByteArray();
    }

    bool plugged = true;
    std::function<void(const QByteArray&)> onReceive;

private:
    SimPeer& m_meter;
};

// The program around the run, as the main window is: the link hands every reading to the
// run, the run reports here. The answers to questions and dialogs are queued by the test.
struct RunFixture : QuietLinkView, OnlineHost, MessageView {
    VirtualClock clock{1000};
    ShiftedClock wallClock{clock};
    SimPort port{clock};
    VirtualTimer mainTimer{clock};
    BusyFlags busy;
    ProgramMarks marks;
    SystemFormats formats = kGerman;
    MeterModel meter;
    PullableCable cable{meter};
    Link link{port, wallClock, mainTimer, *this, busy, marks, [this] { clock.runFor(1); }};
    QTemporaryDir dataFolder;
    RunJournal journal;
    OnlineRun run{*this, *this, marks, wallClock, formats, journal};
    std::optional<RecordingLiveGraph> live;

    float rate = 0.2f;
    bool runEnabled = false, stopEnabled = false, clearEnabled = true;
    std::deque<Answer> answers;
    std::deque<bool> yesNo;
    std::deque<bool> saves;
    std::deque<std::optional<RunSetupEntry>> setups;
    QStringList questions, messages, errors, setupShown, journalNews, journalNotes;
    std::vector<std::optional<int>> setupFramePeriods;
    int savesAsked = 0;

    // The journal in a folder of its own, or at journalPath; journalNames as the window
    // program gives its journal.
    explicit RunFixture(MeterOptions options = {}, const QString& journalPath = {}, int journalNames = 1)
        : meter(options),
          journal(journalPath.isEmpty() ? dataFolder.filePath("online-run.journal") : journalPath, journalNames)
    {
        port.addDevice("ttyUSB0", &cable);
        link.setPortList(port.listPorts());
        link.StartLink();
        clock.runFor(1500);
        CreateLiveGraph();
    }

    // Start with the set-up dialog answered by these texts.
    void start(const QString& rateText, const QString& countText)
    {
        setups.push_back(RunSetupEntry{rateText, countText});
        run.StartOnlineRun();
    }
    GraphSeries& series() { return live->model.series; }

    // LinkView
    void enableOnlineCommands(bool run, bool stop) override
    {
        runEnabled = run;
        stopEnabled = stop;
    }
    void enableLiveGraphClear(bool enabled) override { clearEnabled = enabled; }
    void takeReading(const LiveReading& reading) override { run.TakeOnlineReading(reading); }

    // OnlineHost
    bool connected() const override { return link.connected(); }
    float realTimeRate() const override { return rate; }
    void setRealTimeRate(float seconds) override { rate = seconds; }
    LiveGraphView* liveGraphView() override { return live ? &*live : nullptr; }
    // As the main window makes it, without a template.
    void CreateLiveGraph() override
    {
        live.emplace();
        prepareLiveChart(live->model, std::nullopt, LiveChartStep::Created, wallClock.now(), rate);
        live->selectRateEntry(rate);
        live->rateTextShown = formatLevel(kRateEntries[std::size_t(live->rateEntry)], formats);
        run.liveGraphCreated();
    }
    bool saveLiveGraph() override
    {
        ++savesAsked;
        const bool written = !saves.empty() && saves.front();
        if (!saves.empty())
            saves.pop_front();
        return written;
    }
    std::optional<RunSetupEntry> askRunSetup(const QString& rateText, const QString& periodText,
        const std::function<std::optional<int>()>& framePeriodMs) override
    {
        setupShown << rateText + u'|' + periodText;
        setupFramePeriods.push_back(framePeriodMs());
        std::optional<RunSetupEntry> entry;
        if (!setups.empty()) {
            entry = setups.front();
            setups.pop_front();
        }
        return entry;
    }
    void journalStopped(const QString& path, int from, const QString& reason) override
    {
        journalNews << QStringLiteral("stopped %1 from %2: %3").arg(path).arg(from).arg(reason);
    }
    void journalResumed(const QString& path, int readings) override
    {
        journalNews << QStringLiteral("resumed %1 with %2").arg(path).arg(readings);
    }
    void showJournalNote(const QString& text) override { journalNotes << text; }

    // MessageView: a yes/no question takes its answer from yesNo, any other from answers.
    void showMessage(const QString& text, QObject*) override { messages << text; }
    void showError(const QString& text, QObject*) override { errors << text; }
    Answer ask(const Question& question, QObject*) override
    {
        questions << question.text;
        if (question.choice == Choice::YesNo) {
            const bool yes = !yesNo.empty() && yesNo.front();
            if (!yesNo.empty())
                yesNo.pop_front();
            return yes ? Answer::Yes : Answer::No;
        }
        const Answer a = answers.empty() ? Answer::Cancel : answers.front();
        if (!answers.empty())
            answers.pop_front();
        return a;
    }
};
