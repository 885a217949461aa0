// The built programs against metersim on a pseudo-terminal, through the real serial port.
#include "Processes.h"

#include "files/CollectionFile.h"
#include "graphmodel/GraphFile.h"
#include "graphmodel/ChartModel.h"
#include "logger/DataSets.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <optional>

namespace {

// A script that drives the built kslm_2 over the accessibility bus, inside Xvfb and a D-Bus
// session of its own, with its files in work; its output when it did not end with "ok: ".
std::optional<QString> driveProgram(const char* script, const QString& work)
{
    Program run = driverScript({script, KSLM2_PATH, METERSIM_PATH, work});
    const bool finished = run.process.waitForFinished(300'000);
    const QString out = QString::fromUtf8(run.process.readAll());
    if (!finished || run.process.exitCode() != 0 || !out.contains("ok: "))
        return out;
    return std::nullopt;
}

// What the program said to the meter after its cable was first put back, up to the next pull.
QStringList afterFirstReplug(const QStringList& log)
{
    const qsizetype from = log.indexOf("plugged in");
    if (from < 0)
        return {};
    QStringList lines = log.mid(from + 1);
    const qsizetype to = lines.indexOf("unplugged");
    return to < 0 ? lines : lines.first(to);
}

// Reconnected: "a" first (the start sequence), then the handshake's "K", then frames
// acknowledged.
bool reconnected(const QStringList& lines)
{
    const qsizetype a = lines.indexOf("rx a");
    const qsizetype k = lines.indexOf("rx K");
    return a >= 0 && k > a && lines.mid(k).count("rx X") >= 3;
}

} // namespace

TEST(EndToEnd, CableOutAndBackInAtTheSameLinkReconnectsByItself)
{
    // As udev makes it under /dev/serial/by-id: the path stays, the device behind it is new.
    for (const QString& program : {QStringLiteral(KSLM_PATH), QStringLiteral(KSLM2_PATH)}) {
        SCOPED_TRACE(program.toStdString());
        QTemporaryDir links;
        const QString link = links.filePath("usb-Kelvra_SLM-if00-port0");
        Metersim sim({"--link", link, "--replug-every", "6", "--unplugged-for", "1"});
        ASSERT_TRUE(sim.device.startsWith("/dev/")) << sim.device.toStdString();
        const bool cli = program == KSLM_PATH;
        // Both in German, whatever the locale.
        Program kslm(program, cli ? QStringList {"live", "--port", link, "--language", "de"} : QStringList {"--port", link});
        ASSERT_TRUE(sim.waitForAcknowledgedFrames(3, 60'000)) << sim.log().join(", ").toStdString();

        // The command-line program says so too: the link lost, then connected again.
        QByteArray out;
        const auto toldBoth = [&] {
            const QString text = QString::fromUtf8(out);
            const qsizetype lost = text.indexOf(link + ": Keine Verbindung");
            return !cli || (lost >= 0 && text.indexOf(link + ": On Connection", lost) > lost);
        };
        QDeadlineTimer deadline(60'000);
        while (!(reconnected(afterFirstReplug(sim.log())) && toldBoth()) && !deadline.hasExpired()) {
            kslm.process.waitForReadyRead(100);
            out += kslm.process.readAllStandardOutput();
        }
        EXPECT_TRUE(reconnected(afterFirstReplug(sim.log()))) << sim.log().join(", ").toStdString();
        EXPECT_TRUE(toldBoth()) << out.constData();
    }
}

TEST(EndToEnd, FaultsOnARealLine)
{
    struct Case {
        const char* name;
        QStringList options;
        QString connected; // the status line that says so
        bool badFrames;
    };
    const Case cases[] = {
        {"noise and every third checksum wrong", {"--noise", "7", "--bad-checksum", "3"}, "Verbindung On", true},
        {"wrong identification: connected by the handshake", {"--wrong-id"}, "On Connection", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Metersim sim(c.options);
        ASSERT_TRUE(sim.device.startsWith("/dev/")) << sim.device.toStdString();
        Program kslm(KSLM_PATH, {"live", "--port", sim.device, "--language", "de"});
        QByteArray out;
        QDeadlineTimer deadline(60'000);
        while (QByteArray(out).count(" dBA ") < 8 && !deadline.hasExpired()) {
            kslm.process.waitForReadyRead(100);
            out += kslm.process.readAllStandardOutput();
        }
        const QString text = QString::fromUtf8(out);
        EXPECT_TRUE(text.contains(sim.device + ": " + c.connected)) << text.toStdString();
        EXPECT_GE(text.count(" dBA "), 8) << text.toStdString();
        // The counts of bad and all frames stand after each reading: "[bad/total]".
        const bool bad = !text.contains(QRegularExpression("\\[0/\\d+\\]\\s*$"));
        EXPECT_EQ(bad, c.badFrames) << text.toStdString();
    }
}

TEST(EndToEnd, CommandLineLinkFindsTheMeterAndAcknowledgesFrames)
{
    Metersim sim;
    ASSERT_TRUE(sim.device.startsWith("/dev/")) << sim.device.toStdString();
    Program kslm(KSLM_PATH, {"live", "--port", sim.device, "--language", "de"});
    ASSERT_TRUE(sim.waitForAcknowledgedFrames(4, 60'000)) << sim.log().join(", ").toStdString();
    kslm.process.waitForReadyRead(2000);
    const QString out = QString::fromUtf8(kslm.process.readAllStandardOutput());
    EXPECT_TRUE(out.contains("Verbindung On")) << out.toStdString();
    EXPECT_TRUE(out.contains(" dBA FAST")) << out.toStdString();
}

TEST(EndToEnd, MainProgramFindsTheMeterAndAcknowledgesFrames)
{
    // A meter waiting for the program, and one left streaming by an earlier run; a port
    // that cannot be opened comes first.
    for (const QStringList& options : {QStringList {}, QStringList {"--streaming"}}) {
        SCOPED_TRACE(options.join(' ').toStdString());
        Metersim sim(options);
        ASSERT_TRUE(sim.device.startsWith("/dev/")) << sim.device.toStdString();
        Program kslm2(KSLM2_PATH, {"--port", "/dev/ttyS0", "--port", sim.device});
        ASSERT_TRUE(sim.waitForAcknowledgedFrames(4, 60'000)) << sim.log().join(", ").toStdString();
        const QStringList log = sim.log();
        EXPECT_EQ(log.first(), "rx K") << "the scan identifies the meter first";
        EXPECT_EQ(log.count("rx K"), 1) << "found by the scan, not by a later handshake";
    }
}

TEST(EndToEnd, MainProgramDownloadsTheLoggerMemory)
{
    QTemporaryDir work;
    const std::optional<QString> failure = driveProgram(DOWNLOAD_E2E_SCRIPT, work.path());
    EXPECT_FALSE(failure) << failure.value_or(QString()).toStdString();
}

TEST(EndToEnd, MainProgramListsSingleValuesAndSetsTheMeterThroughTheSetupWindow)
{
    QTemporaryDir work;
    const std::optional<QString> failure = driveProgram(SERVICE_E2E_SCRIPT, work.path());
    EXPECT_FALSE(failure) << failure.value_or(QString()).toStdString();
}

TEST(EndToEnd, DataSet0ThroughACollectionFileATextFileAndATableComesBackAsTheSamePoints)
{
    QTemporaryDir work;
    const std::optional<QString> failure = driveProgram(FILES_E2E_SCRIPT, work.path());
    ASSERT_FALSE(failure) << failure.value_or(QString()).toStdString();

    // The collection file holds the meter's memory as far as it was downloaded.
    QFile memoryFile(work.filePath("memory.bin"));
    ASSERT_TRUE(memoryFile.open(QIODevice::ReadOnly));
    const QByteArray memory = memoryFile.readAll();
    const CollectionRead rec = readCollectionFile(work.filePath("sets.rec"));
    ASSERT_TRUE(rec.image) << rec.error.toStdString();
    EXPECT_EQ(*rec.image, memory.first(std::min(rec.image->size(), memory.size())));
    const Decoding decoded = DecodeDataSets(*rec.image, memoryPointerLow16(*rec.image).value_or(0), 0.0);
    ASSERT_EQ(decoded.result, DownloadResult::Ok);
    ASSERT_EQ(decoded.store.sets.size(), 3u);
    const DataSet& set0 = decoded.store.sets[0];

    // The graph made from the table, as it was saved, shows data set 0.
    const GraphFileRead graph = readGraphFile(work.filePath("table.ghf"));
    ASSERT_TRUE(graph.chart) << graph.error.toStdString();
    const GraphSeries& s = graph.chart->series;
    ASSERT_EQ(s.points(), set0.count);
    for (int i = 0; i < set0.count; ++i) {
        const auto at = std::size_t(set0.firstValue + i);
        EXPECT_NEAR(s.x[std::size_t(i)], decoded.store.times[at], kOneSecond / 1000) << i;
        EXPECT_FLOAT_EQ(s.y[std::size_t(i)], decoded.store.values[at]) << i;
    }
}

TEST(EndToEnd, CommandLineStatsGivesTheAcousticFiguresOfAGraphFile)
{
    // 60 dB and 80 dB for five seconds each: 77.0 dB of energy, not the arithmetic 70.
    ChartModel chart;
    chart.series.x.resize(10);
    chart.series.y.resize(10);
    for (std::size_t i = 0; i < 10; ++i) {
        chart.series.x[i] = 46000.0 + double(i) / 86400.0;
        chart.series.y[i] = i < 5 ? 60.0f : 80.0f;
    }
    QTemporaryDir dir;
    const QString path = dir.filePath("run.ghf");
    ASSERT_FALSE(WriteGraphFile(chart, path));

    QProcess stats;
    stats.start(KSLM_PATH, {"stats", path, "--json"});
    ASSERT_TRUE(stats.waitForFinished(60'000));
    EXPECT_EQ(stats.exitCode(), 0);
    const QJsonObject figures = QJsonDocument::fromJson(stats.readAllStandardOutput()).object();
    EXPECT_EQ(figures.value("readings").toInt(), 10);
    EXPECT_NEAR(figures.value("leq").toDouble(), 77.0, 0.05);
    EXPECT_NEAR(figures.value("sel").toDouble(), 87.0, 0.05);

    stats.start(KSLM_PATH, {"stats", dir.filePath("missing.ghf")});
    ASSERT_TRUE(stats.waitForFinished(60'000));
    EXPECT_NE(stats.exitCode(), 0);
    EXPECT_FALSE(stats.readAllStandardError().isEmpty());
}
