// kslm against metersim on a pseudo-terminal: what it prints, its exit status, and the files
// it writes as the window program's readers open them.
#include "KeyedRun.h"
#include "Processes.h"
#include "support/FileBytes.h"

#include "files/CollectionFile.h"
#include "files/FileFilters.h"
#include "graphmodel/GraphFile.h"
#include "files/ProgressSink.h"
#include "files/TableText.h"
#include "files/TextExports.h"
#include "graphmodel/AcousticFigures.h"
#include "graphmodel/ChartPreparation.h"
#include "graphmodel/Weighting.h"
#include "logger/DataSets.h"
#include "online/RunJournal.h"

#include "core/SystemFormats.h"
#include "support/FullDisk.h"
#include "support/TestFormats.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QRegularExpression>
#include <QThread>
#include <QJsonDocument>
#include <QJsonObject>

#include <csignal>
#include <cmath>

namespace {

// The locale kslm runs under here: a decimal comma, a day-first date.
const QStringList kGermanLocale{"LC_ALL=de_DE.UTF-8", "LANG=de_DE.UTF-8"};

// The exit status stays -1 when the program timed out or crashed, which no expected status equals,
// so such a run fails the comparison instead of looking like a normal end.
struct Finished {
    int exit = -1;
    QByteArray out;
    QByteArray err;
};

Finished kslmUnder(const QStringList& locale, const QStringList& args, int timeoutMs = 30000)
{
    Program program(KSLM_PATH, args, locale, QProcess::SeparateChannels);
    Finished run;
    if (program.process.waitForFinished(timeoutMs) && program.process.exitStatus() == QProcess::NormalExit)
        run.exit = program.process.exitCode();
    run.out = program.process.readAllStandardOutput();
    run.err = program.process.readAllStandardError();
    return run;
}

Finished kslm(const QStringList& args, int timeoutMs = 30000)
{
    return kslmUnder(kGermanLocale, args, timeoutMs);
}

// Every line a JSON object; empty when one is not.
std::optional<QList<QJsonObject>> jsonLines(const QByteArray& text)
{
    // No output at all gives an empty list, not an empty optional, so callers that expect lines
    // also check the size.
    QList<QJsonObject> objects;
    for (const QByteArray& line : text.split('\n')) {
        // The line end after the last object leaves an empty piece in the split, which is not an
        // error.
        if (line.isEmpty())
            continue;
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(line, &error);
        // A valid JSON array or a line cut short fails the whole text, not just that line.
        if (error.error != QJsonParseError::NoError || !document.isObject())
            return std::nullopt;
        objects << document.object();
    }
    return objects;
}

// The printed text carries an offset, so the instant is brought to local time before it becomes a
// day count. Text that does not parse gives -1e9, far from any real date, which makes a comparison
// within milliseconds fail.
DateTime isoTime(const QJsonValue& value)
{
    const QDateTime at = QDateTime::fromString(value.toString(), Qt::ISODateWithMs);
    return at.isValid() ? toDateTime(at.toLocalTime()) : -1e9;
}

// Nothing of Qt's own on stderr: the program's lines only.
void expectNoQtNoise(const QByteArray& err)
{
    for (const char* noise : {"QSerialPort", "QObject", "qt.", "QSocketNotifier", "QCommandLineParser"})
        EXPECT_FALSE(err.contains(noise)) << err.constData();
}

// A file kslm wrote, as the window program opens it: a graph file, or a table file turned
// into a graph.
std::optional<GraphSeries> openSeries(const QString& path)
{
    // A graph file already holds the series. The other types go through the table reader and are
    // then converted, so both paths end in the same structure and can be held against the same
    // readings.
    if (isGraphFileName(path)) {
        const GraphFileRead read = readGraphFile(path);
        return read.chart ? std::optional(read.chart->series) : std::nullopt;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    TableStore table = TableStore::listTable();
    NoProgress progress;
    const TableReadEnd end = readTableText(file, tableSeparator(path), table, progress);
    // Any reason for stopping early counts as a failure, so a table that was read in part is not
    // taken for a short but valid one.
    if (end.stop != TableReadStop::None)
        return std::nullopt;
    ChartModel chart;
    // The chart is prepared with the table's row count, so this has to wait until the table has
    // been read and must come before the rows are turned into points.
    PrepareChartData(chart, 130.0f, 30.0f, 0, 0, table.filledRows());
    tableToSeries([&table] { return &table; }, [&chart] { return &chart.series; }, table.filledRows(), kGerman,
        QDate::currentDate().year(), progress);
    return chart.series;
}

// The points match the readings kslm printed: the time to the millisecond a table keeps, the
// level to its one decimal.
void expectSamePoints(const GraphSeries& series, const QList<QJsonObject>& readings)
{
    // Has to be fatal, since the loop indexes both lists with one counter. In a helper it leaves
    // only the helper; the calling test goes on.
    ASSERT_EQ(series.points(), readings.size());
    for (int i = 0; i < series.points(); ++i) {
        SCOPED_TRACE(i);
        // One unit is a day, so the tolerance is one and a half milliseconds, enough for a time
        // cut or rounded to the millisecond.
        EXPECT_NEAR(series.x[std::size_t(i)], isoTime(readings[i]["time"]), 1.5 / kMsPerDay);
        // Rounding to one decimal moves a level by at most 0.05; the extra 0.001 absorbs
        // floating-point error.
        EXPECT_NEAR(series.y[std::size_t(i)], readings[i]["level"].toDouble(), 0.051);
    }
}

// Reads the standard output of a running program until it holds n lines.
QList<QByteArray> waitForLines(Program& program, QByteArray& out, int n, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (out.count('\n') < n && !deadline.hasExpired()) {
        // Waits in slices of 100 ms so the deadline is looked at regularly even when nothing
        // arrives.
        program.process.waitForReadyRead(100);
        out += program.process.readAllStandardOutput();
    }
    return out.split('\n');
}

// kslm with its standard input read from a file and its standard output written to one
// (a device, such as /dev/full); either empty for a pipe.
Finished kslmWith(const QStringList& args, const QString& input, const QString& output)
{
    QProcess process;
    process.setProcessEnvironment(programEnvironment(kGermanLocale + QStringList{"SOURCE_DATE_EPOCH=1800000000"}));
    if (!input.isEmpty())
        process.setStandardInputFile(input);
    if (!output.isEmpty())
        process.setStandardOutputFile(output);
    process.start(KSLM_PATH, args);
    Finished run;
    if (process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit)
        run.exit = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

// Ten minutes of readings, one a second, as a graph file.
QString writeRun(const QTemporaryDir& dir)
{
    ChartModel chart;
    const DateTime start = toDateTime(QDateTime(QDate(2026, 5, 14), QTime(22, 0)));
    PrepareChartData(chart, 130.0f, 30.0f, start + 599 * kOneSecond, start, 600);
    for (int i = 0; i < 600; ++i) {
        chart.series.x[std::size_t(i)] = start + i * kOneSecond;
        chart.series.y[std::size_t(i)] = 50.0f + float(i % 35) / 2.0f;
    }
    const QString path = dir.filePath("run.ghf");
    return WriteGraphFile(chart, path) ? QString() : path;
}

// A table file made by hand, as a spreadsheet leaves one.
QString writeTable(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    QFile file(dir.filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    return file.fileName();
}

// Whether the process is stopped (by a signal), as /proc tells.
bool isStopped(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    return line.mid(line.lastIndexOf(')') + 2, 1) == "T";
}

} // namespace

TEST(CommandLine, IdentifiesTheMeterOrSaysWhyNot)
{
    struct Case {
        const char* name;
        QStringList simOptions;
        QString port; // empty: the simulated meter's
        int exit;
        QString said; // on stderr
    };
    // The three statuses tell apart a meter found (0), a port that opens but has no meter behind
    // it (1) and a port that cannot be opened (4). The last message is in German.
    const Case cases[] = {
        {"a meter", {}, {}, 0, {}},
        {"a device that is no meter", {"--wrong-id"}, {}, 1, "no meter answered"},
        {"a port that is not there", {}, "/dev/kslm-no-such-port", 4, "nicht vorhanden"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Metersim sim(c.simOptions);
        // The simulator's device path is read from its first line of output. An empty one means it
        // did not start, and the checks below would then blame kslm.
        ASSERT_TRUE(sim.device.startsWith("/dev/")) << sim.device.toStdString();
        const QString port = c.port.isEmpty() ? sim.device : c.port;
        const Finished text = kslm({"identify", "--port", port});
        EXPECT_EQ(text.exit, c.exit) << text.err.constData();
        // An empty expected text is contained in any output, so the successful case passes here
        // whatever it wrote.
        EXPECT_TRUE(QString::fromUtf8(text.err).contains(c.said)) << text.err.constData();
        expectNoQtNoise(text.err);
        if (c.exit != 0)
            continue;
        // Text output is the port, a tab and the model number; --json gives the same two facts as
        // one object.
        EXPECT_EQ(text.out, (port + "\t390\n").toUtf8());
        const Finished json = kslm({"identify", "--port", port, "--json"});
        const std::optional<QList<QJsonObject>> objects = jsonLines(json.out);
        ASSERT_TRUE(objects && objects->size() == 1) << json.out.constData();
        EXPECT_EQ(objects->first()["port"].toString(), port);
        EXPECT_EQ(objects->first()["model"].toInt(), 390);
    }
}

// A meter held up in the middle of its answer for longer than the scan's 500 ms is still
// found: metersim stops itself once the first byte is out, and goes on when continued.
TEST(CommandLine, IdentifiesAMeterHeldUpInItsAnswer)
{
    Metersim sim({"--stop-in-answer"});
    ASSERT_TRUE(sim.device.startsWith("/dev/")) << sim.device.toStdString();
    Program identify(KSLM_PATH, {"identify", "--port", sim.device}, kGermanLocale, QProcess::SeparateChannels);
    const qint64 pid = sim.process.processId();
    QDeadlineTimer deadline(30000);
    while (!isStopped(pid) && !deadline.hasExpired())
        QThread::msleep(2);
    ASSERT_TRUE(isStopped(pid)) << "metersim never got the identification request";
    QThread::msleep(1000);
    ::kill(pid_t(pid), SIGCONT);
    ASSERT_TRUE(identify.process.waitForFinished(30000));
    EXPECT_EQ(identify.process.exitCode(), 0) << identify.process.readAllStandardError().constData();
    EXPECT_EQ(identify.process.readAllStandardOutput(), (sim.device + "\t390\n").toUtf8());
}

TEST(CommandLine, LiveReadingsGoOnAfterTheCableWasOutAndBackIn)
{
    QTemporaryDir links;
    // kslm is given the link instead of the terminal's own path, so it has a fixed name to reopen
    // after the simulated cable returns.
    const QString link = links.filePath("usb-Kelvra_SLM-if00-port0");
    Metersim sim({"--link", link, "--replug-every", "4", "--unplugged-for", "1"});
    ASSERT_TRUE(sim.device.startsWith("/dev/")) << sim.device.toStdString();
    // The run must be long enough to contain at least one unplugging. The time limit leaves room
    // for the pauses, in which no reading is counted.
    const Finished run = kslm({"live", "--port", link, "--count", "36", "--json"}, 40000);
    EXPECT_EQ(run.exit, 0) << run.err.constData();
    const std::optional<QList<QJsonObject>> readings = jsonLines(run.out);
    ASSERT_TRUE(readings) << run.out.constData();
    // The count is of readings received, so an interruption makes the run longer but not the list
    // shorter.
    ASSERT_EQ(readings->size(), 36);
    int gaps = 0;
    int afterGap = 0;
    for (qsizetype i = 0; i < readings->size(); ++i) {
        const QJsonObject& r = (*readings)[i];
        EXPECT_GE(r["level"].toDouble(), 20.0);
        EXPECT_LE(r["level"].toDouble(), 140.0);
        EXPECT_EQ(r["weighting"].toString(), "A");
        // Times are in days, so 1.0 / 86400 is one second. Two neighbouring readings further apart
        // than that mark an interruption.
        if (i > 0 && isoTime(r["time"]) - isoTime((*readings)[i - 1]["time"]) > 1.0 / 86400)
            ++gaps;
        // Counts from the first reading after the first gap, that one included, so at least three
        // show that the flow resumed and did not end with a single late reading.
        if (gaps > 0)
            ++afterGap;
    }
    EXPECT_GE(gaps, 1) << "the cable was out for a second";
    EXPECT_GE(afterGap, 3) << "readings after it came back";
    const QString said = QString::fromUtf8(run.err);
    const qsizetype lost = said.indexOf(link + ": Keine Verbindung");
    EXPECT_GE(lost, 0) << said.toStdString();
    // The search starts at the position of the loss, so the message from the first connection does
    // not count: a connection has to be reported after the loss.
    EXPECT_GT(said.indexOf(link + ": On Connection", lost), lost) << said.toStdString();
    expectNoQtNoise(run.err);
}

// Frames with random payload under a right checksum between good ones, on a real line:
// every reading printed is one that can exist.
TEST(CommandLine, RandomFramesGiveNoReadingThatCannotExist)
{
    Metersim sim({"--random-frames", "2", "--period", "50", "--noise", "5"});
    ASSERT_TRUE(sim.device.startsWith("/dev/")) << sim.device.toStdString();
    const Finished run = kslm({"live", "--port", sim.device, "--count", "60", "--json"});
    EXPECT_EQ(run.exit, 0) << run.err.constData();
    const std::optional<QList<QJsonObject>> readings = jsonLines(run.out);
    ASSERT_TRUE(readings) << run.out.constData();
    ASSERT_EQ(readings->size(), 60);
    for (const QJsonObject& r : *readings) {
        EXPECT_GE(r["level"].toDouble(), 20.0);
        EXPECT_LE(r["level"].toDouble(), 140.0);
    }
    // The plain form ends with the frame counts: the random frames were there, and counted bad.
    const Finished plain = kslm({"live", "--port", sim.device, "--count", "20"});
    const QList<QByteArray> lines = plain.out.trimmed().split('\n');
    const QRegularExpressionMatch counts = QRegularExpression(R"(\[(\d+)/(\d+)\]$)").match(QString::fromUtf8(lines.last()));
    ASSERT_TRUE(counts.hasMatch()) << plain.out.constData();
    EXPECT_GE(counts.captured(1).toInt(), 10) << plain.out.constData();
}

// One meter, one program: a device held through its own path is refused through a by-id
// link, and the other way round, with the holder named.
TEST(CommandLine, ADeviceHeldByAnotherProgramIsRefusedThroughAnyName)
{
    QTemporaryDir links;
    const QString link = links.filePath("usb-Kelvra_SLM-if00-port0");
    Metersim sim({"--link", link});
    ASSERT_TRUE(sim.device.startsWith("/dev/")) << sim.device.toStdString();
    struct Case {
        QString held;
        QString asked;
    };
    for (const Case& c : {Case{sim.device, link}, Case{link, sim.device}}) {
        SCOPED_TRACE((c.held + " held, " + c.asked + " asked").toStdString());
        Program holder(KSLM_PATH, {"live", "--port", c.held}, kGermanLocale, QProcess::SeparateChannels);
        QByteArray held;
        ASSERT_GE(waitForLines(holder, held, 1, 20000).size(), 2) << "the holder reads";

        Program second(KSLM_PATH, {"live", "--port", c.asked, "--count", "1"}, kGermanLocale, QProcess::SeparateChannels);
        const QString refusal = QStringLiteral("%1 wird von kslm benutzt (Prozess %2)").arg(c.asked).arg(holder.process.processId());
        QByteArray said;
        QDeadlineTimer deadline(20000);
        while (!said.contains(refusal.toUtf8()) && !deadline.hasExpired()) {
            second.process.waitForReadyRead(100);
            said += second.process.readAllStandardError();
        }
        EXPECT_TRUE(said.contains(refusal.toUtf8())) << said.constData();
        EXPECT_TRUE(second.process.readAllStandardOutput().isEmpty()) << "no reading through the other name";
    }
}

TEST(CommandLine, RecordsTwentyReadingsAtHalfASecondIntoEachFileType)
{
    QTemporaryDir dir;
    // Both processes are held by pointer because a QProcess cannot be copied or moved, while the
    // vector has to move its elements. The simulator is declared before the program, so the
    // program is destroyed first and does not lose its meter while it runs.
    struct Recording {
        QString path;
        std::unique_ptr<Metersim> sim;
        std::unique_ptr<Program> program;
        double leq = 0; // of the readings printed
    };
    std::vector<Recording> recordings;
    // All three recordings are started before any is waited for. Twenty readings half a second
    // apart take about ten seconds, so running them side by side saves about twenty.
    for (const char* name : {"run.ghf", "run.txt", "run.csv"}) {
        Recording r{dir.filePath(name), std::make_unique<Metersim>(), nullptr, 0};
        ASSERT_TRUE(r.sim->device.startsWith("/dev/"));
        // The rate is written 0,5 on purpose: under the German locale kslm has to accept the
        // decimal comma on its command line.
        r.program = std::make_unique<Program>(KSLM_PATH,
            QStringList{"record", "--port", r.sim->device, "--rate", "0,5", "--count", "20", "-o", r.path, "--json"},
            kGermanLocale, QProcess::SeparateChannels);
        recordings.push_back(std::move(r));
    }
    for (Recording& r : recordings) {
        SCOPED_TRACE(r.path.toStdString());
        QProcess& p = r.program->process;
        ASSERT_TRUE(p.waitForFinished(40000));
        const QByteArray err = p.readAllStandardError();
        EXPECT_EQ(p.exitCode(), 0) << err.constData();
        expectNoQtNoise(err);
        const std::optional<QList<QJsonObject>> readings = jsonLines(p.readAllStandardOutput());
        ASSERT_TRUE(readings);
        ASSERT_EQ(readings->size(), 20);
        for (qsizetype i = 1; i < readings->size(); ++i) {
            // Readings are numbered from 1, so the one at index i carries i + 1.
            EXPECT_EQ((*readings)[i]["n"].toInt(), i + 1);
            // The lower bound is 0.49 s instead of 0.5, which leaves 10 ms for jitter in the
            // recorded times.
            EXPECT_GE(isoTime((*readings)[i]["time"]) - isoTime((*readings)[i - 1]["time"]), 0.49 / 86400)
                << "no faster than the rate";
        }
        const std::optional<GraphSeries> series = openSeries(r.path);
        ASSERT_TRUE(series);
        expectSamePoints(*series, *readings);
        // The equivalent level averages energy, not decibels: each level becomes 10^(L/10), the
        // mean is taken and turned back. For 60 and 70 dB that is 10 * log10((1e6 + 1e7) / 2) =
        // 67.4, where a plain mean would give 65.
        double energy = 0;
        for (const QJsonObject& reading : *readings)
            energy += std::pow(10.0, reading["level"].toDouble() / 10.0);
        r.leq = 10.0 * std::log10(energy / double(readings->size()));
        EXPECT_FALSE(QFile::exists(r.path + ".journal")) << "gone once the file is written";
    }
    // The figures of what was printed, from each file.
    for (const Recording& r : recordings) {
        SCOPED_TRACE(r.path.toStdString());
        const Finished stats = kslm({"stats", r.path, "--json"});
        const std::optional<QList<QJsonObject>> figures = jsonLines(stats.out);
        ASSERT_TRUE(figures && figures->size() == 1) << stats.err.constData();
        EXPECT_EQ(figures->first()["points"].toInt(), 20);
        EXPECT_EQ(figures->first()["readings"].toInt(), 20);
        // The reference is computed from the printed levels with all its decimals, so the
        // tolerance covers the rounding of both the stored levels and the printed result.
        EXPECT_NEAR(figures->first()["leq"].toDouble(), r.leq, 0.06);
        // The loudest reading alone, between two tenths of a second before and after it.
        const QDateTime loudest = QDateTime::fromString(figures->first()["maxTime"].toString(), Qt::ISODateWithMs);
        // Readings are at least 0.49 s apart, so a window of 100 ms either side of the loudest
        // holds that one and no neighbour. It also shows that a time printed by stats can be
        // passed back to --from and --to.
        const Finished around = kslm({"stats", r.path, "--json", "--from", loudest.addMSecs(-100).toString(Qt::ISODateWithMs),
            "--to", loudest.addMSecs(100).toString(Qt::ISODateWithMs)});
        const std::optional<QList<QJsonObject>> one = jsonLines(around.out);
        ASSERT_TRUE(one && one->size() == 1) << around.err.constData();
        EXPECT_EQ(one->first()["points"].toInt(), 1);
        EXPECT_EQ(one->first()["max"], figures->first()["max"]);
    }
    // A table under a decimal comma: the levels with a point in the .csv, a comma in the .txt.
    QFile csv(dir.filePath("run.csv"));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    // Two commas mean three fields in the first line. A level written with a decimal comma would
    // add a third and split the column in two.
    EXPECT_EQ(csv.readLine().count(','), 2);
}

TEST(CommandLine, RecordRefusesAtOnceWhereItsFileOrJournalCannotBeMade)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.ghf"));
    FullDisk full;
    ASSERT_TRUE(full.fill());
    struct Case {
        const char* name;
        QString output;
    };
    const Case cases[] = {
        {"a name that is a folder", dir.filePath("folder.ghf")},
        {"a folder that is not there", dir.filePath("none/run.ghf")},
        {"a full disk", full.path("run.ghf")},
    };
    for (const Case& c : cases) {
        // No meter is there: the refusal comes before one is looked for.
        const Finished r = kslm({"record", "--port", dir.filePath("no-meter"), "--rate", "1", "--count", "5", "-o", c.output});
        EXPECT_EQ(r.exit, 6) << c.name << ": " << r.err.constData();
        EXPECT_TRUE(r.err.contains(c.output.toUtf8())) << c.name << ": " << r.err.constData();
        EXPECT_FALSE(QFileInfo(c.output).isFile()) << c.name;
        EXPECT_FALSE(QFile::exists(c.output + ".journal")) << c.name;
    }
}

TEST(CommandLine, RecordOnADiskThatFillsSaysWhenItsJournalStoppedAndKeepsWhatItWrote)
{
    FullDisk staysFull, roomAgain;
    if (!staysFull.mounted() || !roomAgain.mounted())
        GTEST_SKIP() << "no right to mount a tmpfs here: a file-size limit would not reach a running program";
    struct Recording {
        Recording(FullDisk& on, const QString& file) : disk(on), path(file) {}
        FullDisk& disk;
        QString path;
        Metersim sim{{"--period", "50"}};
        std::unique_ptr<Program> program;
        QByteArray out, err;
        void take()
        {
            program->process.waitForReadyRead(20);
            out += program->process.readAllStandardOutput();
            err += program->process.readAllStandardError();
        }
    };
    Recording full(staysFull, staysFull.path("run.ghf"));
    Recording freed(roomAgain, roomAgain.path("run.ghf"));
    for (Recording* r : {&full, &freed}) {
        ASSERT_TRUE(r->sim.device.startsWith("/dev/"));
        r->program = std::make_unique<Program>(KSLM_PATH,
            QStringList {"record", "--port", r->sim.device, "--rate", "0,1", "--count", "300", "-o", r->path, "--json"},
            kGermanLocale, QProcess::SeparateChannels);
    }
    // The disks fill once the runs have begun their journals.
    for (Recording* r : {&full, &freed}) {
        QDeadlineTimer deadline(20000);
        while (!r->out.contains('\n') && !deadline.hasExpired())
            r->take();
        ASSERT_TRUE(r->out.contains('\n')) << r->err.constData();
        r->disk.fill();
    }
    // The header and 254 records fill the journal's first page; the 255th finds no room.
    const QByteArray stopped = (freed.path + ".journal stopped at reading 255 (").toUtf8();
    QDeadlineTimer deadline(60000);
    while (!freed.err.contains(stopped) && !deadline.hasExpired())
        freed.take();
    ASSERT_TRUE(freed.err.contains(stopped)) << freed.err.constData();
    roomAgain.empty();

    for (Recording* r : {&full, &freed}) {
        SCOPED_TRACE(r->path.toStdString());
        ASSERT_TRUE(r->program->process.waitForFinished(60000));
        r->take();
        EXPECT_TRUE(r->err.contains((r->path + ".journal stopped at reading 255 (").toUtf8())) << r->err.constData();
    }
    const std::optional<QList<QJsonObject>> printed = jsonLines(full.out);
    ASSERT_TRUE(printed);
    ASSERT_EQ(printed->size(), 300);

    // Nothing could be saved: the journal stays with every reading it could take.
    EXPECT_EQ(full.program->process.exitCode(), 6) << full.err.constData();
    EXPECT_TRUE(full.err.contains((full.path + ".journal holds the first 254 of the 300 readings").toUtf8()))
        << full.err.constData();
    full.disk.empty();
    QFile journal(full.path + ".journal");
    ASSERT_TRUE(journal.open(QIODevice::ReadOnly));
    const std::optional<JournalRun> kept = readJournal(journal.readAll());
    ASSERT_TRUE(kept);
    GraphSeries keptSeries;
    keptSeries.x = kept->x;
    keptSeries.y = kept->y;
    expectSamePoints(keptSeries, printed->first(254));

    // Room again: the journal caught up at the next reading and the file was written whole.
    EXPECT_EQ(freed.program->process.exitCode(), 0) << freed.err.constData();
    EXPECT_TRUE(freed.err.contains((freed.path + ".journal holds all 256 readings again").toUtf8())) << freed.err.constData();
    EXPECT_FALSE(QFile::exists(freed.path + ".journal"));
    const std::optional<GraphSeries> written = openSeries(freed.path);
    ASSERT_TRUE(written);
    expectSamePoints(*written, *jsonLines(freed.out));
}

TEST(CommandLine, RecordAtARateFasterThanTheFramesSaysSoAndKeepsTheSpacingAndWeightingsTaken)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("run.ghf");
    // The meter sends a frame every 250 ms; its keys are pressed on the meter itself mid-run.
    Metersim sim({"--keys-on-stdin"});
    ASSERT_TRUE(sim.device.startsWith("/dev/"));
    Program record(KSLM_PATH, {"record", "--port", sim.device, "--rate", "0,1", "--count", "16", "-o", path, "--json"},
        kGermanLocale, QProcess::SeparateChannels);
    QByteArray out;
    waitForLines(record, out, 6, 20000);
    sim.process.write("CF\n");
    sim.process.waitForBytesWritten(2000);
    ASSERT_TRUE(record.process.waitForFinished(30000));
    const QByteArray err = record.process.readAllStandardError();
    EXPECT_EQ(record.process.exitCode(), 0) << err.constData();
    // A pseudo-terminal's frames come a millisecond or so late at times.
    const QRegularExpression warning(QStringLiteral("kslm record: Das Messgerät sendet alle (0,2[45]\\d?) s einen "
                                                    "Messwert: die Messung nimmt alle \\1 s einen auf, nicht alle 0,1 s\\.\n"));
    EXPECT_TRUE(warning.match(QString::fromUtf8(err)).hasMatch()) << err.constData();
    EXPECT_LT(err.indexOf("Das Messgerät sendet"), err.indexOf(" readings")) << "said at the start";

    const std::optional<KeyedRun> run = readKeyedRun(path, 16, 6);
    ASSERT_TRUE(run);
    const GraphSeries& s = run->series;
    const int changed = run->slowFrom;

    // The figures name both weightings and the change; the spacing is the one taken.
    const Finished json = kslm({"stats", path, "--json"});
    const std::optional<QList<QJsonObject>> stats = jsonLines(json.out);
    ASSERT_TRUE(stats && stats->size() == 1) << json.err.constData();
    const QJsonObject& figures = stats->first();
    const double spacing = (s.x[15] - s.x[0]) / 15 / kOneSecond;
    EXPECT_NEAR(spacing, 0.25, 0.01);
    // The spacing the readings have, not a tenth of a second it rounds to.
    EXPECT_NEAR(figures["samplingRate"].toDouble(), spacing, 0.005);
    EXPECT_EQ(figures["frequencyWeighting"], QJsonValue());
    EXPECT_EQ(figures["timeWeighting"], QJsonValue());
    const QJsonArray weightings = figures["weightings"].toArray();
    ASSERT_EQ(weightings.size(), 2);
    const struct {
        int from;
        const char* frequency;
        const char* time;
    } expected[] = {{0, "A", "FAST"}, {changed, "C", "SLOW"}};
    for (int i = 0; i < 2; ++i) {
        const QJsonObject w = weightings[i].toObject();
        EXPECT_EQ(w["from"].toInt(), expected[i].from) << i;
        EXPECT_NEAR(isoTime(w["time"]), s.x[std::size_t(expected[i].from)], 1.5 / kMsPerDay) << i;
        EXPECT_EQ(w["frequencyWeighting"].toString(), expected[i].frequency) << i;
        EXPECT_EQ(w["timeWeighting"].toString(), expected[i].time) << i;
    }
    const Finished text = kslm({"stats", path});
    const QString changeTime = toQDateTime(s.x[std::size_t(changed)]).toString("HH:mm:ss");
    EXPECT_TRUE(text.out.contains(("Bewertung:A FAST; C SLOW ab " + changeTime + "\n").toUtf8())) << text.out.constData();
    EXPECT_TRUE(text.out.contains("\nLeq:")) << "no one weighting for the whole series";

    // The report's title block says the same.
    const QString pdf = dir.filePath("run.pdf");
    const Finished report = kslm({"report", path, "-o", pdf}, 60000);
    ASSERT_EQ(report.exit, 0) << report.err.constData();
    QProcess pdftotext;
    pdftotext.start("pdftotext", {"-layout", pdf, "-"});
    ASSERT_TRUE(pdftotext.waitForFinished(20000));
    const QString reportText = QString::fromUtf8(pdftotext.readAllStandardOutput()).simplified();
    EXPECT_TRUE(reportText.contains("Bewertung A FAST; C SLOW ab " + changeTime)) << reportText.toStdString();
}

TEST(CommandLine, RecordEndsCleanlyOnSigintAndAKilledRunLeavesItsJournal)
{
    QTemporaryDir dir;
    // Each run needs its own meter, since both record at the same time.
    Metersim interrupted, killed;
    ASSERT_TRUE(interrupted.device.startsWith("/dev/") && killed.device.startsWith("/dev/"));
    const QString stopped = dir.filePath("stopped.ghf");
    const QString lost = dir.filePath("lost.ghf");
    // Neither run can end by itself during the test: an hour at 0.2 s is 18000 readings, and the
    // other run's 5000 would take 1000 s. What ends them is the signal.
    Program a(KSLM_PATH, {"record", "--port", interrupted.device, "--rate", "0.2", "--duration", "1h", "-o", stopped, "--json"},
        kGermanLocale, QProcess::SeparateChannels);
    Program b(KSLM_PATH, {"record", "--port", killed.device, "--rate", "0.2", "--count", "5000", "-o", lost, "--json"},
        kGermanLocale, QProcess::SeparateChannels);
    QByteArray outA, outB;
    // Waiting for several printed lines makes sure that each recording is under way before it is
    // interrupted.
    waitForLines(a, outA, 6, 20000);
    waitForLines(b, outB, 6, 20000);

    ::kill(pid_t(a.process.processId()), SIGINT);
    ASSERT_TRUE(a.process.waitForFinished(10000));
    EXPECT_EQ(a.process.exitCode(), 0) << a.process.readAllStandardError().constData();
    // The first lines were already taken from the process while waiting, so the rest is added to
    // them. Parsing the remainder alone would miss readings that are in the file.
    outA += a.process.readAllStandardOutput();
    const std::optional<QList<QJsonObject>> taken = jsonLines(outA);
    ASSERT_TRUE(taken && taken->size() >= 6);
    const std::optional<GraphSeries> written = openSeries(stopped);
    ASSERT_TRUE(written);
    // Checks count and content, so the last reading before the signal must be in both the output
    // and the file, or in neither.
    expectSamePoints(*written, *taken);
    EXPECT_FALSE(QFile::exists(stopped + ".journal"));

    // On Unix this sends SIGKILL, which a process cannot catch, so kslm gets no chance to write
    // the file or remove the journal.
    b.process.kill();
    ASSERT_TRUE(b.process.waitForFinished(10000));
    outB += b.process.readAllStandardOutput();
    const std::optional<QList<QJsonObject>> printed = jsonLines(outB);
    ASSERT_TRUE(printed && printed->size() >= 6);
    // The file under its final name appears only when a recording ends properly. Until then the
    // readings are in the journal beside it.
    EXPECT_FALSE(QFile::exists(lost));
    ASSERT_TRUE(QFile::exists(lost + ".journal"));
    // A new run to the same file would replace the journal: it is refused.
    const Finished again = kslm({"record", "--port", killed.device, "--rate", "1", "--count", "2", "-o", lost});
    // The refusal has its own status and names the journal, so a user can see what stands in the
    // way. The journal must survive it, since the export below reads it.
    EXPECT_EQ(again.exit, 6);
    EXPECT_TRUE(again.err.contains(".journal")) << again.err.constData();

    const QString rescued = dir.filePath("rescued.txt");
    // A journal is accepted as input like a finished recording, which is the way to rescue a
    // killed run. Export and stats are both tried on it.
    const Finished exported = kslm({"export", lost + ".journal", "-o", rescued});
    ASSERT_EQ(exported.exit, 0) << exported.err.constData();
    const std::optional<GraphSeries> journal = openSeries(rescued);
    ASSERT_TRUE(journal);
    // Each reading is in the journal before it is printed: none printed is missing.
    ASSERT_GE(journal->points(), printed->size());
    // The kill may fall between storing a reading and printing it, so the journal can be longer
    // than the output. The copy is cut to the printed length because the comparison requires equal
    // counts.
    GraphSeries first = *journal;
    first.x.resize(std::size_t(printed->size()));
    first.y.resize(std::size_t(printed->size()));
    expectSamePoints(first, *printed);
    const Finished stats = kslm({"stats", lost + ".journal", "--json"});
    const std::optional<QList<QJsonObject>> figures = jsonLines(stats.out);
    ASSERT_TRUE(figures && figures->size() == 1) << stats.out.constData();
    // Compared with the full journal, not the shortened copy, since stats counts the stored
    // readings that were not printed as well.
    EXPECT_EQ(figures->first()["readings"].toInt(), journal->points());
}

TEST(CommandLine, DownloadsTheMemoryThenListsRecallsAndExports)
{
    QTemporaryDir dir;
    const QString memoryPath = dir.filePath("memory.bin");
    // The simulator saves its memory to a file, which gives the test the exact bytes to hold the
    // download against.
    Metersim sim({"--data-sets", "3", "--single-values", "4", "--save-memory", memoryPath});
    ASSERT_TRUE(sim.device.startsWith("/dev/"));
    const QString rec = dir.filePath("logger.rec");
    const Finished download = kslm({"download", "--port", sim.device, "-o", rec}, 60000);
    ASSERT_EQ(download.exit, 0) << download.err.constData();
    expectNoQtNoise(download.err);
    EXPECT_FALSE(download.err.contains('\r')) << "no progress bar when stderr is no terminal";

    QFile memoryFile(memoryPath);
    ASSERT_TRUE(memoryFile.open(QIODevice::ReadOnly));
    const QByteArray memory = memoryFile.readAll();
    const CollectionRead written = readCollectionFile(rec);
    ASSERT_TRUE(written.image) << written.error.toStdString();
    // The first W + 257 bytes, or all that the download brought when that is less: the
    // rounded used size and one block more.
    const int w = std::uint8_t(memory[12]) * 256 + std::uint8_t(memory[13]);
    // Adds one byte, rounds up to whole blocks of 64 and adds one more block. For W = 1000 that is
    // 1064 / 64 = 16 blocks, 1024 bytes, plus 64 = 1088. This is less than 1000 + 257 = 1257, so
    // the file holds 1088 bytes.
    const int transferred = (w + 1 + 63) / 64 * 64 + 64;
    EXPECT_EQ(written.image->size(), std::min(w + 257, transferred));
    EXPECT_EQ(*written.image, memory.first(written.image->size()));

    // On a terminal, a progress bar on stderr.
    QProcess terminal;
    // The script tool runs the command on a pseudo-terminal, so kslm sees a terminal on stderr,
    // and -e passes on its exit status. The arguments are joined with spaces and not quoted, so
    // the paths must not contain any.
    terminal.start("script", {"-qec", QStringList{KSLM_PATH, "download", "--port", sim.device, "-o", dir.filePath("again.rec")}.join(' '), "/dev/null"});
    ASSERT_TRUE(terminal.waitForFinished(60000));
    const QByteArray shown = terminal.readAllStandardOutput();
    EXPECT_EQ(terminal.exitCode(), 0) << shown.constData();
    EXPECT_TRUE(shown.contains("\r[####")) << shown.constData();
    EXPECT_TRUE(shown.contains("100%")) << shown.constData();
    // The transfer is made of whole blocks, so a bar that divides by the used size alone could run
    // past the end.
    EXPECT_FALSE(shown.contains("101%")) << shown.constData();
    // A second download of the same memory must give the same image, whether or not progress is
    // shown.
    EXPECT_EQ(readCollectionFile(dir.filePath("again.rec")).image, written.image);

    // The decoder is called directly on the downloaded image, and its result is the reference for
    // what the sets and export commands show below.
    const Decoding decoded = DecodeDataSets(*written.image, w, 0);
    ASSERT_EQ(decoded.result, DownloadResult::Ok);
    ASSERT_EQ(decoded.store.sets.size(), 3u);

    // The data sets as the grid lists them, with their extremes and average.
    const Finished sets = kslm({"sets", rec, "--json"});
    ASSERT_EQ(sets.exit, 0) << sets.err.constData();
    const std::optional<QList<QJsonObject>> listed = jsonLines(sets.out);
    ASSERT_TRUE(listed && listed->size() == 3) << sets.out.constData();
    for (int p = 0; p < 3; ++p) {
        SCOPED_TRACE(p);
        const DataSet& set = decoded.store.sets[std::size_t(p)];
        const QJsonObject& row = (*listed)[p];
        // Sets are numbered from 1 for the user and indexed from 0 in the store.
        EXPECT_EQ(row["set"].toInt(), p + 1);
        EXPECT_EQ(row["values"].toInt(), set.count);
        EXPECT_EQ(row["interval"].toInt(), set.interval);
        EXPECT_NEAR(isoTime(row["start"]), set.start, 1.0 / kMsPerDay);
        // The values of all sets lie in one list. The position of an extreme is relative to its
        // set, so the set's first index has to be added.
        EXPECT_NEAR(row["max"].toDouble(), decoded.store.values[std::size_t(set.firstValue + set.maxIndex)], 0.051);
        EXPECT_NEAR(row["min"].toDouble(), decoded.store.values[std::size_t(set.firstValue + set.minIndex)], 0.051);
        EXPECT_NEAR(row["average"].toDouble(), set.average, 0.051);
    }
    const Finished table = kslm({"sets", rec});
    const QList<QByteArray> lines = table.out.trimmed().split('\n');
    // The text form has no heading: three sets give three lines, each with nine fields divided by
    // tabs.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0].split('\t').size(), 9) << lines[0].constData();
    EXPECT_TRUE(lines[0].startsWith("1\t" + toQDateTime(decoded.store.sets[0].start).toString(kGerman.shortDateFormat).toUtf8()))
        << lines[0].constData();

    // Data set 2 into each file type, as the window program reads them back.
    const DataSet& second = decoded.store.sets[1];
    // The expected values are put into the same shape as printed readings, so the comparison
    // written for recordings serves for exports too. The times carry no offset here and are read
    // back as local.
    QList<QJsonObject> expected;
    for (int i = 0; i < second.count; ++i) {
        const std::size_t at = std::size_t(second.firstValue + i);
        expected << QJsonObject{{"time", QJsonValue(toQDateTime(decoded.store.times[at]).toString(Qt::ISODateWithMs))},
            {"level", decoded.store.values[at]}};
    }
    for (const char* name : {"set2.ghf", "set2.txt", "set2.csv"}) {
        SCOPED_TRACE(name);
        const QString out = dir.filePath(name);
        const Finished exported = kslm({"export", rec, "--set", "2", "-o", out});
        ASSERT_EQ(exported.exit, 0) << exported.err.constData();
        const std::optional<GraphSeries> series = openSeries(out);
        ASSERT_TRUE(series);
        expectSamePoints(*series, expected);
    }
    const Finished noSet = kslm({"export", rec, "--set", "4", "-o", dir.filePath("x.ghf")});
    // Asking for set 4 of 3 counts as a usage error (2), not as an unreadable file (3).
    EXPECT_EQ(noSet.exit, 2) << noSet.err.constData();

    // The single values, printed and in the capture table.
    const QString cap = dir.filePath("values.cap");
    const Finished recall = kslm({"recall", "--port", sim.device, "-o", cap, "--json"});
    ASSERT_EQ(recall.exit, 0) << recall.err.constData();
    const std::optional<QList<QJsonObject>> values = jsonLines(recall.out);
    ASSERT_TRUE(values && values->size() == 4) << recall.out.constData();
    QFile capFile(cap);
    ASSERT_TRUE(capFile.open(QIODevice::ReadOnly));
    TableStore captured = TableStore::captureTable();
    NoProgress progress;
    readTableText(capFile, '\t', captured, progress);
    // The capture table has a fixed number of lines however few values were recalled; the unused
    // ones stay empty.
    EXPECT_EQ(captured.filledRows(), kCaptureFileLines);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const QJsonObject& v = (*values)[i];
        EXPECT_EQ(v["n"].toInt(), i + 1);
        // Values start at table row 1, so value i is in row i + 1. The level is compared as text
        // in the German format, since that is what the cell holds.
        EXPECT_EQ(captured.cell(i + 1, 1), formatLevel(v["level"].toDouble(), kGerman));
        EXPECT_EQ(captured.cell(i + 1, 3), toQDateTime(isoTime(v["time"])).toString(kGerman.longTimeFormat));
        EXPECT_EQ(captured.cell(i + 1, 4), v["weighting"].toString() == "A" ? "dBA" : "dBC");
    }
    // Row 5 is the first after the four values and must be blank, which shows that nothing was
    // written past the last one.
    EXPECT_EQ(captured.cell(5, 1), QString());
}

TEST(CommandLine, StandardExportsReadBackTheSameUnderEveryLocale)
{
    QTemporaryDir dir;
    Metersim sim({"--data-sets", "2"});
    ASSERT_TRUE(sim.device.startsWith("/dev/"));
    const QString rec = dir.filePath("logger.rec");
    const Finished download = kslm({"download", "--port", sim.device, "-o", rec}, 60000);
    ASSERT_EQ(download.exit, 0) << download.err.constData();

    const QStringList american{"LC_ALL=en_US.UTF-8", "LANG=en_US.UTF-8"};
    const QString csv = dir.filePath("set1.csv");
    const QString jsonl = dir.filePath("set1.jsonl");
    for (const QStringList& args : {QStringList{"export", rec, "--set", "1", "-o", csv, "--iso"},
             QStringList{"export", rec, "--set", "1", "-o", jsonl}}) {
        const Finished exported = kslmUnder(american, args);
        ASSERT_EQ(exported.exit, 0) << exported.err.constData();
    }
    const Finished source = kslm({"stats", rec, "--set", "1", "--json"});
    ASSERT_EQ(source.exit, 0) << source.err.constData();
    const QJsonObject expected = jsonLines(source.out).value_or(QList<QJsonObject>{}).value(0);
    ASSERT_GT(expected["points"].toInt(), 1) << source.out.constData();
    for (const QString& file : {csv, jsonl})
        for (const char* locale : {"en_GB.UTF-8", "de_DE.UTF-8", "C"}) {
            SCOPED_TRACE(QString(file + " under " + locale).toStdString());
            const Finished stats
                = kslmUnder({QStringLiteral("LC_ALL=") + locale, QStringLiteral("LANG=") + locale}, {"stats", file, "--json"});
            ASSERT_EQ(stats.exit, 0) << stats.err.constData();
            const QJsonObject read = jsonLines(stats.out).value_or(QList<QJsonObject>{}).value(0);
            for (const char* key : {"start", "points", "leq", "lmax", "lmin"})
                EXPECT_EQ(read[key], expected[key]) << key << ": " << stats.out.constData();
        }

    // Python's csv module, without a locale: the header's columns, ISO times with their
    // offset and levels with a point.
    QProcess python;
    QProcessEnvironment env;
    env.insert("LC_ALL", "C");
    python.setProcessEnvironment(env);
    python.start("/usr/bin/python3", {"-c",
        "import csv, sys, datetime, re\n"
        "rows = list(csv.DictReader(open(sys.argv[1], newline='', encoding='utf-8')))\n"
        "t = [datetime.datetime.fromisoformat(r['time']) for r in rows]\n"
        "assert all(x.utcoffset() is not None for x in t)\n"
        "assert all(datetime.datetime.fromisoformat(r['localTime']) == x.replace(tzinfo=None) for x, r in zip(t, rows))\n"
        "assert all(re.fullmatch(r'-?[0-9]+[.][0-9]', r['level']) for r in rows)\n"
        "print(len(rows), t[0].timestamp(), rows[0]['level'], rows[0]['weighting'], rows[0]['dataSet'])",
        csv});
    ASSERT_TRUE(python.waitForFinished(30000));
    const QStringList answer = QString::fromUtf8(python.readAllStandardOutput()).split(u' ');
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().constData();
    ASSERT_EQ(answer.size(), 5) << answer.join(' ').toStdString();
    EXPECT_EQ(answer[0].toInt(), expected["points"].toInt());
    EXPECT_NEAR(answer[1].toDouble(), QDateTime::fromString(expected["start"].toString(), Qt::ISODateWithMs).toMSecsSinceEpoch() / 1000.0, 0.0005);
    EXPECT_EQ(answer[3], "A");
    EXPECT_EQ(answer[4].trimmed(), "1");

    // Through jq: levels with one decimal at most, the start's epoch beside it, the form named.
    QProcess jq;
    jq.start("bash", {"-c", QStringLiteral("'%1' stats '%2' --json | jq -r '[.leq, .lmax, .l90, .start, .startEpoch, "
                                           ".format, .version] | @tsv'").arg(KSLM_PATH, jsonl)});
    ASSERT_TRUE(jq.waitForFinished(30000));
    const QStringList fields = QString::fromUtf8(jq.readAllStandardOutput()).trimmed().split(u'\t');
    ASSERT_EQ(fields.size(), 7) << jq.readAllStandardError().constData();
    static const QRegularExpression oneDecimal(QStringLiteral("^[0-9]+(\\.[0-9])?$"));
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(oneDecimal.match(fields[i]).hasMatch()) << fields[i].toStdString();
    EXPECT_EQ(fields[4].toDouble(), QDateTime::fromString(fields[3], Qt::ISODateWithMs).toMSecsSinceEpoch() / 1000.0);
    EXPECT_EQ(fields[5], "kslm.stats");
    EXPECT_EQ(fields[6], "1");
}

TEST(CommandLine, VersionQuietAndTheLanguageOfLabels)
{
    const Finished version = kslm({"--version"});
    EXPECT_EQ(version.exit, 0);
    EXPECT_TRUE(QString::fromUtf8(version.out).startsWith("kslm " KSLM_VERSION)) << version.out.constData();

    // The labels follow --language, else the locale: German only where it is German.
    QTemporaryDir dir;
    const QString jsonl = dir.filePath("two.jsonl");
    ASSERT_TRUE(writeBytes(jsonl, "{\"epoch\":1799056800,\"level\":50}\n{\"epoch\":1799056801,\"level\":60}\n"));
    struct Case {
        QStringList locale;
        QStringList options;
        const char* firstLabel;
    };
    const QStringList english{"LC_ALL=en_GB.UTF-8", "LANG=en_GB.UTF-8"};
    const Case cases[] = {
        {kGermanLocale, {}, "Start Zeit:"},
        {english, {}, "Start Time:"},
        {{"LC_ALL=C", "LANG=C"}, {}, "Start Time:"},
        {english, {"--language", "de"}, "Start Zeit:"},
        {kGermanLocale, {"--language", "en"}, "Start Time:"},
    };
    for (const Case& c : cases) {
        const Finished stats = kslmUnder(c.locale, QStringList{"stats", jsonl} + c.options);
        EXPECT_EQ(stats.exit, 0) << stats.err.constData();
        EXPECT_TRUE(stats.out.startsWith(c.firstLabel)) << c.locale.join(' ').toStdString() << ": " << stats.out.constData();
    }
    const Finished french = kslm({"stats", jsonl, "--language", "fr"});
    EXPECT_EQ(french.exit, 2) << french.err.constData();

    // -q leaves stderr to errors: the connection and what was written go unsaid.
    Metersim sim({"--data-sets", "1"});
    ASSERT_TRUE(sim.device.startsWith("/dev/"));
    for (const QStringList& quiet : {QStringList{}, QStringList{"-q"}}) {
        SCOPED_TRACE(quiet.join(' ').toStdString());
        const Finished download = kslm(quiet + QStringList{"download", "--port", sim.device, "-o", dir.filePath("q.rec")}, 60000);
        EXPECT_EQ(download.exit, 0) << download.err.constData();
        EXPECT_EQ(download.err.isEmpty(), !quiet.isEmpty()) << download.err.constData();
        const Finished identify = kslm(QStringList{"identify", "--port", sim.device} + quiet);
        EXPECT_EQ(identify.exit, 0) << identify.err.constData();
        EXPECT_TRUE(identify.out.startsWith(sim.device.toUtf8())) << identify.out.constData();
        EXPECT_EQ(identify.err.isEmpty(), !quiet.isEmpty()) << identify.err.constData();
    }
    const Finished missing = kslm({"stats", "-q", dir.filePath("missing.jsonl")});
    EXPECT_EQ(missing.exit, 3);
    EXPECT_FALSE(missing.err.isEmpty()) << "errors are said all the same";
}

TEST(CommandLine, ADownloadThatStallsEndsWithItsResultAndWritesNothing)
{
    QTemporaryDir dir;
    // Two simulators, because the downloads run at the same time: one to a name that does not
    // exist yet, the other over an existing file.
    Metersim fresh({"--data-sets", "3", "--stall-after", "5"});
    Metersim over({"--data-sets", "3", "--stall-after", "5"});
    ASSERT_TRUE(fresh.device.startsWith("/dev/") && over.device.startsWith("/dev/"));
    const QString none = dir.filePath("none.rec");
    const QString kept = dir.filePath("kept.rec");
    QFile old(kept);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("an earlier download");
    // Closing writes the buffered text to disk, so kslm finds the complete old file when it
    // starts.
    old.close();

    // With no retries, the first stall decides the result.
    Program a(KSLM_PATH, {"download", "--port", fresh.device, "-o", none, "--retries", "0"}, kGermanLocale,
        QProcess::SeparateChannels);
    Program b(KSLM_PATH, {"download", "--port", over.device, "-o", kept, "--retries", "0"}, kGermanLocale,
        QProcess::SeparateChannels);
    for (Program* p : {&a, &b}) {
        ASSERT_TRUE(p->process.waitForFinished(60000));
        const QByteArray err = p->process.readAllStandardError();
        // A failed download exits with 10 plus the result code, which keeps these statuses clear
        // of the general ones below 10.
        EXPECT_EQ(p->process.exitCode(), 10 + int(DownloadResult::Incomplete)) << err.constData();
        expectNoQtNoise(err);
    }
    EXPECT_FALSE(QFile::exists(none));
    // The old content must be untouched, so a download may replace the file only after it has
    // completed.
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), "an earlier download");
    // The exact listing also catches a temporary file left behind by either download.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files) == QStringList{"kept.rec"}) << "no piece left beside it";
}

