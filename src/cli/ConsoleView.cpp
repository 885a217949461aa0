#include "ConsoleView.h"

ConsoleView::ConsoleView(QTextStream& out, SystemFormats formats)
    : m_out(out), m_formats(std::move(formats))
{
}

void ConsoleView::showStatus(const QString& port, const QString& connection)
{
    const QString status = port + ": " + connection;
    if (status != m_status)
        m_out << status << Qt::endl;
    m_status = status;
}

void ConsoleView::showSplashStatus(const QString& text)
{
    if (!text.isEmpty())
        m_out << text << Qt::endl;
}

void ConsoleView::showPortProblem(const QString& text)
{
    // Once each time it changes: the watchdog tries the port again every second.
    if (!text.isEmpty() && text != m_problem)
        m_out << text << Qt::endl;
    m_problem = text;
}

void ConsoleView::takeReading(const LiveReading& reading)
{
    m_out << describeReading(reading, m_formats) << "  [" << m_counts << "]" << Qt::endl;
}

QString describeReading(const LiveReading& r, const SystemFormats& formats)
{
    QString flags = r.weightingA ? "dBA" : "dBC";
    flags += r.fastWeighting ? " FAST" : " SLOW";
    if (r.recording)
        flags += " REC";
    if (r.maxMinMode)
        flags += r.maxMinSelect == 1 ? " MAX" : r.maxMinSelect == 2 ? " MIN" : " MAX/MIN";
    if (r.memoryRead)
        flags += " MEM#" + QString::number(r.readNumber);
    if (r.overRange)
        flags += " OVER";
    if (r.underRange)
        flags += " UNDER";
    if (r.memoryFull)
        flags += " FULL";
    return formatDateTime(r.receivedAt, formats) + "  " + formatLevel(r.level, formats) + " " + flags
        + "  display " + formatLevel(r.displayNumber / 10.0, formats) + "  battery "
        + QString::number(r.batteryBars) + "  meter " + r.timeText + " " + r.dateText;
}
