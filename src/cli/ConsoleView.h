#pragma once

#include "meter/LinkView.h"

#include "core/SystemFormats.h"

#include <QTextStream>

// Shows the link on a terminal: connection changes and one line per reading.
class ConsoleView final : public LinkView {
public:
    ConsoleView(QTextStream& out, SystemFormats formats);

    void showStatus(const QString& port, const QString& connection) override;
    void enableOnlineCommands(bool, bool) override {}
    void enableLiveGraphClear(bool) override {}
    void enableLoggerCommands(bool) override {}
    void showNoConnection(bool) override {}
    void showPanelConnected() override {}
    void showSplashStatus(const QString& text) override;
    void closeSplash() override {}
    void showPortProblem(const QString& text) override;
    void showFrameCounts(const QString& text) override { m_counts = text; }
    void showPortList(const QStringList&, int) override {}
    void takeReading(const LiveReading& reading) override;

private:
    QTextStream& m_out;
    SystemFormats m_formats;
    QString m_status;
    QString m_problem;
    QString m_counts;
};

// One line for a reading, e.g. "13.10.14 09:05:30  94,3 dBA FAST  meter 09:05:30 13-10-14".
QString describeReading(const LiveReading& reading, const SystemFormats& formats);