TEST(CommandLine, StatsOfASeriesWithAGapGiveTheWindowsFigures)
{
    // 20 readings 1 s apart, with 61 s between the tenth and the eleventh.
    QByteArray rows;
    for (int i = 0; i < 20; ++i) {
        const QTime at = QTime(14, 0, 0).addSecs(i + (i >= 10 ? 60 : 0));
        rows += "13.10.2014\t" + at.toString("HH:mm:ss").toLatin1() + ".000\t" + QByteArray::number(70 + i % 7) + ",5\r\n";
    }
    QTemporaryDir dir;
    const QString path = writeTable(dir, "gap.txt", rows);
    const std::optional<GraphSeries> series = openSeries(path);
    ASSERT_TRUE(series && series->points() == 20);
    const AcousticIndex window(*series);

    const Finished all = kslm({"stats", path, "--json"});
    const std::optional<QList<QJsonObject>> figures = jsonLines(all.out);
    ASSERT_TRUE(figures && figures->size() == 1) << all.err.constData();
    const QJsonObject f = figures->first();
    EXPECT_NEAR(f["spanSeconds"].toDouble(), 20.0, 1e-6);
    EXPECT_NEAR(f["samplingRate"].toDouble(), 1.0, 1e-6);
    EXPECT_NEAR(f["sel"].toDouble(), f["leq"].toDouble() + 10.0 * std::log10(20.0), 0.2);
    // The JSON's levels are rounded to 0.1 dB, its seconds to 1 ms.
    EXPECT_NEAR(f["sel"].toDouble(), *window.figures(0, 19)->sel, 0.05);

    // Points 5 to 15 as the window's cursors cover them.
    const Finished part = kslm({"stats", path, "--json", "--from", "2014-10-13T14:00:05", "--to", "2014-10-13T14:01:15"});
    const std::optional<QList<QJsonObject>> between = jsonLines(part.out);
    ASSERT_TRUE(between && between->size() == 1) << part.err.constData();
    const AcousticFigures cursors = *window.figures(5, 15);
    EXPECT_EQ(between->first()["readings"].toInt(), 11);
    EXPECT_NEAR(between->first()["samplingRate"].toDouble(), 1.0, 1e-6) << "the series' rate";
    EXPECT_NEAR(between->first()["spanSeconds"].toDouble(), *cursors.spanSeconds, 0.0005);
    EXPECT_NEAR(between->first()["sel"].toDouble(), *cursors.sel, 0.05);

    // Inside the gap there is nothing to count.
    const Finished none = kslm({"stats", path, "--from", "2014-10-13T14:00:20", "--to", "2014-10-13T14:01:00"});
    EXPECT_EQ(none.exit, 7);
    EXPECT_TRUE(none.out.isEmpty()) << none.out.constData();
    EXPECT_TRUE(none.err.contains("holds no readings from 2014-10-13T14:00:20")) << none.err.constData();
}

