#include "OnlineRun.h"

#include "RunSetup.h"

#include "graphmodel/GraphStatistics.h"

#include "core/TextTable.h"

#include <QFileInfo>

#include <cmath>

namespace {

// The x axis starts 100 s wide. A reading at 101 s lies beyond it and moves the end to 131 s, so
// the axis need not change with each reading.
constexpr DateTime kFirstXSpan = 100 * kOneSecond;
constexpr DateTime kXGrowth = 30 * kOneSecond;

} // namespace

Weighting liveWeighting(const LiveReading& reading)
{
    return {reading.weightingA ? FrequencyWeighting::A : FrequencyWeighting::C,
        reading.fastWeighting ? TimeWeighting::Fast : TimeWeighting::Slow};
}

OnlineRun::OnlineRun(OnlineHost& host, MessageView& messages, ProgramMarks& marks, Clock& clock, SystemFormats formats,
    RunJournal& journal)
    : m_host(host), m_messages(messages), m_marks(marks), m_clock(clock), m_formats(std::move(formats)),
      m_journal(journal)
{
}

void OnlineRun::StartOnlineRun()
{
    if (!m_host.connected())
        return;
    if (LiveGraphView* live = m_host.liveGraphView()) {
        live->showNormal();
        if (m_marks.runActive || m_count != 0) {
            const Answer answer
                = m_messages.ask({GetText(u"IDS_26") + GetText(u"IDS_27"), Choice::YesNoCancel}, live->dialogParent());
            if (LiveGraphView* asked = m_host.liveGraphView())
                asked->takeFocus();
            if (answer == Answer::Cancel)
                return;
            // Only a written file lets the readings go; a cancelled or failed save keeps them.
            if (answer == Answer::Yes && !m_host.saveLiveGraph())
                return;
        }
    } else {
        m_host.CreateLiveGraph();
    }
    LiveGraphView* live = m_host.liveGraphView();
    if (!live)
        return;
    const std::optional<int> period = m_pace.periodMs();
    const std::optional<RunSetupEntry> entry = m_host.askRunSetup(live->rateText(),
        initialPeriodText(recordingSeconds(kDefaultCount, realSpacing(m_host.realTimeRate(), period))),
        [this] { return m_pace.periodMs(); });
    if (!entry)
        return;
    const std::optional<float> rate = parseRate(entry->rateText, m_formats);
    if (!rate) {
        m_messages.showError(rateRefusedText(entry->rateText, m_formats));
        return;
    }
    const std::optional<int> count = parseCount(entry->countText);
    if (!count) {
        m_messages.showMessage(entry->countText + GetText(u"IDS_28"));
        return;
    }
    if (LiveGraphView* shown = m_host.liveGraphView())
        beginRun(*shown, *rate, *count);
}

void OnlineRun::beginRun(LiveGraphView& live, float rate, int count)
{
    m_host.setRealTimeRate(rate);
    live.selectRateEntry(rate);

    ChartModel& chart = live.chart();
    chart.series.reset(count);
    // The last run's cursor lines would otherwise stand over the new series.
    chart.cursorLines = {};
    m_count = 0;
    m_maximum = -9999.0f;
    m_minimum = 9999.0f;

    for (GraphField field : {GraphField::AvgAll, GraphField::Max, GraphField::Min, GraphField::MaxTime,
             GraphField::MinTime, GraphField::CursorA, GraphField::CursorATime, GraphField::CursorB,
             GraphField::CursorBTime, GraphField::MaxAB, GraphField::MaxABTime, GraphField::MinAB,
             GraphField::MinABTime, GraphField::AvgAB})
        live.setField(field, QString());
    const DateTime now = m_clock.now();
    live.setField(GraphField::StartTime, formatDateTime(now, m_formats));

    AxisScale& x = chart.look.xScale;
    x.control = ScaleControl::ManualMinMax;
    x.manualMin = now;
    x.manualMax = now + kFirstXSpan;
    live.resetSlider();
    live.redraw();
    // A new run's journal: what was said of the last one no longer holds.
    m_host.showJournalNote(QString());
    m_journal.begin(now, rate, count);
    reportJournal(true);

    m_host.enableLiveGraphClear(false);
    m_marks.runActive = true;
    m_host.enableOnlineCommands(false, true);
}

