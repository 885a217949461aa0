#include "ConsoleView.h"

ConsoleView::ConsoleView(QTextStream& messages) : m_messages(messages)
{
}

void ConsoleView::showStatus(const QString& port, const QString& connection)
{
    // A port that could not be opened has left the list: its reason is shown already.
    const QString status = port.isEmpty() ? connection : port + ": " + connection;
    if (status != m_status)
        m_messages << status << Qt::endl;
    m_status = status;
}

void ConsoleView::showPortProblem(const QString& text)
{
    // Once each time it changes: the watchdog tries the port again every second.
    if (!text.isEmpty() && text != m_problem)
        m_messages << text << Qt::endl;
    m_problem = text;
}

void ConsoleView::takeReading(const LiveReading& reading)
{
    if (onReading)
        onReading(reading);
}