TEST(CommandLine, HandMadeTablesReadAsMeantByStatsAndTheWindowsReaders)
{
    QTemporaryDir dir;
    const DateTime day = *encodeDate(2014, 10, 13);
    struct Case {
        const char* name;
        QByteArray bytes;
        int points;
        QTime first, loudest;
        const char* note; // on stderr
    };
    const Case cases[] = {
        {"fractions.txt", "13.10.2014\t14:05:09.01\t70,0\r\n13.10.2014\t14:05:09.5\t80,0\r\n", 2, QTime(14, 5, 9, 10),
            QTime(14, 5, 9, 500), ""},
        {"pm.txt", "13.10.2014\t2:05:09 PM\t70,0\r\n13.10.2014\t2:05:10 PM\t75,0\r\n", 2, QTime(14, 5, 9),
            QTime(14, 5, 10), ""},
        {"bom.txt", "\xEF\xBB\xBF" "13.10.2014\t14:05:09.000\t70,0\r\n13.10.2014\t14:05:10.000\t71,0\r\n"
                    "13.10.2014\t14:05:11.000\t72,0\r\n", 3, QTime(14, 5, 9), QTime(14, 5, 11), ""},
        {"comma.csv", "13.10.2014,14:05:09.000,80,5\r\n13.10.2014,14:05:10.000,81.5\r\n13.10.2014,14:05:11,010,82.5\r\n"
                      "13.10.2014,14:05:12.000,79.5\r\n", 2, QTime(14, 5, 10), QTime(14, 5, 10),
            "Zeilen übersprungen"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = writeTable(dir, c.name, c.bytes);
        const std::optional<GraphSeries> series = openSeries(path);
        ASSERT_TRUE(series && series->points() == c.points);
        EXPECT_NEAR(series->x.front(), day + c.first.msecsSinceStartOfDay() / kMsPerDay, 0.5 / kMsPerDay);

        const Finished stats = kslm({"stats", path, "--json"});
        EXPECT_EQ(stats.exit, 0);
        const std::optional<QList<QJsonObject>> figures = jsonLines(stats.out);
        ASSERT_TRUE(figures && figures->size() == 1) << stats.err.constData();
        EXPECT_EQ(figures->first()["points"].toInt(), c.points);
        EXPECT_EQ(QDateTime::fromString(figures->first()["start"].toString(), Qt::ISODateWithMs).time(), c.first);
        EXPECT_EQ(QDateTime::fromString(figures->first()["maxTime"].toString(), Qt::ISODateWithMs).time(), c.loudest);
        EXPECT_EQ(QString::fromUtf8(stats.err).contains(QString::fromUtf8(c.note)), true) << stats.err.constData();
        EXPECT_EQ(stats.err.isEmpty(), *c.note == 0) << stats.err.constData();
    }
}

TEST(CommandLine, ATableLongerThanAGraphFileHoldsIsRefusedAtTheRowPastIt)
{
    QTemporaryDir dir;
    GraphSeries series;
    series.reset(kMaxChartPoints + 1);
    for (int i = 0; i < series.points(); ++i) {
        series.x[std::size_t(i)] = 46000.25 + i * 0.1 * kOneSecond;
        series.y[std::size_t(i)] = 60.0f + float(i % 50) / 10;
    }
    const auto table = [&](const char* name, int rows) {
        const QString path = dir.filePath(name);
        AtomicFile file(path);
        NoProgress progress;
        EXPECT_TRUE(file.open());
        exportGraphText([&] { return &series; }, {1, rows}, '\t', kGerman, progress, file);
        EXPECT_EQ(file.commit(), std::nullopt);
        return path;
    };
    const QString full = table("full.txt", kMaxChartPoints);
    const QString over = table("over.txt", kMaxChartPoints + 1);
    const QString ghf = writeTable(dir, "run.ghf", "an earlier file");

    const Finished refused = kslm({"export", over, "-o", ghf});
    EXPECT_EQ(refused.exit, 6);
    EXPECT_EQ(refused.err, "kslm export: Cannot create file \"" + ghf.toUtf8() + "\". The chart does not fit a graph file.\n");
    EXPECT_EQ(bytesOf(ghf), "an earlier file");
    const Finished toOutput = kslm({"export", over, "-o", "-", "--format", "ghf"});
    EXPECT_EQ(toOutput.exit, 6);
    EXPECT_EQ(toOutput.err, "kslm export: The chart does not fit a graph file.\n");
    EXPECT_TRUE(toOutput.out.isEmpty());

    EXPECT_EQ(kslm({"export", full, "-o", ghf}).exit, 0);
    const std::optional<GraphSeries> written = openSeries(ghf);
    ASSERT_TRUE(written);
    EXPECT_EQ(written->points(), kMaxChartPoints);
    // Other kinds hold any length.
    const Finished stats = kslm({"stats", over, "--json"});
    const std::optional<QList<QJsonObject>> figures = jsonLines(stats.out);
    ASSERT_TRUE(figures && figures->size() == 1) << stats.err.constData();
    EXPECT_EQ(figures->first()["points"].toInt(), kMaxChartPoints + 1);
}

TEST(CommandLine, DashReadsStandardInputAndWritesStandardOutput)
{
    QTemporaryDir dir;
    const QString ghf = writeRun(dir);
    ASSERT_FALSE(ghf.isEmpty());
    const QString txt = dir.filePath("run.txt"), csv = dir.filePath("run.csv"), fromTxt = dir.filePath("txt.ghf");
    const QString iso = dir.filePath("iso.csv"), jsonl = dir.filePath("run.jsonl");
    for (const QStringList& args : {QStringList{"export", ghf, "-o", txt}, {"export", ghf, "-o", csv},
             {"export", txt, "-o", fromTxt}, {"export", ghf, "-o", iso, "--iso"}, {"export", ghf, "-o", jsonl}})
        ASSERT_EQ(kslm(args).exit, 0) << args.join(' ').toStdString();

    struct Case {
        QStringList args;
        QString input;
        QByteArray out; // what the same command gives for the named file
    };
    const Case cases[] = {
        {{"export", "-", "-o", "-"}, ghf, bytesOf(txt)},
        {{"export", "-", "-o", "-"}, txt, bytesOf(txt)},
        {{"export", "-", "-o", "-", "--format", "csv"}, txt, bytesOf(csv)},
        {{"export", "-", "-o", "-", "--format", "ghf"}, txt, bytesOf(fromTxt)},
        {{"export", ghf, "-o", "-"}, {}, bytesOf(txt)},
        {{"export", "-", "-o", "-", "--format", "csv", "--iso"}, ghf, bytesOf(iso)},
        {{"export", "-", "-o", "-", "--format", "jsonl"}, iso, bytesOf(jsonl)},
        {{"stats", "-"}, jsonl, kslm({"stats", jsonl}).out},
        {{"stats", "-"}, ghf, kslm({"stats", ghf}).out},
        {{"stats", "-"}, txt, kslm({"stats", txt}).out},
        {{"stats", "-", "--iso"}, csv, kslm({"stats", csv, "--iso"}).out},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.args.join(' ') + " < " + QFileInfo(c.input).fileName()).toStdString());
        const Finished run = kslmWith(c.args, c.input, {});
        EXPECT_EQ(run.exit, 0) << run.err.constData();
        EXPECT_FALSE(c.out.isEmpty());
        EXPECT_EQ(run.out, c.out);
        EXPECT_TRUE(run.err.isEmpty()) << run.err.constData();
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files),
        (QStringList{"iso.csv", "run.csv", "run.ghf", "run.jsonl", "run.txt", "txt.ghf"}))
        << "no file named -";

    // The report, both ways, names standard input as its source.
    const Finished report = kslmWith({"report", "-", "-o", "-"}, ghf, {});
    EXPECT_EQ(report.exit, 0) << report.err.constData();
    EXPECT_TRUE(report.out.startsWith("%PDF-")) << report.out.left(20).constData();
    EXPECT_TRUE(report.out.trimmed().endsWith("%%EOF"));

    const Finished empty = kslmWith({"stats", "-"}, "/dev/null", {});
    EXPECT_EQ(empty.exit, 3);
    EXPECT_TRUE(empty.err.contains("standard input holds nothing")) << empty.err.constData();
}