void OnlineRun::TakeOnlineReading(const LiveReading& reading)
{
    m_pace.note(m_clock.tickMs());
    if (!m_marks.runActive)
        return;
    LiveGraphView* live = m_host.liveGraphView();
    if (!live)
        return;
    const std::uint32_t tick = m_clock.tickMs();
    const std::int64_t elapsedMs = std::uint32_t(tick - m_lastReadingTick);
    if (elapsedMs < std::llround(double(m_host.realTimeRate()) * 1000.0))
        return;
    m_lastReadingTick = tick;
    m_marks.unsaved.online = true;

    noteExtremes(*live, reading.level, reading.receivedAt);

    ChartModel& chart = live->chart();
    GraphSeries& series = chart.series;
    series.x[std::size_t(m_count)] = reading.receivedAt;
    series.y[std::size_t(m_count)] = reading.level;
    series.setWeightingFrom(m_count, liveWeighting(reading));
    ++m_count;
    const bool journalWriting = m_journal.error().isEmpty();
    m_journal.append(reading.receivedAt, reading.level, tick);
    reportJournal(journalWriting);
    live->setField(GraphField::DataNo, QString::number(m_count));
    live->readingTaken(reading.level);

    AxisScale& x = chart.look.xScale;
    if (x.manualMax < reading.receivedAt)
        x.manualMax = reading.receivedAt + kXGrowth;

    // The redraw is the costly step; at the fastest rate every second reading is drawn.
    if (live->selectedRateEntry() != 0 || m_count % 2 == 0)
        live->redraw();
    if (m_count >= series.points())
        StopOnlineRun();
}

void OnlineRun::noteExtremes(LiveGraphView& live, float level, DateTime at)
{
    // Equal levels do not replace an extreme: the first one keeps its time.
    if (level > m_maximum) {
        m_maximum = level;
        live.setField(GraphField::Max, formatLevel(level, m_formats));
        live.setField(GraphField::MaxTime, formatDateTime(at, m_formats));
    }
    if (level < m_minimum) {
        m_minimum = level;
        live.setField(GraphField::Min, formatLevel(level, m_formats));
        live.setField(GraphField::MinTime, formatDateTime(at, m_formats));
    }
}

void OnlineRun::StopOnlineRun()
{
    m_marks.runActive = false;
    m_host.enableOnlineCommands(true, false);
    m_journal.sync();
    LiveGraphView* live = m_host.liveGraphView();
    if (!live)
        return;
    live->showNormal();
    live->runEnded();
    m_host.enableLiveGraphClear(true);
    showStopped(*live, m_clock.now());
}

void OnlineRun::showStopped(LiveGraphView& live, DateTime end)
{
    ChartModel& chart = live.chart();
    GraphSeries& series = chart.series;
    // A run stopped early leaves unused points: of 600 with 42 readings, 558 are cut so they are
    // neither drawn nor averaged.
    if (series.points() > m_count) {
        series.x.resize(std::size_t(m_count));
        series.y.resize(std::size_t(m_count));
        live.redraw();
    }
    chart.look.xScale.manualMax = end;

    // The last index is inclusive. When there is no average, the field shows zero.
    const LevelStatistics levels = levelStatistics(series, 0, m_count - 1);
    live.setField(GraphField::AvgAll, formatLevel(levels.average.value_or(0.0), m_formats));

    live.resetSlider();
    // Cursors need two points; with fewer the fields stay empty.
    if (m_count >= 2)
        live.showCursors();
    live.redraw();
}

