#pragma once

#include "meter/Link.h"
#include "online/OnlineRun.h"
#include "online/RunSetup.h"

#include <QTextStream>

#include <functional>

// The window program's side of an online run, on a terminal: the host hands the run the
// set-up the command line gave, the live graph is a chart in memory, and no question is
// answered yes.
class ConsoleRun final : public OnlineHost, public LiveGraphView, public MessageView {
public:
    ConsoleRun(Link& link, Clock& clock, RunSetupEntry setup, QTextStream& messages);

    void setRun(OnlineRun& run) { m_run = &run; }
    void setSetup(RunSetupEntry setup) { m_setup = std::move(setup); }
    // Each reading the run took: its number from 1, time and level.
    std::function<void(int, DateTime, float)> onTaken;

    bool ended() const { return m_ended; }
    // The run did not start: the set-up was refused (the reason is on the messages).
    bool refused() const { return m_refused; }
    const ChartModel& chart() const { return m_chart; }

    // OnlineHost
    bool connected() const override { return m_link.connected(); }
    float realTimeRate() const override { return m_rate; }
    void setRealTimeRate(float seconds) override { m_rate = seconds; }
    void enableOnlineCommands(bool, bool) override {}
    void enableLiveGraphClear(bool) override {}
    LiveGraphView* liveGraphView() override { return m_created ? this : nullptr; }
    void CreateLiveGraph() override;
    bool saveLiveGraph() override { return false; }
    std::optional<RunSetupEntry> askRunSetup(const QString&, const QString&, const std::function<std::optional<int>()>&) override { return m_setup; }
    void journalStopped(const QString& path, int from, const QString& reason) override;
    void journalResumed(const QString& path, int readings) override;
    void showJournalNote(const QString&) override {}

    // LiveGraphView
    ChartModel& chart() override { return m_chart; }
    void showNormal() override {}
    void takeFocus() override {}
    QObject* dialogParent() override { return nullptr; }
    QString rateText() const override;
    int selectedRateEntry() const override;
    void selectRateEntry(double) override {}
    void setField(GraphField, const QString&) override {}
    void redraw() override {}
    void resetSlider() override {}
    void showCursors() override {}
    void readingTaken(float level) override;
    void runEnded() override { m_ended = true; }

    // MessageView
    void showMessage(const QString& text, QObject* over) override;
    void showError(const QString& text, QObject* over) override { showMessage(text, over); }
    Answer ask(const Question& question, QObject*) override { return escapeAnswer(question.choice); }

private:
    Link& m_link;
    Clock& m_clock;
    RunSetupEntry m_setup;
    QTextStream& m_messages;
    OnlineRun* m_run = nullptr;
    ChartModel m_chart;
    float m_rate = kDefaultRate;
    bool m_created = false;
    bool m_ended = false;
    bool m_refused = false;
};
