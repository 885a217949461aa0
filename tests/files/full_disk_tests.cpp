// Every writer of the programs on a full disk: it says which file and why, and the earlier
// file stays byte for byte, with no piece of the new one beside it.
#include "support/FileBytes.h"
#include "support/FullDisk.h"

#include "app/Settings.h"
#include "files/CollectionFile.h"
#include "core/FileWriting.h"
#include "graphmodel/GraphFile.h"
#include "files/ProgressSink.h"
#include "files/TextExports.h"
#include "graphmodel/ChartPreparation.h"
#include "logger/WorkingFile.h"
#include "report/ReportCommand.h"

#include "core/SystemFormats.h"
#include "support/TestFormats.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <QSettings>

#include <functional>

namespace {


ChartModel minuteChart()
{
    ChartModel chart;
    const DateTime start = at(10, 0, 0, 0);
    PrepareChart(chart, std::nullopt, 130.0f, 30.0f, start + 599 * kOneSecond, start, 600);
    for (int i = 0; i < 600; ++i) {
        chart.series.x[std::size_t(i)] = start + i * kOneSecond;
        chart.series.y[std::size_t(i)] = 50.0f + float(i % 40);
    }
    return chart;
}

// A memory image whose pointer W is 512: its working file and collection hold 769 bytes.
QByteArray memoryImage()
{
    QByteArray image(4096, '\x33');
    image[12] = 0x02;
    image[13] = 0x00;
    return image;
}

// The save of the table window: its rows, in pieces, through the one writer.
std::optional<QString> saveTable(const QString& path)
{
    TableStore table = TableStore::listTable();
    for (int i = 0; i < 2000; ++i)
        table.appendLine(QByteArray("13.10.2014\t10:00:00\t55,5\t") + QByteArray::number(i), '\t');
    AtomicFile file(path);
    if (!file.open())
        return file.error();
    NoProgress progress;
    saveTableText([&table] { return &table; }, ItemRange{1, 2000}, '\t', kGerman, progress, file);
    return file.commit();
}

std::optional<QString> exportGraph(const QString& path)
{
    const ChartModel chart = minuteChart();
    AtomicFile file(path);
    if (!file.open())
        return file.error();
    NoProgress progress;
    exportGraphText([&chart] { return &chart.series; }, ItemRange{1, 600}, ',', kGerman, progress, file);
    return file.commit();
}

std::optional<QString> saveSettings(const QString& path)
{
    Settings settings;
    settings.lastConnectedPortName = QStringLiteral("/dev/serial/by-id/usb-Kelvra_SLM-if00-port0");
    QSettings store(path, settingsFormat());
    return writeSettings(store, settings);
}

} // namespace

TEST(FullDisk, EveryWriterSaysWhyAndKeepsTheEarlierFile)
{
    // The report's source lies on a disk with room.
    QTemporaryDir source;
    const QString ghf = source.filePath("street.ghf");
    ASSERT_EQ(WriteGraphFile(minuteChart(), ghf), std::nullopt);

    struct Writer {
        const char* name;
        QString file; // inside the full disk's folder
        std::function<std::optional<QString>(const QString& folder, const QString& path)> save;
    };
    const Writer writers[] = {
        {"graph file", "run.ghf", [](const QString&, const QString& path) { return WriteGraphFile(minuteChart(), path); }},
        {"collection file", "memory.rec",
            [](const QString&, const QString& path) { return WriteCollectionFile(memoryImage(), path); }},
        {"table file", "table.txt", [](const QString&, const QString& path) { return saveTable(path); }},
        {"graph export", "run.csv", [](const QString&, const QString& path) { return exportGraph(path); }},
        {"working file", "temp/DataSetsTemp.tmp",
            [](const QString& folder, const QString&) -> std::optional<QString> {
                const std::optional<TempImageFailure> failure = WriteTempImage(folder, memoryImage());
                if (failure) {
                    EXPECT_FALSE(failure->folder);
                }
                return failure ? std::optional(failure->text) : std::nullopt;
            }},
        {"settings", "kslm_2.ini", [](const QString&, const QString& path) { return saveSettings(path); }},
        {"report", "report.pdf",
            [&ghf](const QString&, const QString& path) -> std::optional<QString> {
                QString said;
                const ReportExit exit = reportFromCommandLine(
                    {ghf, std::nullopt, path, QString(), QDateTime(QDate(2027, 1, 4), QTime(9, 0))},
                    [&said](const QString& line) { said += line; });
                EXPECT_EQ(exit, ReportExit::WriteFailed);
                return said.isEmpty() ? std::nullopt : std::optional(said);
            }},
    };
    const QByteArray earlier = "[General]\nan earlier file that must stay as it is\n";
    for (const Writer& w : writers) {
        SCOPED_TRACE(w.name);
        FullDisk disk;
        const QString path = disk.path(w.file);
        disk.keep(w.file, earlier);
        ASSERT_TRUE(disk.fill());
        const std::optional<QString> error = w.save(disk.path({}), path);
        EXPECT_EQ(error.value_or("saved"), cannotCreateText(path, disk.reason()))
            << error.value_or("saved").toStdString();
        EXPECT_EQ(bytesOf(path), earlier);
        EXPECT_EQ(disk.entries(QFileInfo(w.file).path()), QStringList{QFileInfo(w.file).fileName()});
    }
}
