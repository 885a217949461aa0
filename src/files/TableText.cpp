#include "TableText.h"

#include "Cp1252.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

constexpr qsizetype kChunk = 1 << 16;

// A decimal number written with a comma, as a table under a decimal comma holds levels.
bool isCommaDecimal(const QString& cell)
{
    static const QRegularExpression pattern(QStringLiteral("^[+-]?[0-9]+,[0-9]+$"));
    return cell.contains(u',') && pattern.match(cell).hasMatch();
}

} // namespace

TableStore::TableStore(QStringList headings, int minDataRows)
    : m_headings(std::move(headings)), m_minDataRows(minDataRows)
{
    Q_ASSERT(m_headings.size() >= 2 && m_headings.size() <= kMaxPieces + 1);
}

TableStore TableStore::listTable()
{
    return TableStore({QStringLiteral("Nr"), QStringLiteral("Datum"), QStringLiteral("Zeit"), QStringLiteral("Wert"),
                          QString(), QString(), QString()},
        1);
}

QStringList TableStore::captureHeadings()
{
    return {QStringLiteral("No"), QStringLiteral("Value"), QStringLiteral("Date"), QStringLiteral("Time"),
        QStringLiteral("Wei."), QStringLiteral("F/S")};
}

TableStore TableStore::captureTable()
{
    return TableStore(captureHeadings(), 100);
}

QString TableStore::cell(int row, int column) const
{
    if (column < 0 || column >= columnCount())
        return {};
    if (row == 0)
        return m_headings[column];
    if (row < 1 || row > filledRows())
        return {};
    if (column == 0)
        return QString::number(row);
    const Row& r = m_rows[std::size_t(row - 1)];
    if (column > r.pieces)
        return {};
    const int begin = column == 1 ? 0 : r.ends[std::size_t(column - 2)] + 1;
    const int end = r.ends[std::size_t(column - 1)];
    const QByteArrayView bytes(m_bytes.constData() + r.start + begin, end - begin);
    return m_utf8 ? QString::fromUtf8(bytes) : fromCp1252(bytes);
}

void TableStore::appendLine(QByteArrayView line, char separator)
{
    // Piece ends are kept in 8 bits, so a longer line would wrap them around.
    Q_ASSERT(line.size() <= 255);
    Row row{m_bytes.size(), 0, {}};
    const int pieces = columnCount() - 1;
    qsizetype from = 0;
    while (row.pieces < pieces) {
        qsizetype at = line.indexOf(separator, from);
        if (at < 0)
            at = line.size();
        row.ends[row.pieces++] = std::uint8_t(at);
        if (at == line.size())
            break;
        from = at + 1;
    }
    // The row's start was taken before this append. Bytes after the last piece are not copied, so
    // dropped text takes no room.
    m_bytes.append(line.first(row.ends[row.pieces - 1]));
    m_rows.push_back(row);
}

bool splitsNumbers(QByteArrayView line, char separator)
{
    if (separator != ',')
        return false;
    // Digits with an optional sign and one decimal point, blanks around them.
    const auto plainNumber = [](QByteArrayView piece) {
        piece = piece.trimmed();
        if (!piece.empty() && (piece.front() == '+' || piece.front() == '-'))
            piece = piece.sliced(1);
        int digits = 0;
        int points = 0;
        for (const char c : piece) {
            if (c >= '0' && c <= '9')
                ++digits;
            else if (c == '.')
                ++points;
            else
                return false;
        }
        return digits > 0 && points <= 1;
    };
    int numbers = 0;
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = line.indexOf(separator, from);
        if (plainNumber(line.sliced(from, (at < 0 ? line.size() : at) - from)) && ++numbers > 1)
            return true;
        if (at < 0)
            return false;
        from = at + 1;
    }
}

void appendTableLine(QByteArray& out, const TableCells& table, int row, char separator, QChar decimalSeparator)
{
    // Only a comma separator clashes with a decimal comma; with a semicolon "94,3" stays as it is.
    const bool pointDecimals = separator == ',' && decimalSeparator == u',';
    for (int column = 1; column < table.columnCount(); ++column) {
        QString text = table.cell(row, column);
        if (pointDecimals && isCommaDecimal(text))
            text.replace(u',', u'.');
        appendCp1252(out, text);
        out += separator;
    }
    out += "\r\n";
}

TableLineReader::TableLineReader(QIODevice& device) : m_device(device) {}

bool TableLineReader::fill()
{
    if (m_eof || m_failed)
        return false;
    // Moves the unread rest to the front, so a line begun in one chunk is completed by the next.
    // This invalidates views into the buffer.
    m_buffer.remove(0, m_pos);
    m_pos = 0;
    const qsizetype had = m_buffer.size();
    // A file says how much is left, and a short one gets no room for a whole chunk.
    const qsizetype want = m_device.isSequential() ? kChunk : std::clamp<qint64>(m_device.bytesAvailable(), 0, kChunk);
    m_buffer.resize(had + want);
    const qint64 n = want > 0 ? m_device.read(m_buffer.data() + had, want) : 0;
    m_buffer.resize(had + std::max<qint64>(n, 0));
    if (n < 0)
        m_failed = true;
    if (n <= 0)
        m_eof = true;
    return n > 0;
}

std::optional<QByteArrayView> TableLineReader::next()
{
    if (m_cut || m_failed)
        return std::nullopt;
    if (!m_started) {
        m_started = true;
        constexpr QByteArrayView kByteOrderMark("\xEF\xBB\xBF");
        while (m_buffer.size() < kByteOrderMark.size() && fill()) {
        }
        if (QByteArrayView(m_buffer).startsWith(kByteOrderMark)) {
            m_pos = kByteOrderMark.size();
            m_utf8 = true;
        }
    }
    for (;;) {
        // Enough to see whether the line fits: the limit, a CR and the LF.
        const qsizetype window = kLineLimit + 2;
        const qsizetype available = m_buffer.size() - m_pos;
        const QByteArrayView ahead(m_buffer.constData() + m_pos, std::min(available, window));
        const qsizetype lf = ahead.indexOf('\n');
        qsizetype length = -1;
        qsizetype consumed = 0;
        if (lf >= 0) {
            length = lf;
            consumed = lf + 1;
        } else if (available >= window) {
            length = available;
        } else if (!fill()) {
            if (m_failed || available == 0)
                return std::nullopt;
            length = available;
            consumed = available;
        } else {
            continue;
        }
        const char* start = m_buffer.constData() + m_pos;
        if (length > 0 && length <= window && start[length - 1] == '\r' && (lf >= 0 || consumed == available))
            --length;
        ++m_lineNumber;
        if (length > kLineLimit) {
            m_cut = true;
            return QByteArrayView(start, kLineLimit);
        }
        m_pos += consumed;
        if (length == 0)
            continue;
        return QByteArrayView(start, length);
    }
}
