// The subcommands that talk to the meter: one link on the port, as the window program
// runs it, with terminal views in place of the windows.
#include "CliFormat.h"
#include "CommandRun.h"
#include "ConsoleRun.h"
#include "ConsoleView.h"
#include "ExitCodes.h"
#include "SeriesFiles.h"
#include "Streams.h"
#include "Subcommands.h"

#include "files/CollectionFile.h"
#include "core/FileWriting.h"
#include "files/TableText.h"
#include "files/TextExports.h"
#include "graphmodel/AcousticFigures.h"
#include "logger/DownloadView.h"
#include "logger/LoggerCommands.h"
#include "logger/MemoryDownload.h"
#include "meter/CommandLetters.h"
#include "meter/Link.h"
#include "meter/QtSerialPort.h"
#include "online/OnlineRun.h"
#include "online/RunSetup.h"

#include "core/Clock.h"
#include "core/QtTimer.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

// A port that is there answers the scan within this; a meter already streaming is
// connected by the handshake on its first frame, a second or so later.
constexpr int kConnectWaitMs = 5000;

// Asks about stderr and not standard output, since the progress bar is drawn there: it shows even
// when the output goes to a file.
bool stderrIsTerminal()
{
#ifdef Q_OS_UNIX
    return isatty(STDERR_FILENO);
#else
    // Without isatty the answer is no, which turns the progress bar off and leaves the messages.
    return false;
#endif
}

TimeStyle timeStyle(const QCommandLineParser& args)
{
    return {SystemFormats::fromLocale(QLocale::system()), args.isSet("iso")};
}

// The link on the ports of --port (or the system's), with the watchdog running.
struct MeterSession {
    QtSerialPort port;
    SystemClock clock;
    QtTimer mainTimer;
    BusyFlags busy;
    ProgramMarks marks;
    SystemFormats formats = SystemFormats::fromLocale(QLocale::system());
    ConsoleView view{status()};
    Link link{port, clock, mainTimer, view, busy, marks, [] { QCoreApplication::processEvents(); }};
    QStringList ports;

    // Collects the port names without starting the link. A caller can therefore set view.onReading
    // before start() and miss no reading.
    explicit MeterSession(const QCommandLineParser& args)
    {
        ports = args.values("port");
        if (ports.isEmpty())
            ports = port.listPorts();
    }

    void start()
    {
        link.setPortList(ports);
        link.StartLink();
    }

    bool waitForMeter(int ms)
    {
        QTimer limit;
        limit.setSingleShot(true);
        limit.start(ms);
        runUntil([&] { return link.connected() || !limit.isActive() || stopRequested(); });
        return link.connected();
    }

    // Why no meter was found: a port refused (its reason is on stderr already) or silence.
    int noMeter(const QString& command)
    {
        // ConsoleView clears this text when the link reports no problem, so a port that was
        // refused earlier and opened later counts as silence.
        if (!view.portProblem().isEmpty())
            return kExitPortRefused;
        err() << "kslm " << command << ": no meter answered on "
              << (ports.isEmpty() ? QStringLiteral("any port") : ports.join(", ")) << Qt::endl;
        return kExitNoMeter;
    }
};

// The download's windows on a terminal: messages on stderr, a progress bar when stderr is
// one, and a fixed number of retries in place of the retry questions.
class ConsoleDownload final : public DownloadView, public MessageView {
public:
    // The retries are one budget for the whole download, shared by data errors and retry
    // questions. With 2, the first two questions are answered with Retry and the third with
    // Cancel.
    explicit ConsoleDownload(int retries) : m_retries(retries), m_bar(stderrIsTerminal()) {}

    bool OpenDataSetWindow(const QString&) override { return false; }
    void showDataSets(const DataSetStore&) override {}
    void ShowDataSet(const DataSetStore&, int) override {}
    bool saveDataSetWindow() override { return false; }
    void showMessage(const QString& text, QObject* = nullptr) override
    {
        m_said = true;
        err() << "kslm download: " << text << Qt::endl;
    }
    void showError(const QString& text, QObject* = nullptr) override { showMessage(text); }
    Answer ask(const Question& question, QObject*) override
    {
        const bool retry = question.choice == Choice::OkCancelRetry || question.choice == Choice::CancelRetry;
        return retry ? retryOrCancel(question.text) : escapeAnswer(question.choice);
    }
    void showPreparing() override {}
    void closePreparing() override {}
    void showTransferProgress(qsizetype total) override
    {
        m_total = total;
        showTransferReceived(0);
    }
    void showTransferReceived(qsizetype received) override
    {
        if (!m_bar || m_total <= 0)
            return;
        constexpr int kWidth = 40;
        // The stream ends with a block past the used size.
        received = std::min(received, m_total);
        const int filled = int(received * kWidth / m_total);
        status() << "\r[" << QString(filled, u'#') << QString(kWidth - filled, u'.') << "] "
              << QString::number(received * 100 / m_total).rightJustified(3) << "%  " << received << "/" << m_total
              << " bytes" << Qt::flush;
    }
    void repaintTransferProgress() override {}
    bool cancelled() override { return false; }
    // A message was shown: why the download did not run or did not succeed.
    bool said() const { return m_said; }
    void closeTransferProgress() override
    {
        if (m_bar && m_total > 0)
            status() << Qt::endl;
        m_total = 0;
    }

private:
    Answer retryOrCancel(const QString& text)
    {
        showMessage(text);
        if (m_retries <= 0)
            return Answer::Cancel;
        --m_retries;
        status() << "kslm download: trying again" << Qt::endl;
        return Answer::Retry;
    }

