#include "TextExports.h"

#include "Cp1252.h"
#include "graphmodel/GraphFile.h"
#include "graphmodel/GraphText.h"
#include "TableValues.h"

#include "core/TextTable.h"

#include <array>
#include <cstring>

namespace {

// Lines are collected and written in pieces of about this size.
constexpr qsizetype kWriteChunk = 1 << 16;

// Hands each line of a table to takeLine, as far as the table goes: the end of the file, a
// line without the separator, or a line cut at the line limit (after it is taken) ends it.
// takeLine returns false to stop, having said why in end.
template <class TakeLine>
void forEachTableLine(TableLineReader& lines, char separator, TableReadEnd& end, TakeLine&& takeLine)
{
    for (;;) {
        const std::optional<QByteArrayView> line = lines.next();
        end.line = lines.lineNumber();
        if (!line) {
            if (lines.failed())
                end.stop = TableReadStop::ReadError;
            return;
        }
        if (!line->contains(separator)) {
            end.stop = TableReadStop::NoSeparator;
            return;
        }
        if (!takeLine(*line))
            return;
        if (lines.cut()) {
            end.stop = TableReadStop::LineTooLong;
            return;
        }
    }
}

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
    // Rows beyond the grid have empty cells and become lines of bare separators, which keeps the
    // line count fixed.
    for (int row = 1; row <= kCaptureFileLines; ++row)
        appendTableLine(bytes, table, row, separator, formats.decimalSeparator);
    return bytes;
}

TableReadEnd readTableText(QIODevice& device, char separator, TableStore& store, ProgressSink& progress)
{
    TableReadEnd end;
    TableLineReader lines(device);
    forEachTableLine(lines, separator, end, [&](QByteArrayView line) {
        if (progress.cancelled()) {
            end.stop = TableReadStop::Cancelled;
            return false;
        }
        if (splitsNumbers(line, separator)) {
            ++end.skipped;
        } else {
            progress.show(end.rows + 1);
            store.appendLine(line, separator);
            ++end.rows;
        }
        return true;
    });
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
    case TableReadStop::TooManyRows:
        return kChartTooLargeError;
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
    const TableValueReader values(formats, currentYear);
    const std::optional<DateTime> first = values.dateTime(tableDateTimeText(table, 1));
    const std::optional<DateTime> last = values.dateTime(tableDateTimeText(table, rows));
    if (!first || !last)
        return {0, 0, tableDateTimeText(table, first ? rows : 1)};
    return {*first, *last, std::nullopt};
}

LoopEnd tableToSeries(const TableSource& table, const ChartSource& chart, int rows, const SystemFormats& formats,
    int currentYear, ProgressSink& progress)
{
    LoopEnd end;
    const TableValueReader values(formats, currentYear);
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
        const std::optional<DateTime> x = values.dateTime(text);
        if (!x)
            continue;
        s->x[std::size_t(row - 1)] = *x;
        const std::optional<float> y = values.level(t->cell(row, 3));
        if (!y)
            continue;
        s->y[std::size_t(row - 1)] = *y;
        ++end.done;
    }
    return end;
}

namespace {

// Cells 1 to 3 of a row as TableStore cuts them: the pieces before the first, second and
// third separators, the last one running to the line's end; a missing cell is empty.
std::array<QByteArrayView, 3> firstCells(QByteArrayView line, char separator)
{
    std::array<QByteArrayView, 3> cells;
    qsizetype from = 0;
    for (QByteArrayView& cell : cells) {
        if (from > line.size())
            break;
        qsizetype at = line.indexOf(separator, from);
        if (at < 0)
            at = line.size();
        cell = line.sliced(from, at - from);
        from = at + 1;
    }
    return cells;
}

bool isAscii(QByteArrayView bytes)
{
    char any = 0;
    for (const char c : bytes)
        any |= c;
    return (any & 0x80) == 0;
}

// A row's date-time and level; x 0 and the no-data value where it does not convert, as a
// prepared series leaves them.
class RowConverter {
public:
    RowConverter(const SystemFormats& formats, int currentYear) : m_values(formats, currentYear) {}

    std::optional<DateTime> dateTime(const std::array<QByteArrayView, 3>& cells, bool utf8)
    {
        const qsizetype length = cells[0].size() + 1 + cells[1].size();
        if (isAscii(cells[0]) && isAscii(cells[1]) && length <= qsizetype(m_text.size())) {
            std::memcpy(m_text.data(), cells[0].data(), cells[0].size());
            m_text[std::size_t(cells[0].size())] = ' ';
            std::memcpy(m_text.data() + cells[0].size() + 1, cells[1].data(), cells[1].size());
            return m_values.dateTime(QLatin1StringView(m_text.data(), length));
        }
        return m_values.dateTime(decoded(cells[0], utf8) + u' ' + decoded(cells[1], utf8));
    }
    std::optional<float> level(QByteArrayView cell, bool utf8) const
    {
        if (isAscii(cell))
            return m_values.level(QLatin1StringView(cell.data(), cell.size()));
        return m_values.level(decoded(cell, utf8));
    }
    // Qt's UTF-8 decoding drops a byte order mark, so such a cell reads as empty.
    static bool isEmpty(QByteArrayView cell, bool utf8) { return cell.isEmpty() || (utf8 && decoded(cell, utf8).isEmpty()); }
    // The text of a row's date and time, for a message.
    static QString dateTimeText(const std::array<QByteArrayView, 3>& cells, bool utf8)
    {
        return decoded(cells[0], utf8) + u' ' + decoded(cells[1], utf8);
    }

private:
    static QString decoded(QByteArrayView cell, bool utf8) { return utf8 ? QString::fromUtf8(cell) : fromCp1252(cell); }

    TableValueReader m_values;
    std::array<char, 2 * TableLineReader::kLineLimit> m_text;
};

} // namespace

TableSeriesRead readTableSeries(
    QIODevice& device, char separator, const SystemFormats& formats, int currentYear, int maxRows)
{
    TableSeriesRead read;
    TableReadEnd& end = read.end;
    GraphSeries& series = read.series;
    series.noDataValue = kNoDataValue;
    RowConverter convert(formats, currentYear);
    TableLineReader lines(device);
    std::optional<QString> firstBad, lastBad;
    bool lastConverts = false;
    forEachTableLine(lines, separator, end, [&](QByteArrayView line) {
        if (splitsNumbers(line, separator)) {
            ++end.skipped;
            return true;
        }
        if (end.rows == maxRows) {
            end.stop = TableReadStop::TooManyRows;
            return false;
        }
        const std::array<QByteArrayView, 3> cells = firstCells(line, separator);
        const bool utf8 = lines.utf8();
        const std::optional<DateTime> x = convert.dateTime(cells, utf8);
        if (end.rows == 0)
            read.firstCellEmpty = RowConverter::isEmpty(cells[0], utf8);
        // Rows 1 and n as tableXRange sees them; only a text that does not convert is kept.
        if (!x)
            lastBad = RowConverter::dateTimeText(cells, utf8);
        if (end.rows == 0)
            firstBad = lastBad;
        const std::optional<float> y = x ? convert.level(cells[2], utf8) : std::nullopt;
        series.x.push_back(x.value_or(0.0));
        series.y.push_back(y.value_or(float(kNoDataValue)));
        lastConverts = x.has_value();
        ++end.rows;
        return true;
    });
    if (end.rows > 0) {
        if (firstBad)
            read.badText = firstBad;
        else if (!lastConverts)
            read.badText = lastBad;
        else
            read.first = series.x.front(), read.last = series.x.back();
    }
    return read;
}
