#include "SeriesFiles.h"

#include "files/CollectionFile.h"
#include "core/FileWriting.h"
#include "graphmodel/GraphFile.h"
#include "files/IsoSeries.h"
#include "files/ProgressSink.h"
#include "files/StandardInput.h"
#include "files/TableText.h"
#include "files/TableValues.h"
#include "files/TextExports.h"
#include "graphmodel/ChartPreparation.h"
#include "logger/DataSetView.h"
#include "logger/MemoryDownload.h"
#include "online/RunJournal.h"

#include "core/TextTable.h"

#include <QFile>
#include <QFileInfo>
#include <QTimeZone>

#include <cmath>

namespace {

// A device or a pipe would block the read or never end it.
std::optional<QString> openRegularFile(QFile& file)
{
    // The kind of file is checked before open(), because opening a pipe can already block. A
    // missing file passes this test and gets its reason from open().
    const QFileInfo info(file.fileName());
    if (info.exists() && !info.isFile())
        return cannotOpenText(file.fileName(), QStringLiteral("not a regular file"));
    if (!file.open(QIODevice::ReadOnly))
        return cannotOpenText(file.fileName(), file.errorString());
    return std::nullopt;
}

// An upper bound for one read: the header and as many records as a chart has points. The cast
// makes the product 64 bits wide.
constexpr qint64 kMaxJournalBytes = kJournalHeaderSize + qint64(kMaxChartPoints) * kJournalRecordSize;

SeriesRead readStandard(QFile& file)
{
    const IsoFileRead read = readIsoFile(file, file.fileName(), QTimeZone::systemTimeZone());
    if (read.readings.empty())
        return {std::nullopt, read.error};
    ChartModel chart;
    prepareIsoChart(chart, std::nullopt, read.readings);
    return {std::move(chart), {}};
}

} // namespace

FileBranch seriesBranch(const QString& path, bool standard)
{
    const QString extension = fileExtension(path);
    if (extension == u".ghf")
        return FileBranch::GraphFile;
    if (extension == u".txt")
        return FileBranch::TabText;
    if (extension == u".csv")
        return standard ? FileBranch::IsoCsv : FileBranch::CommaText;
    if (extension == u".jsonl")
        return FileBranch::JsonLines;
    return FileBranch::None;
}

namespace {

void writeTableText(const ChartModel& chart, FileBranch branch, const SystemFormats& formats, ByteSink& sink)
{
    NoProgress progress;
    exportGraphText([&chart] { return &chart.series; }, ItemRange{1, chart.series.points()},
        branch == FileBranch::CommaText ? ',' : '\t', formats, progress, sink);
}

} // namespace

std::optional<QString> writeSeriesTo(ByteSink& sink, const ChartModel& chart, FileBranch branch,
    const SystemFormats& formats, const QString& dataSet)
{
    // A failed write is the sink's, which its owner reports.
    switch (branch) {
    case FileBranch::GraphFile:
        if (const std::optional<QByteArray> bytes = graphFileBytes(chart)) {
            sink.write(*bytes);
            return std::nullopt;
        }
        return kChartTooLargeError;
    case FileBranch::IsoCsv:
    case FileBranch::JsonLines:
        sink.write(isoExportBytes(chart.series, dataSet, branch == FileBranch::IsoCsv ? IsoForm::Csv : IsoForm::JsonLines,
            QTimeZone::systemTimeZone()));
        return std::nullopt;
    case FileBranch::TabText:
    case FileBranch::CommaText:
        writeTableText(chart, branch, formats, sink);
        return std::nullopt;
    default:
        break;
    }
    return QStringLiteral("not a .ghf, .txt, .csv or .jsonl kind");
}

std::optional<QString> writeSeries(const ChartModel& chart, const QString& path, const SystemFormats& formats,
    bool standard, const QString& dataSet)
{
    const FileBranch branch = seriesBranch(path, standard);
    if (branch == FileBranch::None)
        return QStringLiteral("%1: not a .ghf, .txt, .csv or .jsonl name").arg(path);
    AtomicFile file(path);
    if (!file.open())
        return file.error();
    if (const std::optional<QString> error = writeSeriesTo(file, chart, branch, formats, dataSet))
        return cannotCreateText(path, *error);
    return file.commit();
}

std::optional<QString> checkReadsBack(
    const GraphSeries& written, const QString& path, DateTime now, const SystemFormats& formats)
{
    const SeriesRead read = readSeries(path, std::nullopt, now, formats);
    if (!read.chart)
        return QStringLiteral("%1 was written but does not read back: %2").arg(path, read.error);
    const GraphSeries& back = read.chart->series;
    if (back.points() != written.points())
        return QStringLiteral("%1 was written but reads back %2 of %3 readings").arg(path).arg(back.points()).arg(written.points());
    for (std::size_t i = 0; i < written.x.size(); ++i)
        if (std::abs(back.x[i] - written.x[i]) > kOneSecond / 1000 || std::abs(back.y[i] - written.y[i]) > 0.051f)
            return QStringLiteral("%1 was written but its reading %2 reads back otherwise").arg(path).arg(i + 1);
    return std::nullopt;
}

