#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QIODevice>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

// Plain text tables: one record per line, cells split at a separator, no header line and
// no quoting. Files are Windows-1252; lines end in CR LF, and a LF alone ends one too.

// A grid as the table commands see it: row 0 holds the headings, column 0 the row
// numbers; cells outside the grid are empty.
class TableCells {
public:
    virtual ~TableCells() = default;
    virtual int rowCount() const = 0;
    virtual int columnCount() const = 0;
    virtual QString cell(int row, int column) const = 0;
};

// The grid of a table window, filled from a text file. Rows are kept as their bytes, so a
// million-line file takes tens of megabytes, not hundreds.
class TableStore final : public TableCells {
public:
    // columns counts column 0; the grid never has fewer than minDataRows data rows.
    TableStore(QStringList headings, int minDataRows);

    // The grid of the table window: "Nr", "Datum", "Zeit", "Wert" and three unnamed columns.
    static TableStore listTable();
    // The grid of the single stored values window as a capture file fills it: "No",
    // "Value", "Date", "Time", "Wei.", "F/S", 100 data rows at least.
    static TableStore captureTable();
    static QStringList captureHeadings();

    int rowCount() const override { return 1 + std::max(minDataRows(), filledRows()); }
    int columnCount() const override { return int(m_headings.size()); }
    QString cell(int row, int column) const override;

    int filledRows() const { return int(m_rows.size()); }
    int minDataRows() const { return m_minDataRows; }
    // The next row: column 0 gets its number, columns 1, 2 ... the pieces of the line split
    // at every separator, as many as there are columns; the rest of the line is dropped.
    void appendLine(QByteArrayView line, char separator);
    // The rows' bytes are UTF-8 (the file began with its byte order mark), not Windows-1252.
    void setUtf8(bool utf8) { m_utf8 = utf8; }

private:
    static constexpr int kMaxPieces = 15;
    struct Row {
        qsizetype start;
        std::uint8_t pieces;
        std::array<std::uint8_t, kMaxPieces> ends; // piece ends, relative to start
    };

    QStringList m_headings;
    int m_minDataRows;
    QByteArray m_bytes;
    std::vector<Row> m_rows;
    bool m_utf8 = false;
};

// A grid whose cells a window holds as texts: the headings, then the data rows, each with
// its cells from column 0 on.
class RowCells final : public TableCells {
public:
    RowCells(QStringList headings, QList<QStringList> rows) : m_headings(std::move(headings)), m_rows(std::move(rows)) {}

    int rowCount() const override { return 1 + int(m_rows.size()); }
    int columnCount() const override { return int(m_headings.size()); }
    QString cell(int row, int column) const override
    {
        if (row == 0)
            return m_headings.value(column);
        return row > 0 && row <= m_rows.size() ? m_rows[row - 1].value(column) : QString();
    }

private:
    QStringList m_headings;
    QList<QStringList> m_rows;
};

// The cells of columns 1 to C - 1 of one row, each followed by the separator. Under a
// decimal comma a ".csv" would split "94,3" into two fields, so a cell that is a decimal
// number is written with a point there.
void appendTableLine(QByteArray& out, const TableCells& table, int row, char separator, QChar decimalSeparator);

// A line of a comma-separated table whose numbers carry a decimal comma splits them into
// more fields than a row holds: "80,5" into "80" and "5", a time's ",010" into a field of
// its own that pushes the level on. A row of either table holds one number beside its date
// and time (the level, the stored value), so a line with more fields that are plain numbers
// is such a line.
bool splitsNumbers(QByteArrayView line, char separator);

// Why a reading ended before the end of the file.
enum class TableReadStop {
    None,        // the whole file was read
    NoSeparator, // a line that is no table line
    LineTooLong, // more than 179 characters: its first 179 made the last row
    Cancelled,
    ReadError,
    TooManyRows, // a row past the most the reader was to take
};

// Cuts a text file into the lines a table is read from: each at most 179 characters,
// empty lines skipped, a UTF-8 byte order mark at the start dropped. Holds no more than one
// buffer of the file at a time.
class TableLineReader {
public:
    static constexpr int kLineLimit = 179;

    explicit TableLineReader(QIODevice& device);

    // The next line that is not empty, without its line end; empty at the end of the file
    // or after a longer line was cut (see cut()) or a read error.
    std::optional<QByteArrayView> next();
    // The line last given was longer than the limit and was cut to it.
    bool cut() const { return m_cut; }
    bool failed() const { return m_failed; }
    // The file began with a UTF-8 byte order mark, so its text is UTF-8.
    bool utf8() const { return m_utf8; }
    // The line number in the file of the line last given, counted from 1.
    int lineNumber() const { return m_lineNumber; }

private:
    bool fill();

    QIODevice& m_device;
    QByteArray m_buffer;
    qsizetype m_pos = 0;
    bool m_eof = false;
    bool m_failed = false;
    bool m_cut = false;
    bool m_started = false;
    bool m_utf8 = false;
    int m_lineNumber = 0;
};