    int m_retries;
    bool m_bar;
    bool m_said = false;
    qsizetype m_total = 0;
};

// The single-values window on a terminal: the rows are kept for the output.
class ConsoleRecall final : public LoggerCommandView, public MessageView {
public:
    void showMessage(const QString& text, QObject*) override { err() << "kslm recall: " << text << Qt::endl; }
    void showError(const QString& text, QObject*) override { showMessage(text, nullptr); }
    Answer ask(const Question& question, QObject*) override { return escapeAnswer(question.choice); }
    void openCaptureWindow() override {}
    void showCaptureRows(const std::vector<CaptureRow>& rows) override { m_rows = rows; }
    void setBusyCursor(bool) override {}
    void runCalibrationDialog() override {}

    const std::vector<CaptureRow>& rows() const { return m_rows; }

private:
    std::vector<CaptureRow> m_rows;
};

// Gives nullopt for text that is no whole number, for a number too large for int and for one
// outside 1 to largest. An absent option reads as empty text and fails as well.
std::optional<int> positiveNumber(const QCommandLineParser& args, const QString& name, int largest)
{
    bool ok = false;
    const int value = args.value(name).trimmed().toInt(&ok);
    return ok && value >= 1 && value <= largest ? std::optional(value) : std::nullopt;
}

} // namespace

int runPorts(const QCommandLineParser& args)
{
    QtSerialPort probe(QtSerialPort::ModemLines::DriverDefaults);
    for (const QString& name : probe.listPorts()) {
        QString problem;
        probe.setDevice(name);
        try {
            probe.open();
            probe.close();
        } catch (const PortError& e) {
            problem = QString::fromStdString(e.what());
        }
        if (args.isSet("json"))
            out() << jsonLine("kslm.port", {{"port", name}, {"ready", problem.isEmpty()},
                         {"problem", problem.isEmpty() ? QJsonValue() : QJsonValue(problem)}})
                  << Qt::endl;
        else
            out() << name << '\t' << (problem.isEmpty() ? QStringLiteral("ready") : problem) << Qt::endl;
    }
    return kExitOk;
}

int runIdentify(const QCommandLineParser& args)
{
    MeterSession session(args);
    // The scan asks for the identification and checks it: nothing more is needed than to
    // let the meter go on sending.
    session.link.setPortList(session.ports);
    session.link.findMeter();
    if (!session.link.connected())
        return session.noMeter("identify");
    session.link.SendCommandUnconfirmed(Letter::Resume);
    if (args.isSet("json"))
        out() << jsonLine("kslm.meter", {{"port", session.link.portName()}, {"model", session.link.meterModel()}})
              << Qt::endl;
    else
        out() << session.link.portName() << '\t' << session.link.meterModel() << Qt::endl;
    return kExitOk;
}

int runLive(const QCommandLineParser& args)
{
    std::optional<int> count;
    if (args.isSet("count") && !(count = positiveNumber(args, "count", INT32_MAX)))
        return usage("live", "--count needs a whole number from 1 on");
    MeterSession session(args);
    const TimeStyle style = timeStyle(args);
    const bool json = args.isSet("json");
    int shown = 0;
    session.view.onReading = [&](const LiveReading& reading) {
        if (json)
            out() << jsonLine("kslm.reading", readingJson(reading)) << Qt::endl;
        else
            out() << readingLine(reading, style) << "  [" << session.view.frameCounts() << "]" << Qt::endl;
        ++shown;
    };
    session.start();
    // Readings nobody can read: the output is gone.
    runUntil([&] { return (count && shown >= *count) || out().status() != QTextStream::Ok; });
    return kExitOk;
}

