#pragma once

#include "logger/BlockTransfer.h"
#include "logger/DownloadView.h"
#include "logger/LoggerRequest.h"
#include "logger/MemoryDownload.h"
#include "logger/WorkingFile.h"

#include "meter/LinkFixture.h"
#include "sim/LoggerMemory.h"
#include "sim/MeterModel.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>

#include <deque>
#include <functional>

// Records what the download shows and answers its questions from a list (Cancel when the
// list is empty).
class RecordingDownloadView final : public DownloadView, public MessageView {
public:
    bool OpenDataSetWindow(const QString& caption) override
    {
        log << "open " + caption;
        const bool made = !windowOpen;
        windowOpen = true;
        return made;
    }
    void showDataSets(const DataSetStore& store) override { log << QStringLiteral("grid %1").arg(store.sets.size()); }
    void ShowDataSet(const DataSetStore&, int p) override { log << QStringLiteral("show %1").arg(p); }
    bool saveDataSetWindow() override
    {
        log << "save";
        return saveWrites;
    }
    void showMessage(const QString& text, QObject*) override { log << "message " + text; }
    void showError(const QString& text, QObject*) override { log << "error " + text; }
    // The download's questions by their buttons: the damaged data, the retry, the save.
    Answer ask(const Question& question, QObject*) override
    {
        switch (question.choice) {
        case Choice::OkCancelRetry: return answer("data error? " + question.text);
        case Choice::CancelRetry: return answer("retry? " + question.text);
        default: return answer("save? " + question.text);
        }
    }
    void showPreparing() override
    {
        log << "preparing";
        preparing = true;
    }
    void closePreparing() override { preparing = false; }
    void showTransferProgress(qsizetype total) override
    {
        log << QStringLiteral("progress %1").arg(total);
        progress = true;
    }
    void showTransferReceived(qsizetype received) override { lastReceived = received; }
    void repaintTransferProgress() override { ++repaints; }
    void closeTransferProgress() override { progress = false; }
    bool cancelled() override
    {
        pressed = pressed || (cancelWhen && cancelWhen());
        return pressed;
    }

    // The lines that start with prefix.
    QStringList lines(const QString& prefix) const { return log.filter(QRegularExpression("^" + QRegularExpression::escape(prefix))); }

    QStringList log;
    std::deque<Answer> answers;
    bool windowOpen = false;
    bool saveWrites = true;
    bool preparing = false;
    bool progress = false;
    qsizetype lastReceived = 0;
    int repaints = 0;
    // The cancel button is pressed once this holds; it stays pressed.
    std::function<bool()> cancelWhen;
    bool pressed = false;

private:
    Answer answer(const QString& question)
    {
        log << question;
        if (answers.empty())
            return Answer::Cancel;
        const Answer a = answers.front();
        answers.pop_front();
        return a;
    }
};

// Stands between the port and a meter: drops the frames the test names before the meter
// sees them, and lets the test swap the meter behind it.
class LineTap final : public SimPeer {
public:
    explicit LineTap(SimPeer* meter) : inner(meter) {}
    void receive(const QByteArray& bytes, std::uint32_t nowMs) override
    {
        if (!drop || !drop(bytes))
            inner->receive(bytes, nowMs);
    }
    QByteArray transmit(std::uint32_t nowMs) override { return inner->transmit(nowMs); }

    SimPeer* inner;
    std::function<bool(const QByteArray&)> drop;
};

inline MeterOptions withMemory(QByteArray memory)
{
    MeterOptions options;
    options.loggerMemory = std::move(memory);
    return options;
}

// A memory of n demo data sets.
inline QByteArray demoMemory(int n, std::uint32_t seed = 7)
{
    return buildLoggerMemory(demoDataSets(n, seed, 41925.3));
}

// The main window's side of the download, on a link connected to the meter model.
struct DownloadFixture : LinkFixture {
    QTemporaryDir dir;
    MeterModel meter;
    LineTap tap{&meter};
    RecordingDownloadView shown;
    LoggerRequest request{port, clock};
    MemoryDownload download{link, request, mainTimer, busy, [this] { clock.runFor(1); }, shown, shown, marks, dir.path()};

    explicit DownloadFixture(const MeterOptions& options = withMemory(demoMemory(3))) : meter(options)
    {
        port.addDevice("ttyUSB0", &tap);
        link.setPortList(port.listPorts());
        link.StartLink();
        clock.runFor(2000);
    }

    QByteArray workingFile() const
    {
        QFile file(workingFilePath(dir.path()));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The logger letters the meter took since the tick, in order: every letter but the
    // live link's own ("X" acknowledges, "a", "A", "K").
    QString loggerLetters(std::uint32_t since = 0) const
    {
        QString letters;
        for (const ReceivedCommand& c : meter.commandLog())
            if (std::int32_t(c.tickMs - since) >= 0 && !QStringLiteral("XaAK").contains(QChar(c.letter)))
                letters += QChar(c.letter);
        return letters;
    }
};