QString inputExtension(QByteArrayView bytes)
{
    return readJournal(bytes) ? QStringLiteral(".journal") : contentExtension(bytes);
}

SetsRead readDataSets(const QString& path, DateTime now)
{
    const CollectionRead read = readCollectionFile(path);
    if (!read.image)
        return {std::nullopt, read.error};
    // Without this pointer the used part of the image is unknown and nothing can be decoded, so
    // the file counts as damaged.
    const std::optional<int> w = memoryPointerLow16(*read.image);
    if (!w)
        return {std::nullopt, path + ": " + GetText(u"Files.CollectionDamaged")};
    Decoding decoding = DecodeDataSets(*read.image, *w, now);
    if (const std::optional<QString> error = collectionDecodeError(decoding.result))
        return {std::nullopt, path + ": " + *error};
    return {std::move(decoding.store), {}};
}

SeriesRead readSeries(
    const QString& path, std::optional<int> set, DateTime now, const SystemFormats& formats, int maxTableRows)
{
    const QString extension = fileExtension(path);
    if (extension == u".rec") {
        if (!set)
            return {std::nullopt, QStringLiteral("%1: a collection file needs --set N").arg(path), true};
        SetsRead sets = readDataSets(path, now);
        if (!sets.store)
            return {std::nullopt, sets.error};
        const int count = int(sets.store->sets.size());
        if (*set < 1 || *set > count)
            return {std::nullopt, QStringLiteral("%1 holds %2 data sets: no set %3").arg(path).arg(count).arg(*set), true};
        const DataSet& chosen = sets.store->sets[std::size_t(*set - 1)];
        const XRange range = dataSetXRange(chosen);
        ChartModel chart = preparedChart(chosen.count, range.start, range.end);
        putDataSetIntoChart(chart, *sets.store, *set - 1);
        return {std::move(chart), {}};
    }
    if (set)
        return {std::nullopt, QStringLiteral("%1: --set is for collection files (.rec)").arg(path), true};
    if (extension == u".journal") {
        QFile file(path);
        if (const std::optional<QString> error = openRegularFile(file))
            return {std::nullopt, *error};
        const std::optional<JournalRun> run = readJournal(file.read(kMaxJournalBytes));
        if (!run)
            return {std::nullopt, QStringLiteral("%1: not the journal of an online run").arg(path)};
        ChartModel chart = preparedChart(0, run->start, run->x.empty() ? run->start : run->x.back());
        chart.series.x = run->x;
        chart.series.y = run->y;
        SeriesRead read{std::move(chart), {}};
        if (run->skipped > 0)
            read.note = QStringLiteral("%1: %2 readings, %3 damaged records skipped")
                            .arg(path)
                            .arg(run->x.size())
                            .arg(run->skipped);
        return read;
    }
    if (extension == u".jsonl" || extension == u".txt" || extension == u".csv") {
        QFile file(path);
        if (const std::optional<QString> error = openRegularFile(file))
            return {std::nullopt, *error};
        if (extension == u".jsonl" || isStandardCsvFile(path))
            return readStandard(file);
        const int year = toQDateTime(now).date().year();
        TableSeriesRead table = readTableSeries(file, tableSeparator(path), formats, year, maxTableRows);
        if (table.end.stop == TableReadStop::TooManyRows)
            return {std::nullopt, kChartTooLargeError, false, {}, true};
        if (const QString stop = tableReadStopText(table.end, path); !stop.isEmpty())
            return {std::nullopt, stop};
        if (table.firstCellEmpty)
            return {std::nullopt, path + ": " + GetText(u"IDS_83")};
        if (table.badText)
            return {std::nullopt, path + ": " + invalidDateTimeText(*table.badText)};
        ChartModel chart = preparedChart(0, table.first, table.last);
        chart.series.x = std::move(table.series.x);
        chart.series.y = std::move(table.series.y);
        return {std::move(chart), {}, false, tableSkippedText(table.end, path)};
    }
    if (isGraphFileName(path)) {
        GraphFileRead read = readGraphFile(path);
        if (!read.chart)
            return {std::nullopt, path + ": " + read.error};
        return {std::move(read.chart), {}};
    }
    return {std::nullopt, QStringLiteral("%1: not a .ghf, .rec, .txt, .csv, .jsonl or .journal file").arg(path)};
}
