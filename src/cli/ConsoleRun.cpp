#include "ConsoleRun.h"

#include "CliFormat.h"

#include "graphmodel/GraphStatistics.h"
#include "online/LiveChart.h"
#include "online/RunSetup.h"

ConsoleRun::ConsoleRun(Link& link, Clock& clock, RunSetupEntry setup, QTextStream& messages)
    : m_link(link), m_clock(clock), m_setup(std::move(setup)), m_messages(messages)
{
}

void ConsoleRun::CreateLiveGraph()
{
    // The window program's chart has a template; a terminal run's file takes the built-in look.
    prepareLiveChart(m_chart, std::nullopt, LiveChartStep::Created, m_clock.now(), m_rate);
    m_created = true;
    if (m_run)
        m_run->liveGraphCreated();
}

void ConsoleRun::showMessage(const QString& text, QObject*)
{
    // Only a refused set-up reaches a message here: the run has no other.
    m_refused = true;
    m_messages << "kslm record: " << text << Qt::endl;
}

QString ConsoleRun::rateText() const
{
    return m_setup.rateText;
}

int ConsoleRun::selectedRateEntry() const
{
    return rateEntryIndex(m_rate).value_or(-1);
}

void ConsoleRun::readingTaken(float level)
{
    const int n = m_run ? m_run->readingCount() : 0;
    if (onTaken && n > 0)
        onTaken(n, m_chart.series.x[std::size_t(n - 1)], level);
}

void ConsoleRun::journalStopped(const QString& path, int from, const QString& reason)
{
    m_messages << "kslm record: " << path << " stopped at reading " << from;
    if (from <= int(m_chart.series.x.size()) && m_run && from <= m_run->readingCount())
        m_messages << " (" << isoDateTime(m_chart.series.x[std::size_t(from - 1)]) << ")";
    m_messages << ": " << reason << "; the readings are kept in memory and written to it as soon as it takes them"
               << Qt::endl;
}

void ConsoleRun::journalResumed(const QString& path, int readings)
{
    m_messages << "kslm record: " << path << " holds all " << readings << " readings again" << Qt::endl;
}
