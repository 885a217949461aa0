#include "TextExports.h"

#include "Cp1252.h"
#include "graphmodel/GraphText.h"
#include "TableValues.h"

#include "core/TextTable.h"

namespace {

// Lines are collected and written in pieces of about this size.
constexpr qsizetype kWriteChunk = 1 << 16;

} // namespace

LoopEnd exportGraphText(const SeriesSource& series, ItemRange range, char separator, const SystemFormats& formats,
    ProgressSink& progress, ByteSink& file)
{
    LoopEnd end;
    GraphTextWriter writer(formats, QChar(separator));
    QString line;
    QByteArray bytes;
    for (int i = range.first - 1; i < range.last; ++i) {
        const GraphSeries* s = series();
        if (!s || i >= s->points()) {
            end.sourceGone = true;
            break;
        }
        line.truncate(0);
        if (writer.append(line, s->x[std::size_t(i)], s->y[std::size_t(i)])) {
            line += u"\r\n";
            appendCp1252(bytes, line);
            ++end.done;
            if (bytes.size() >= kWriteChunk) {
                if (!file.write(bytes))
                    break; // the sink's owner reports it
                bytes.clear();
            }
        }
        progress.show(i - range.first + 2);
        if (progress.cancelled()) {
            end.cancelled = true;
            break;
        }
    }
    file.write(bytes);
    return end;
}

LoopEnd saveTableText(const TableSource& table, ItemRange range, char separator, const SystemFormats& formats,
    ProgressSink& progress, ByteSink& file)
{
    LoopEnd end;
    QByteArray bytes;
    for (int row = range.first; row <= range.last; ++row) {
        const TableCells* t = table();
        if (!t || row >= t->rowCount()) {
            end.sourceGone = true;
            break;
        }
        appendTableLine(bytes, *t, row, separator, formats.decimalSeparator);
        ++end.done;
        if (bytes.size() >= kWriteChunk) {
            if (!file.write(bytes))
                break; // the sink's owner reports it
            bytes.clear();
        }
        progress.show(row - range.first + 1);
        if (progress.cancelled()) {
            end.cancelled = true;
            break;
        }
    }
    file.write(bytes);
    return end;
}

QByteArray captureFileText(const TableCells& table, char separator, const SystemFormats& formats)
{
    QByteArray bytes;
    for (int row = 1; row <= kCaptureFileLines; ++row)
        appendTableLine(bytes, table, row, separator, formats.decimalSeparator);
    return bytes;
}

TableReadEnd readTableText(QIODevice& device, char separator, TableStore& store, ProgressSink& progress)
{
    TableReadEnd end;
    TableLineReader lines(device);
    for (;;) {
        const std::optional<QByteArrayView> line = lines.next();
        end.line = lines.lineNumber();
        if (!line) {
            if (lines.failed())
                end.stop = TableReadStop::ReadError;
            break;
        }
        if (!line->contains(separator)) {
            end.stop = TableReadStop::NoSeparator;
            break;
        }
        if (progress.cancelled()) {
            end.stop = TableReadStop::Cancelled;
            break;
        }
        if (splitsNumbers(*line, separator)) {
            ++end.skipped;
        } else {
            progress.show(end.rows + 1);
            store.appendLine(*line, separator);
            ++end.rows;
        }
        if (lines.cut()) {
            end.stop = TableReadStop::LineTooLong;
            break;
        }
    }
    store.setUtf8(lines.utf8());
    return end;
}

QString tableReadStopText(const TableReadEnd& end, const QString& path)
{
    switch (end.stop) {
    case TableReadStop::NoSeparator:
        return GetText(u"Files.ReadNoSeparator").arg(path, QString::number(end.line));
    case TableReadStop::LineTooLong:
        return GetText(u"Files.ReadLineTooLong").arg(path, QString::number(end.line), QString::number(TableLineReader::kLineLimit));
    case TableReadStop::ReadError:
        return GetText(u"Files.ReadError").arg(path, QString::number(end.line));
    case TableReadStop::None:
    case TableReadStop::Cancelled:
        break;
    }
    return {};
}

QString tableSkippedText(const TableReadEnd& end, const QString& path)
{
    return end.skipped > 0 ? GetText(u"Files.ReadSkippedSplitNumbers").arg(path, QString::number(end.skipped)) : QString();
}

QString tableDateTimeText(const TableCells& table, int row)
{
    return table.cell(row, 1) + u' ' + table.cell(row, 2);
}

TableXRange tableXRange(const TableCells& table, int rows, const SystemFormats& formats, int currentYear)
{
    const std::optional<DateTime> first = parseTableDateTime(tableDateTimeText(table, 1), formats, currentYear);
    const std::optional<DateTime> last = parseTableDateTime(tableDateTimeText(table, rows), formats, currentYear);
    if (!first || !last)
        return {0, 0, tableDateTimeText(table, first ? rows : 1)};
    return {*first, *last, std::nullopt};
}

LoopEnd tableToSeries(const TableSource& table, const ChartSource& chart, int rows, const SystemFormats& formats,
    int currentYear, ProgressSink& progress)
{
    LoopEnd end;
    for (int row = 1; row <= rows; ++row) {
        const TableCells* t = table();
        GraphSeries* s = chart();
        if (!t || !s || row >= t->rowCount() || row > s->points()) {
            end.sourceGone = true;
            break;
        }
        const QString text = tableDateTimeText(*t, row);
        progress.show(row);
        if (progress.cancelled()) {
            end.cancelled = true;
            break;
        }
        // The window may have gone while input was handled.
        t = table();
        s = chart();
        if (!t || !s) {
            end.sourceGone = true;
            break;
        }
        const std::optional<DateTime> x = parseTableDateTime(text, formats, currentYear);
        if (!x)
            continue;
        s->x[std::size_t(row - 1)] = *x;
        const std::optional<float> y = parseTableLevel(t->cell(row, 3), formats);
        if (!y)
            continue;
        s->y[std::size_t(row - 1)] = *y;
        ++end.done;
    }
    return end;
}
