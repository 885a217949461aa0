#include "LiveGraphWindow.h"

#include "graph/TfrmGraph.h"

#include <QComboBox>
#include <QLineEdit>

LiveGraphWindow::LiveGraphWindow(TfrmGraph& window) : m_window(window) {}

ChartModel& LiveGraphWindow::chart()
{
    return m_window.chart();
}

void LiveGraphWindow::showNormal()
{
    // The form can sit inside another window, so the window state is changed on the outer one,
    // while takeFocus addresses the form itself.
    m_window.outerWindow()->showNormal();
}

void LiveGraphWindow::takeFocus()
{
    m_window.setFocus();
}

QObject* LiveGraphWindow::dialogParent()
{
    return &m_window;
}

QString LiveGraphWindow::rateText() const
{
    return m_window.txtSamplingRate()->currentText();
}

int LiveGraphWindow::selectedRateEntry() const
{
    return m_window.txtSamplingRate()->currentIndex();
}

void LiveGraphWindow::selectRateEntry(double seconds)
{
    m_window.selectRateEntry(seconds);
}

void LiveGraphWindow::setField(GraphField field, const QString& text)
{
    m_window.field(field)->setText(text);
}

void LiveGraphWindow::redraw()
{
    m_window.refreshChart();
}

void LiveGraphWindow::resetSlider()
{
    m_window.resetSlider();
}

void LiveGraphWindow::showCursors()
{
    m_window.ShowCursors();
}

void LiveGraphWindow::readingTaken(float level)
{
    m_window.onlineReadingTaken(level);
}

void LiveGraphWindow::runEnded()
{
    m_window.onlineRunEnded();
}