int runRecord(const QCommandLineParser& args)
{
    const SystemFormats formats = SystemFormats::fromLocale(QLocale::system());
    const QString output = args.value("output");
    if (output.isEmpty())
        return usage("record", "-o FILE is needed");
    if (seriesBranch(output, args.isSet("iso")) == FileBranch::None)
        return usage("record", output + ": the file's extension must be .ghf, .txt, .csv or .jsonl");
    const std::optional<double> rate = parseSeconds(args.value("rate"), formats);
    if (!args.isSet("rate") || !rate || !isValidRate(*rate)) {
        const QString given = args.isSet("rate") ? QStringLiteral(", not '%1'").arg(args.value("rate")) : QString();
        return usage("record", QStringLiteral("--rate needs seconds from %1 to %2").arg(kMinRate).arg(kMaxRate) + given);
    }
    if (args.isSet("count") == args.isSet("duration"))
        return usage("record", "either --count N or --duration T is needed");
    int count = 0;
    std::optional<double> duration;
    if (args.isSet("count")) {
        const std::optional<int> n = positiveNumber(args, "count", kMaxCount);
        if (!n)
            return usage("record", QStringLiteral("--count needs a whole number from 1 to %1").arg(kMaxCount));
        count = *n;
    } else {
        duration = parseDuration(args.value("duration"));
        if (!duration)
            return usage("record", "--duration needs seconds, a number with s, m, h or d, or h:mm:ss");
        count = countForDuration(*duration, *rate);
        if (count > kMaxCount)
            return usage("record",
                QStringLiteral("%1 readings would be more than a run takes (%2): a longer --rate fits")
                    .arg(count)
                    .arg(kMaxCount));
    }
    const QString journalPath = output + ".journal";
    // Found out now, not after an hour of readings: the file and its journal can be made.
    if (!QFileInfo(QFileInfo(output).absolutePath()).isDir()) {
        err() << "kslm record: " << cannotCreateText(output, QStringLiteral("no such folder")) << Qt::endl;
        return kExitFileNotWritten;
    }
    if (QFileInfo::exists(journalPath)) {
        err() << "kslm record: " << journalPath
              << " holds the readings of an earlier run: export it (kslm export " << journalPath
              << " -o FILE) or remove it first" << Qt::endl;
        return kExitFileNotWritten;
    }
    if (const std::optional<QString> error = checkCanSave(output)) {
        err() << "kslm record: " << *error << Qt::endl;
        return kExitFileNotWritten;
    }
    RunJournal journal(journalPath);
    if (!journal.begin(SystemClock().now(), float(*rate), count)) {
        err() << "kslm record: " << cannotCreateText(journalPath, journal.error()) << Qt::endl;
        journal.remove();
        return kExitFileNotWritten;
    }

    stopOnSignals();
    MeterSession session(args);
    session.start();
    session.waitForMeter(INT32_MAX);
    if (!session.link.connected()) {
        journal.remove();
        return session.noMeter("record");
    }

    // The run's own rule decides which readings are taken, from the same texts the set-up
    // dialog would hand it.
    RunSetupEntry entry{formatRate(*rate, formats), QString::number(count)};
    ConsoleRun host(session.link, session.clock, entry, status());
    OnlineRun run(host, host, session.marks, session.clock, formats, journal);
    host.setRun(run);
    session.view.onReading = [&](const LiveReading& reading) { run.TakeOnlineReading(reading); };
    // A few frames tell how often the meter sends: a rate faster than that gets the frames'
    // pace, which the warning names and a duration is counted in.
    QTimer paceLimit;
    paceLimit.setSingleShot(true);
    paceLimit.start(3000);
    runUntil([&] { return run.framePeriodMs().has_value() || !paceLimit.isActive() || stopRequested(); });
    if (const std::optional<QString> warning = realRateWarning(float(*rate), run.framePeriodMs(), formats))
        err() << "kslm record: " << *warning << Qt::endl;
    if (duration) {
        entry.countText = QString::number(countForDuration(*duration, realSpacing(float(*rate), run.framePeriodMs())));
        host.setSetup(entry);
    }
    const TimeStyle style = timeStyle(args);
    const bool json = args.isSet("json");
    host.onTaken = [&](int number, DateTime x, float y) {
        if (json) {
            QJsonObject taken{{"n", number}, {"level", jsonLevel(y)}};
            insertTime(taken, "time", x);
            out() << jsonLine("kslm.record", taken) << Qt::endl;
        } else {
            out() << number << '\t' << formatTime(x, style) << '\t' << formatLevel(y, formats) << Qt::endl;
        }
    };
    run.StartOnlineRun();
    if (host.refused()) {
        journal.remove();
        return kExitUsage;
    }
    runUntil([&] { return host.ended() || stopRequested(); });
    if (!host.ended())
        run.StopOnlineRun();

    // The journal goes only once the file reads back with every reading.
    std::optional<QString> error = writeSeries(host.chart(), output, formats, args.isSet("iso"), QString());
    if (!error)
        error = checkReadsBack(host.chart().series, output, session.clock.now(), formats);
    if (error) {
        err() << "kslm record: " << *error << Qt::endl;
        if (!journal.error().isEmpty())
            err() << journalPath << " holds the first " << journal.written() << " of the " << run.readingCount()
                  << " readings" << Qt::endl;
        else if (QFileInfo::exists(journalPath))
            err() << "The readings stay in " << journalPath << Qt::endl;
        return kExitFileNotWritten;
    }
    journal.remove();
    status() << output << ": " << run.readingCount() << " readings" << Qt::endl;
    return kExitOk;
}