void OnlineRun::liveGraphCreated()
{
    // The first reading is thus taken no sooner than one interval after the window appeared.
    // beginRun leaves the tick alone.
    m_lastReadingTick = m_clock.tickMs();
}

void OnlineRun::liveGraphCleared()
{
    // With the count at zero, the next start does not ask about readings that are gone.
    m_count = 0;
    m_journal.remove();
}

void OnlineRun::liveGraphClosed()
{
    // The run ends as it stands: no cut, no average. The close question has been answered.
    m_marks.runActive = false;
    m_count = 0;
    m_journal.remove();
    m_host.enableOnlineCommands(m_host.connected(), false);
}

void OnlineRun::liveGraphSaved()
{
    if (!m_marks.runActive)
        m_journal.remove();
}

void OnlineRun::programEnding()
{
    m_journal.remove();
}

void OnlineRun::reportJournal(bool wasWriting)
{
    const bool writing = m_journal.error().isEmpty();
    if (wasWriting && !writing)
        m_host.journalStopped(m_journal.path(), m_journal.written() + 1, m_journal.error());
    else if (!wasWriting && writing)
        m_host.journalResumed(m_journal.path(), m_journal.readings());
}

void OnlineRun::offerRestore()
{
    if (!m_host.liveGraphView())
        return;
    for (const QString& path : m_journal.leftBehind()) {
        // Another program may have taken it since.
        if (!m_journal.adopt(path))
            continue;
        const std::optional<JournalRun> left = m_journal.read();
        // Nothing to give back: a run killed before its first reading.
        if ((!left && QFileInfo(path).size() == 0) || (left && left->x.empty() && left->skipped == 0)) {
            m_journal.remove();
            continue;
        }
        if (!left || left->x.empty()) {
            const QString aside = m_journal.keepAside();
            m_messages.showMessage(GetText(u"Message.JournalKeptAside").arg(path, aside.isEmpty() ? path : aside));
            continue;
        }
        if (!askYesNo(m_messages, GetText(u"Message.RestoreOnlineRun"))) {
            m_journal.remove();
            continue;
        }
        LiveGraphView* live = m_host.liveGraphView();
        if (!live)
            return;
        restore(*live, *left);
        const QString note = GetText(u"Message.JournalRestored").arg(left->x.size()).arg(left->skipped);
        m_host.showJournalNote(note);
        if (left->skipped > 0)
            m_messages.showMessage(note);
        return;
    }
}

void OnlineRun::restore(LiveGraphView& live, const JournalRun& run)
{
    m_host.setRealTimeRate(run.rate);
    live.selectRateEntry(run.rate);
    ChartModel& chart = live.chart();
    chart.series.x = run.x;
    chart.series.y = run.y;
    // The journal keeps no weighting.
    chart.series.weightings.clear();
    chart.cursorLines = {};
    m_count = int(run.x.size());
    m_maximum = -9999.0f;
    m_minimum = 9999.0f;
    for (GraphField field : {GraphField::Max, GraphField::Min, GraphField::MaxTime, GraphField::MinTime,
             GraphField::CursorA, GraphField::CursorATime, GraphField::CursorB, GraphField::CursorBTime,
             GraphField::MaxAB, GraphField::MaxABTime, GraphField::MinAB, GraphField::MinABTime, GraphField::AvgAB})
        live.setField(field, QString());
    for (std::size_t i = 0; i < run.x.size(); ++i)
        noteExtremes(live, run.y[i], run.x[i]);
    live.setField(GraphField::StartTime, formatDateTime(run.start, m_formats));
    live.setField(GraphField::DataNo, QString::number(m_count));
    AxisScale& x = chart.look.xScale;
    x.control = ScaleControl::ManualMinMax;
    x.manualMin = run.start;
    // Still unsaved: the close question protects the readings, and the journal stays.
    m_marks.unsaved.online = true;
    showStopped(live, run.x.back());
}
