#pragma once

#include "meter/LinkView.h"

#include <QString>
#include <QTextStream>

#include <functional>

// The link on a terminal: connection changes and port problems as lines on the message
// stream (stderr, so standard output keeps only readings); each reading to onReading.
class ConsoleView final : public QuietLinkView {
public:
    explicit ConsoleView(QTextStream& messages);

    void showStatus(const QString& port, const QString& connection) override;
    void showPortProblem(const QString& text) override;
    void showFrameCounts(const QString& text) override { m_counts = text; }
    void takeReading(const LiveReading& reading) override;

    std::function<void(const LiveReading&)> onReading;
    // Bad frames / all frames, as the link counts them.
    const QString& frameCounts() const { return m_counts; }
    // Why a port could not be opened; empty once none is shown.
    const QString& portProblem() const { return m_problem; }

private:
    QTextStream& m_messages;
    QString m_status;
    QString m_problem;
    QString m_counts;
};