int runDownload(const QCommandLineParser& args)
{
    const QString output = args.value("output");
    if (output.isEmpty() || fileExtension(output) != u".rec")
        return usage("download", "-o FILE.rec is needed");
    int retries = 2;
    if (args.isSet("retries")) {
        bool ok = false;
        retries = args.value("retries").toInt(&ok);
        if (!ok || retries < 0 || retries > 100)
            return usage("download", "--retries needs a whole number from 0 to 100");
    }
    MeterSession session(args);
    session.start();
    if (!session.waitForMeter(kConnectWaitMs))
        return session.noMeter("download");

    QTemporaryDir programFolder;
    LoggerRequest request(session.port, session.clock);
    ConsoleDownload view(retries);
    MemoryDownload download(session.link, request, session.mainTimer, session.busy,
        [] { QCoreApplication::processEvents(); }, view, view, session.marks, programFolder.path());
    download.LoadData1Click();
    const std::optional<DownloadResult> result = download.lastResult();
    if (!result) {
        // The download did not start (the meter records), or the port failed under it.
        err() << "kslm download: " << (view.said() ? "" : "the meter stopped answering; ") << "nothing was written"
              << Qt::endl;
        return kExitTransferFailed;
    }
    if (*result != DownloadResult::Ok) {
        err() << "kslm download: nothing was written" << Qt::endl;
        return kExitDownloadBase + int(*result);
    }
    if (const std::optional<QString> error = WriteCollectionFile(download.shownImage(), output)) {
        err() << "kslm download: " << *error << Qt::endl;
        return kExitFileNotWritten;
    }
    status() << output << ": " << download.store().sets.size() << " data sets, " << download.shownImage().size()
          << " bytes" << Qt::endl;
    return kExitOk;
}

int runRecall(const QCommandLineParser& args)
{
    const QString output = args.value("output");
    MeterSession session(args);
    session.start();
    if (!session.waitForMeter(kConnectWaitMs))
        return session.noMeter("recall");
    LoggerRequest request(session.port, session.clock);
    ConsoleRecall view;
    LoggerCommands commands(session.link, request, session.mainTimer, session.busy,
        [] { QCoreApplication::processEvents(); }, view, view, session.formats);
    commands.RECALL1Click();
    if (commands.singleValuesHeader().isEmpty())
        return kExitTransferFailed;

    const TimeStyle style = timeStyle(args);
    const std::vector<SingleValue> values = singleValues(commands.singleValuesHeader());
    const std::vector<CaptureRow>& rows = view.rows();
    for (std::size_t i = 0; i < rows.size() && i < values.size(); ++i) {
        const SingleValue& v = values[i];
        const QString number = captureRowNumber(int(i) + 1);
        if (args.isSet("json")) {
            QJsonObject value{{"n", int(i) + 1},
                {"level", rows[i][0] == u"----" ? QJsonValue() : jsonLevel(v.level)},
                {"weighting", v.weightingA ? "A" : "C"}, {"timeWeighting", v.fast ? "FAST" : "SLOW"}};
            insertTime(value, "time", v.time);
            out() << jsonLine("kslm.value", value) << Qt::endl;
        } else if (style.iso) {
            out() << number << '\t' << rows[i][0] << '\t' << isoDateTime(v.time) << '\t' << rows[i][3] << '\t'
                  << rows[i][4] << Qt::endl;
        } else {
            out() << number << '\t' << QStringList(rows[i].begin(), rows[i].end()).join(u'\t') << Qt::endl;
        }
    }
    if (output.isEmpty())
        return kExitOk;
    QList<QStringList> cells;
    for (int r = 1; r <= kCaptureRows; ++r) {
        QStringList row{captureRowNumber(r)};
        if (std::size_t(r - 1) < rows.size())
            row << QStringList(rows[std::size_t(r - 1)].begin(), rows[std::size_t(r - 1)].end());
        cells << row;
    }
    const QByteArray text
        = captureFileText(RowCells(TableStore::captureHeadings(), cells), tableSeparator(output), session.formats);
    if (const std::optional<QString> error = writeWholeFile(output, text)) {
        err() << "kslm recall: " << *error << Qt::endl;
        return kExitFileNotWritten;
    }
    return kExitOk;
}
