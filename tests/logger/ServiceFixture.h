#pragma once

#include "DownloadFixture.h"

#include "logger/LoggerCommands.h"
#include "logger/LoggerSetup.h"
#include "support/TestFormats.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <deque>
#include <functional>
#include <map>

// Answers the yes/no questions from a list (No when it is empty) and records the messages.
struct RecordingMessages final : MessageView {
    QStringList log;
    std::deque<bool> answers;

    void showMessage(const QString& text, QObject*) override { log << "message " + text; }
    void showError(const QString& text, QObject*) override { log << "error " + text; }
    Answer ask(const Question& question, QObject*) override
    {
        log << "question " + question.text;
        if (answers.empty())
            return Answer::No;
        const bool yes = answers.front();
        answers.pop_front();
        return yes ? Answer::Yes : Answer::No;
    }
    QStringList lines(const QString& prefix) const { return log.filter(QRegularExpression("^" + QRegularExpression::escape(prefix))); }
};

class RecordingCommandView final : public LoggerCommandView {
public:
    void openCaptureWindow() override
    {
        messages.log << "open capture";
        captureOpen = true;
    }
    void showCaptureRows(const std::vector<CaptureRow>& r) override
    {
        messages.log << QStringLiteral("rows %1").arg(r.size());
        rows = r;
    }
    void setBusyCursor(bool on) override { busyCursor = on; }
    void runCalibrationDialog() override
    {
        messages.log << "calibration dialog";
        if (inDialog)
            inDialog();
    }

    RecordingMessages messages;
    bool captureOpen = false;
    bool busyCursor = false;
    std::vector<CaptureRow> rows;
    std::function<void()> inDialog;
};

class RecordingSetupView final : public SetupView {
public:
    void setBusyCursor(bool on) override { busyCursor = on; }
    void setField(SetupField field, const QString& text) override { fields[field] = text; }
    void startMemoryTestGrid() override { gridRows.clear(); }
    void addMemoryTestRow(const QStringList& cells) override { gridRows << cells; }
    void showStep(const QString& text) override
    {
        steps << text;
        stepShown = true;
    }
    void closeSteps() override { stepShown = false; }

    RecordingMessages messages;
    bool busyCursor = false;
    std::map<SetupField, QString> fields;
    QList<QStringList> gridRows;
    QStringList steps;
    bool stepShown = false;
};

// The main window's logger commands on a link connected to the meter model, sharing the
// download's logger request as the main window does.
struct CommandFixture : DownloadFixture {
    RecordingCommandView commandView;
    LoggerCommands commands{link, request, mainTimer, busy, [this] { clock.runFor(1); }, commandView,
        commandView.messages, kGerman};

    explicit CommandFixture(const MeterOptions& options = withMemory(demoMemory(3))) : DownloadFixture(options) {}

    // The live link is back: frames come and are acknowledged, the watchdog runs.
    void expectLiveLinkBack()
    {
        EXPECT_TRUE(port.receiveHandler() != nullptr);
        EXPECT_TRUE(mainTimer.isActive());
        EXPECT_FALSE(busy.receiver || busy.timer);
        clock.runFor(8000);
        EXPECT_TRUE(link.connected());
        const std::uint32_t frames = link.totalFrames();
        meter.clearCommandLog();
        clock.runFor(1000);
        EXPECT_GE(link.totalFrames(), frames + 3);
        int acknowledged = 0;
        for (const ReceivedCommand& c : meter.commandLog())
            acknowledged += c.letter == Letter::Acknowledge;
        EXPECT_GE(acknowledged, 3);
    }
};

// The setup window's actions: the main port and the setup window's own port on the same
// system, the meter model behind both.
struct SetupFixture : CommandFixture {
    SimPort comm2{port};
    RecordingSetupView setupView;
    LoggerSetup setup{SetupLink{port, comm2, clock, mainTimer, busy, [this] { clock.runFor(1); }, DateFormat{u'.', 1},
                          kEnglish},
        setupView, setupView.messages};

    explicit SetupFixture(const MeterOptions& options = withMemory(demoMemory(3))) : CommandFixture(options) {}

    // What the meter noted it was set to, in order.
    QStringList settings() const
    {
        QStringList s;
        for (const ReceivedCommand& c : meter.commandLog())
            if (!c.set.isEmpty())
                s << c.set;
        return s;
    }
};
