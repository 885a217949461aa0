#pragma once

#include "RunJournal.h"
#include "RunSetup.h"

#include "graphmodel/ChartModel.h"
#include "graphmodel/GraphField.h"
#include "meter/LiveReading.h"

#include "core/Clock.h"
#include "core/MessageView.h"
#include "core/ProgramMarks.h"
#include "core/SystemFormats.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

// The weighting a live frame says its level carries.
Weighting liveWeighting(const LiveReading& reading);

// The live graph window as the run sees it. The main window hands out one while the
// window exists; tests use a recorder.
class LiveGraphView {
public:
    virtual ~LiveGraphView() = default;

    virtual ChartModel& chart() = 0;
    // Out of minimised or maximised; and the keyboard focus.
    virtual void showNormal() = 0;
    virtual void takeFocus() = 0;
    // The window the run's questions about it are shown over.
    virtual QObject* dialogParent() = 0;
    // The rate list: its text and its selected entry (-1: none).
    virtual QString rateText() const = 0;
    virtual int selectedRateEntry() const = 0;
    // Selects the entry that shows a rate, as the program, so it triggers nothing.
    virtual void selectRateEntry(double seconds) = 0;
    virtual void setField(GraphField field, const QString& text) = 0;
    // After the series changed: the chart shows it.
    virtual void redraw() = 0;
    // The slider for the series as it is now, thumbs at a third and two thirds; the cursor
    // fields, lines and statistics follow only with showCursors.
    virtual void resetSlider() = 0;
    virtual void showCursors() = 0;
    // The level just stored, and the end of the run: the limit alarm follows them.
    virtual void readingTaken(float level) = 0;
    virtual void runEnded() = 0;
};


// What the set-up dialog gave back with Start: its texts as they stand.
struct RunSetupEntry {
    QString rateText;
    QString countText;
};

// What the run needs from the program around it; the main window implements it by
// forwarding. Everything runs on the user-interface thread.
class OnlineHost {
public:
    virtual ~OnlineHost() = default;

    virtual bool connected() const = 0;
    virtual float realTimeRate() const = 0;
    virtual void setRealTimeRate(float seconds) = 0;

    // btnRun/Run1 and btnStop/Stop1; the live graph window's "Clear" button.
    virtual void enableOnlineCommands(bool run, bool stop) = 0;
    virtual void enableLiveGraphClear(bool enabled) = 0;

    // Null when no live graph window exists. Not to be kept across a dialog: the window
    // may be gone when it closes.
    virtual LiveGraphView* liveGraphView() = 0;
    virtual void CreateLiveGraph() = 0;

    // The save command for graphs on the live graph window; true only when a file was
    // written.
    virtual bool saveLiveGraph() = 0;
    // The set-up dialog, modal; empty when it was cancelled. Its period and its note on the
    // rate follow the meter's frame period as framePeriodMs tells it while the dialog is open.
    virtual std::optional<RunSetupEntry> askRunSetup(const QString& rateText, const QString& periodText,
        const std::function<std::optional<int>()>& framePeriodMs) = 0;

    // The journal at path could not be written from reading `from` on (counted from 1) for
    // reason; the readings stay in the series and each new reading tries the journal again.
    virtual void journalStopped(const QString& path, int from, const QString& reason) = 0;
    // The journal holds every reading of the run again, `readings` of them.
    virtual void journalResumed(const QString& path, int readings) = 0;
    // A line on the journal for the status bar: what a restore gave back.
    virtual void showJournalNote(const QString& text) = 0;
};

// The online measurement: live readings taken at the chosen rate into the live graph
// window's series until the chosen count is reached or the user stops. It has no timer of
// its own; the link hands it every decoded reading. Every reading taken also goes into the
// journal, which lives as long as the readings are neither saved nor let go.
class OnlineRun {
public:
    // The run sets the run-active mark and the live graph's unsaved mark.
    OnlineRun(OnlineHost& host, MessageView& messages, ProgramMarks& marks, Clock& clock, SystemFormats formats,
        RunJournal& journal);

    void StartOnlineRun();
    void StopOnlineRun();
    void TakeOnlineReading(const LiveReading& reading);

    // The live graph window was created, cleared or closed.
    void liveGraphCreated();
    void liveGraphCleared();
    void liveGraphClosed();
    // The live graph was written to a file; the readings are safe once no run adds to them.
    void liveGraphSaved();
    // The program ends after its close questions: the readings were saved or let go.
    void programEnding();
    // At start, once the live graph window exists: a journal left behind by a crash is
    // offered back, and Yes shows its readings as a stopped run, not yet saved. Journals
    // other running programs write are not touched; a file that is no journal is kept aside.
    void offerRestore();

    int readingCount() const { return m_count; }
    // How often the meter's frames have come lately; empty before a few have.
    std::optional<int> framePeriodMs() const { return m_pace.periodMs(); }

private:
    void beginRun(LiveGraphView& live, float rate, int count);
    void noteExtremes(LiveGraphView& live, float level, DateTime at);
    // The series as a stopped run shows it: cut to the readings, x range to end, average,
    // slider and cursors.
    void showStopped(LiveGraphView& live, DateTime end);
    void restore(LiveGraphView& live, const JournalRun& run);
    // Tells the host when the journal stopped holding every reading, or holds them again.
    void reportJournal(bool wasWriting);

    OnlineHost& m_host;
    MessageView& m_messages;
    ProgramMarks& m_marks;
    Clock& m_clock;
    SystemFormats m_formats;
    RunJournal& m_journal;

    int m_count = 0;
    // When the last reading was taken, on the monotonic tick: a change of the wall clock
    // neither holds the run up nor lets readings come too fast.
    std::uint32_t m_lastReadingTick = 0;
    float m_maximum = -9999.0f;
    float m_minimum = 9999.0f;
    FramePace m_pace;
};