TEST(CommandLine, WriteErrorsEndWithAMessageAndAStatus)
{
    QTemporaryDir dir;
    const QString ghf = writeRun(dir);
    ASSERT_FALSE(ghf.isEmpty());
    Metersim sim;
    ASSERT_TRUE(sim.device.startsWith("/dev/")) << sim.device.toStdString();
    FullDisk disk;
    for (const char* name : {"run.ghf", "run.txt", "report.pdf"})
        disk.keep(name, "an earlier file");

    const QString toOutput = QStringLiteral("cannot write to standard output: ");
    struct Case {
        QStringList args;
        bool fullDisk; // else standard output is /dev/full
        QString said;  // on stderr, the system's reason after it
    };
    const Case cases[] = {
        {{"help"}, false, "kslm help: " + toOutput},
        {{"--help"}, false, "kslm: " + toOutput},
        {{"stats", ghf}, false, "kslm stats: " + toOutput},
        {{"export", ghf, "-o", "-"}, false, "kslm export: " + toOutput},
        {{"report", ghf, "-o", "-"}, false, "kslm_2 --report: " + toOutput},
        // Without --count only the output that is gone ends it.
        {{"live", "--port", sim.device}, false, "kslm live: " + toOutput},
        // From here on the disk is full.
        {{"export", ghf, "-o", disk.path("run.ghf")}, true, "Cannot create file \"" + disk.path("run.ghf") + "\". "},
        {{"export", ghf, "-o", disk.path("run.txt")}, true, "Cannot create file \"" + disk.path("run.txt") + "\". "},
        {{"report", ghf, "-o", disk.path("report.pdf")}, true,
            "Cannot create file \"" + disk.path("report.pdf") + "\". "},
    };
    bool filled = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        if (c.fullDisk && !filled) {
            ASSERT_TRUE(filled = disk.fill());
        }
        const Finished run = kslmWith(c.args, {}, c.fullDisk ? QString() : QStringLiteral("/dev/full"));
        EXPECT_EQ(run.exit, 6) << run.err.constData();
        const QString err = QString::fromUtf8(run.err);
        const qsizetype at = err.indexOf(c.said);
        ASSERT_GE(at, 0) << err.toStdString();
        const QString reason = err.mid(at + c.said.size()).section(u'\n', 0, 0);
        EXPECT_FALSE(reason.isEmpty() || reason.contains("Unknown error")) << err.toStdString();
    }
    for (const char* name : {"run.ghf", "run.txt", "report.pdf"})
        EXPECT_EQ(bytesOf(disk.path(name)), "an earlier file") << name;
    EXPECT_EQ(disk.entries(), (QStringList{"report.pdf", "run.ghf", "run.txt"}));
}

TEST(CommandLine, UsageAndFileErrorsHaveTheirOwnExitStatus)
{
    QTemporaryDir dir;
    ASSERT_TRUE(writeBytes(dir.filePath("garbage.rec"), QByteArray(100, '\xFF')));
    ASSERT_TRUE(writeBytes(dir.filePath("words.txt"), "no table here\r\n"));
    const QString ghf = dir.filePath("a.ghf");
    struct Case {
        QStringList args;
        int exit;
    };
    const Case cases[] = {
        {{"nosuch"}, 2},
        {{}, 2},
        {{"live", "--count", "0"}, 2},
        {{"live", "--bogus"}, 2},
        {{"record", "-o", ghf, "--count", "5"}, 2},
        {{"record", "--rate", "0.01", "--count", "5", "-o", ghf}, 2},
        {{"record", "--rate", "1", "--count", "5", "--duration", "5", "-o", ghf}, 2},
        {{"record", "--rate", "0.1", "--duration", "3h", "-o", ghf}, 2},
        {{"record", "--rate", "1", "--count", "5", "-o", dir.filePath("a.pdf")}, 2},
        {{"download", "-o", dir.filePath("a.txt")}, 2},
        {{"export", ghf, "-o", dir.filePath("x.pdf")}, 2},
        {{"stats", dir.filePath("garbage.rec")}, 2},
        {{"stats", ghf, "--json", "--iso"}, 2},
        {{"stats", dir.filePath("missing.ghf")}, 3},
        {{"sets", dir.filePath("garbage.rec")}, 3},
        {{"stats", dir.filePath("words.txt")}, 3},
        {{"export", dir.filePath("garbage.rec"), "--set", "1", "-o", dir.filePath("x.csv")}, 3},
        {{"download", "--port", "/dev/kslm-no-such-port", "-o", dir.filePath("a.rec")}, 4},
        {{"record", "--rate", "1", "--count", "5", "-o", dir.filePath("no/such/folder.ghf")}, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const Finished run = kslm(c.args);
        EXPECT_EQ(run.exit, c.exit) << run.err.constData();
        EXPECT_FALSE(run.err.isEmpty());
        EXPECT_TRUE(run.out.isEmpty()) << run.out.constData();
        expectNoQtNoise(run.err);
    }
    EXPECT_TRUE(kslm({"record", "--rate", "0,05", "--count", "5", "-o", ghf})
                    .err.contains("--rate needs seconds from 0.1 to 3600, not '0,05'"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), (QStringList{"garbage.rec", "words.txt"}))
        << "no command wrote a file";
}

TEST(CommandLine, HelpManPageAndCompletionComeFromOneText)
{
    QFile manFile(KSLM_MAN_PATH);
    ASSERT_TRUE(manFile.open(QIODevice::ReadOnly));
    // The man page source writes hyphens as \-. They are turned back so that option names can be
    // searched for as they are typed.
    const QString man = QString::fromUtf8(manFile.readAll()).replace("\\-", "-");
    QFile completionFile(KSLM_COMPLETION_PATH);
    ASSERT_TRUE(completionFile.open(QIODevice::ReadOnly));
    const QString completion = QString::fromUtf8(completionFile.readAll());

    const Finished help = kslm({"--help"});
    ASSERT_EQ(help.exit, 0);
    const QStringList commands{"ports", "identify", "live", "record", "download", "recall", "sets", "export", "stats"};
    for (const QString& command : commands) {
        SCOPED_TRACE(command.toStdString());
        EXPECT_TRUE(help.out.contains("  " + command.toUtf8() + " "));
        const Finished own = kslm({command, "--help"});
        ASSERT_EQ(own.exit, 0);
        EXPECT_TRUE(own.out.startsWith("Usage: kslm " + command.toUtf8()));
        EXPECT_TRUE(man.contains(".SS \"kslm " + command + " "));
        // The search includes the indentation and the start of the branch, so a command merely
        // mentioned elsewhere in the script does not count. Reformatting the script breaks this
        // check.
        EXPECT_TRUE(completion.contains("        " + command + ") opts="));
        // Every option the help names is in the man page and is completed.
        static const QRegularExpression option("^  (?:-\\w, )?(--[a-z-]+)", QRegularExpression::MultilineOption);
        // Takes the long option from each help line that starts with two spaces, with or without a
        // short form: "  -x, --name" gives --name. The multiline option lets ^ match at each line,
        // not just at the start of the text.
        for (const QRegularExpressionMatch& m : option.globalMatch(QString::fromUtf8(own.out))) {
            // --help is exempt, so the man page and the completion need not list it for each
            // command.
            if (m.captured(1) == "--help")
                continue;
            // An option stands either first in its bold entry or after its short form and a comma,
            // so both spellings count.
            EXPECT_TRUE(man.contains(".B " + m.captured(1)) || man.contains(", " + m.captured(1)))
                << m.captured(1).toStdString();
            EXPECT_TRUE(completion.contains(m.captured(1))) << m.captured(1).toStdString();
        }
    }
    EXPECT_TRUE(man.contains(".SH EXIT STATUS"));
    // The script parses in bash.
    QProcess bash;
    // With -n bash reads the script and reports syntax errors without running any of it.
    bash.start("bash", {"-n", KSLM_COMPLETION_PATH});
    ASSERT_TRUE(bash.waitForFinished(10000));
    EXPECT_EQ(bash.exitCode(), 0) << bash.readAllStandardError().constData();
}

// What a shell offers after a command line, one candidate a line.
QStringList shellOffers(const QString& shell, const QString& script)
{
    QProcess process;
    process.start(shell, {"-c", script});
    if (!process.waitForFinished(20000))
        return {"(timed out)"};
    QStringList offers;
    // fish puts a tab and the description after each candidate.
    for (const QString& line : QString::fromUtf8(process.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts))
        offers << line.section(u'\t', 0, 0);
    return offers;
}

TEST(CommandLine, ShellsCompleteFileNamesWithBlanksAndOptionValues)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile file(dir.filePath("night 1.ghf"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const QString folder(KSLM_DOCS_FOLDER);
    const QString bash = "source '" + folder + "/kslm.bash-completion'; COMP_WORDS=(%1); COMP_CWORD=$(( ${#COMP_WORDS[@]} - 1 )); "
                         "_kslm; printf '%s\\n' \"${COMPREPLY[@]}\"";
    EXPECT_EQ(shellOffers("bash", bash.arg("kslm stats '" + dir.path() + "/ni'")), QStringList{dir.filePath("night 1.ghf")});
    EXPECT_EQ(shellOffers("bash", bash.arg("kslm report --language ''")), (QStringList{"de", "en"}));
    EXPECT_EQ(shellOffers("bash", bash.arg("kslm st")), QStringList{"stats"});
    EXPECT_EQ(shellOffers("bash", bash.arg("kslm record --rate ''")), QStringList{}) << "no files for a number";
    EXPECT_EQ(shellOffers("bash", bash.arg("kslm stats --lang")), QStringList{"--language"}) << "every command's option";
    EXPECT_EQ(shellOffers("bash", bash.arg("kslm stats --language ''")), (QStringList{"de", "en"}));

    const QString fish = "source '" + folder + "/kslm.fish-completion'; complete -C %1";
    EXPECT_EQ(shellOffers("fish", fish.arg("'kslm report --language '")), (QStringList{"de", "en"}));
    const QStringList files = shellOffers("fish", fish.arg("'kslm stats " + dir.path() + "/ni'"));
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(files.first().startsWith(dir.filePath("night"))) << files.first().toStdString();

    QProcess zsh;
    zsh.start("zsh", {"-n", folder + "/kslm.zsh-completion"});
    ASSERT_TRUE(zsh.waitForFinished(10000));
    EXPECT_EQ(zsh.exitCode(), 0) << zsh.readAllStandardError().constData();
}
