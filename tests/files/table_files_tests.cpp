#include "FakeProgress.h"
#include "support/FileBytes.h"

#include "files/CollectionFile.h"
#include "files/Cp1252.h"
#include "files/FileFilters.h"
#include "graphmodel/GraphFile.h"
#include "files/IsoTable.h"
#include "files/RangeChoice.h"
#include "files/StandardInput.h"
#include "files/TablePrint.h"
#include "files/TableText.h"
#include "files/TableValues.h"
#include "files/TextExports.h"
#include "logger/DataSets.h"
#include "logger/WorkingFile.h"
#include "support/TestFormats.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstring>
#include <limits>
#include <random>

namespace {

const SystemFormats kC = SystemFormats::fromLocale(QLocale::c());
const SystemFormats kYearFirstNamed = [] {
    SystemFormats f = kC;
    f.shortDateFormat = "yyyy-MMM-dd";
    f.dateSeparator = u'-';
    return f;
}();

// A graph of `points` points whose first `filled` hold one reading a second from 08:05:03.007.
GraphSeries filledSeries(int points, int filled)
{
    GraphSeries s;
    s.reset(points);
    for (int i = 0; i < filled; ++i) {
        s.x[std::size_t(i)] = at(8, 5, 3, 7) + i * kOneSecond;
        // The level climbs by 0.5 and starts again after 50 points, so point 120 (i = 119) has 60
        // + 19 * 0.5 = 69.5.
        s.y[std::size_t(i)] = 60.0f + float(i % 50) * 0.5f;
    }
    return s;
}

// Returns the bytes instead of a path because the temporary folder is deleted when the function
// ends. The progress object belongs to the caller, who sets its hooks beforehand and reads its
// positions afterwards.
QByteArray exportSeries(const GraphSeries& series, ItemRange range, char separator, const SystemFormats& formats,
    FakeProgress& progress, LoopEnd* end = nullptr)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("export.txt");
    AtomicFile file(path);
    EXPECT_TRUE(file.open());
    const LoopEnd e = exportGraphText([&] { return &series; }, range, separator, formats, progress, file);
    // The commit has to come before the bytes are read: until then the new content is not under
    // the file's own name.
    EXPECT_EQ(file.commit(), std::nullopt);
    if (end)
        *end = e;
    return bytesOf(path);
}

// The bytes are taken by value because QBuffer works on a QByteArray it does not own, which must
// be modifiable and outlive the reading.
TableStore readStore(QByteArray bytes, char separator, TableReadEnd* end = nullptr)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    TableStore store = TableStore::listTable();
    FakeProgress progress;
    const TableReadEnd e = readTableText(buffer, separator, store, progress);
    if (end)
        *end = e;
    return store;
}

QByteArray saveStore(const TableStore& store, char separator, const SystemFormats& formats)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("table.txt");
    AtomicFile file(path);
    EXPECT_TRUE(file.open());
    FakeProgress progress;
    // Row 0 holds the headings, so the range starts at 1 and ends at the last row, rowCount() - 1.
    saveTableText([&] { return &store; }, ItemRange{1, store.rowCount() - 1}, separator, formats, progress, file);
    EXPECT_EQ(file.commit(), std::nullopt);
    return bytesOf(path);
}

QStringList rowOf(const TableCells& t, int row)
{
    QStringList cells;
    for (int c = 0; c < t.columnCount(); ++c)
        cells << t.cell(row, c);
    return cells;
}

// A plain grid for the capture file: six columns, headings in row 0.
class RowTable : public TableCells {
public:
    std::vector<QStringList> rows{{"No", "Value", "Date", "Time", "Wei.", "F/S"}};
    int rowCount() const override { return int(rows.size()); }
    int columnCount() const override { return 6; }
    QString cell(int row, int column) const override
    {
        // QStringList::value gives an empty string for a column the row does not have, so short
        // rows and rows past the end both read as empty cells.
        return row < rowCount() ? rows[std::size_t(row)].value(column) : QString();
    }
};

} // namespace

TEST(Cp1252, WritesAndReadsTheCodePage)
{
    // The last character, U+0151, has no place in Windows-1252. It is written as a question mark
    // and therefore comes back as one.
    const QString text = QStringLiteral("Größe 94,3 € – \u0151");
    const QByteArray bytes = toCp1252(text);
    // The literal is split after \xDF because a hex escape takes in as many hex digits as follow,
    // and the "e" would be one of them.
    EXPECT_EQ(bytes, QByteArray("Gr\xF6\xDF" "e 94,3 \x80 \x96 ?"));
    EXPECT_EQ(fromCp1252(bytes), QStringLiteral("Größe 94,3 € – ?"));
    // Byte 0x81 has no character assigned in the code page and is read as U+0081, while 0x9F maps
    // to U+0178.
    EXPECT_EQ(fromCp1252("\x81\x9F"), QString(QChar(0x81)) + QChar(0x178));
}

TEST(GraphExport, OneLinePerFilledPointOfTheRange)
{
    FakeProgress progress;
    const QByteArray all = exportSeries(filledSeries(500, 120), {1, 500}, '\t', kGerman, progress);
    const QList<QByteArray> lines = all.split('\n');
    ASSERT_EQ(lines.size(), 121) << "120 lines, each ending in CR LF";
    EXPECT_EQ(lines[0], "13.10.14\t08:05:03.007\t60,0\r");
    EXPECT_EQ(lines[119], "13.10.14\t08:07:02.007\t69,5\r");
    // Progress runs over the whole range, so the 380 unfilled points count as steps although they
    // write no line.
    EXPECT_EQ(progress.positions.size(), 500u);
    EXPECT_EQ(progress.positions.back(), 500);

    FakeProgress part;
    // The range counts from 1 and includes both ends: 2 to 5 are the elements 1 to 4, which start
    // one second after the first reading.
    const QByteArray some = exportSeries(filledSeries(500, 120), {2, 5}, ',', kEnglish, part);
    EXPECT_EQ(some,
        "10/13/14,08:05:04.007,60.5\r\n10/13/14,08:05:05.007,61.0\r\n10/13/14,08:05:06.007,61.5\r\n"
        "10/13/14,08:05:07.007,62.0\r\n");
    // Positions count steps within the range, from 1 to 4, and not the point numbers 2 to 5.
    EXPECT_EQ(part.positions, (std::vector<int>{1, 2, 3, 4}));
}

TEST(GraphExport, SkipsPointsThatDoNotConvertAndStopsWithTheSource)
{
    GraphSeries s = filledSeries(6, 6);
    s.x[1] = 0.0;                           // a table row that did not convert
    s.x[2] = std::numeric_limits<double>::quiet_NaN(); // a graph file's bytes
    // A finite number, but far beyond any date, so a test for NaN or infinity alone would let it
    // through.
    s.x[3] = 1e300;
    FakeProgress progress;
    LoopEnd end;
    const QByteArray text = exportSeries(s, {1, 6}, '\t', kGerman, progress, &end);
    EXPECT_EQ(text.count('\n'), 3);
    // Counts the lines written, not the points visited: points 1, 5 and 6 remain of the six.
    EXPECT_EQ(end.done, 3);

    // Cancel after the second line keeps the lines written so far.
    FakeProgress cancel;
    cancel.cancelAt = 2;
    exportSeries(filledSeries(10, 10), {1, 10}, '\t', kGerman, cancel, &end);
    EXPECT_TRUE(end.cancelled);
    EXPECT_EQ(end.done, 2);

    // A live graph trimmed while input was handled: the loop ends at its new end.
    GraphSeries shrinking = filledSeries(10, 10);
    FakeProgress trim;
    // Shortens the series from ten points to four from inside the progress call. The export has to
    // fetch the series again through its callback and check its length before it touches the next
    // point; with the old length it would read past the end.
    trim.onShow = [&] { shrinking.x.resize(4), shrinking.y.resize(4); };
    QTemporaryDir dir;
    AtomicFile file(dir.filePath("t.txt"));
    ASSERT_TRUE(file.open());
    // This file is never committed, as only the way the loop ends matters here.
    end = exportGraphText([&] { return &shrinking; }, {1, 10}, '\t', kGerman, trim, file);
    EXPECT_TRUE(end.sourceGone);
    EXPECT_EQ(end.done, 4);
}

TEST(TableFiles, ExportOpenExportGivesTheSameFile)
{
    for (const SystemFormats* formats : {&kGerman, &kEnglish}) {
        for (char separator : {'\t', ','}) {
            FakeProgress progress;
            const QByteArray graphText = exportSeries(filledSeries(50, 50), {1, 50}, separator, *formats, progress);
            TableReadEnd end;
            const TableStore first = readStore(graphText, separator, &end);
            EXPECT_EQ(end.stop, TableReadStop::None);
            ASSERT_EQ(first.rowCount(), 51);
            // Date and level are spelled differently from format to format, so those two cells are
            // compared with themselves; the row number and the time are the same in all four
            // combinations.
            EXPECT_EQ(rowOf(first, 1).mid(0, 4), QStringList({"1", first.cell(1, 1), "08:05:03.007", first.cell(1, 3)}));
            const QByteArray tableText = saveStore(first, separator, *formats);
            // A saved row has six cells, each followed by a separator. After the value that makes
            // four in a row: its own and those of the three empty cells. The row number in column
            // 0 is not saved.
            EXPECT_TRUE(tableText.startsWith(graphText.left(graphText.indexOf('\r')) + QByteArray(4, separator) + "\r\n"))
                << "date, time, value and three further separators";
            const TableStore second = readStore(tableText, separator);
            // From the first saved table on, reading and saving must change nothing, neither a
            // byte of the file nor a cell, headings included.
            EXPECT_EQ(saveStore(second, separator, *formats), tableText);
            for (int row = 0; row < first.rowCount(); ++row)
                ASSERT_EQ(rowOf(second, row), rowOf(first, row));
        }
    }
}

TEST(TableFiles, ReadingRules)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        char separator;
        int rows;
        TableReadStop stop;
        int line;
    };
    const QByteArray longLine = "a\tb\t" + QByteArray(196, 'x');
    const Case cases[] = {
        {"CR LF, LF and a last line without one", "a\tb\r\nc\td\ne\tf", '\t', 3, TableReadStop::None, 3},
        {"empty lines are skipped", "a\tb\r\n\r\n\nc\td\r\n", '\t', 2, TableReadStop::None, 4},
        {"the first line without a separator ends the reading", "a\tb\r\nno separator\r\nc\td\r\n", '\t', 1,
            TableReadStop::NoSeparator, 2},
        {"a tab file read as comma-separated", "a\tb\r\n", ',', 0, TableReadStop::NoSeparator, 1},
        {"a 200-character line fills one row and ends the reading", longLine + "\r\nc\td\r\n", '\t', 1,
            TableReadStop::LineTooLong, 1},
        {"179 characters are a whole line", "a\tb\t" + QByteArray(175, 'x') + "\r\nc\td\r\n", '\t', 2,
            TableReadStop::None, 2},
        {"an empty file", "", '\t', 0, TableReadStop::None, 0},
        {"a byte order mark before the first line", "\xEF\xBB\xBF" "a\tb\r\nc\td\r\n", '\t', 2, TableReadStop::None, 2},
        {"a byte order mark alone", "\xEF\xBB\xBF", '\t', 0, TableReadStop::None, 0},
    };
    for (const Case& c : cases) {
        TableReadEnd end;
        const TableStore store = readStore(c.bytes, c.separator, &end);
        EXPECT_EQ(end.rows, c.rows) << c.name;
        EXPECT_EQ(end.stop, c.stop) << c.name;
        EXPECT_EQ(end.line, c.line) << c.name;
        EXPECT_EQ(store.rowCount(), 1 + std::max(1, c.rows)) << c.name << ": a table has one data row at least";
    }

    const TableStore cut = readStore(longLine, '\t');
    EXPECT_EQ(cut.cell(1, 3), QString(175, u'x'));

    // Eight fields fill columns 1 to 6; the number of the row is in column 0.
    const TableStore eight = readStore("1\t2\t3\t4\t5\t6\t7\t8\r\n", '\t');
    EXPECT_EQ(rowOf(eight, 1), QStringList({"1", "1", "2", "3", "4", "5", "6"}));
    EXPECT_EQ(rowOf(eight, 0), QStringList({"Nr", "Datum", "Zeit", "Wert", "", "", ""}));

    EXPECT_EQ(readStore("Gr\xF6\xDF" "e\t\x80\r\n", '\t').cell(1, 1), QStringLiteral("Größe"));
    // After the mark the text is UTF-8, and the first date is a date again.
    const TableStore marked = readStore("\xEF\xBB\xBF" "13.10.2014\t14:05:09\t80,5\tGr\xC3\xB6\xC3\x9F" "e\r\n", '\t');
    EXPECT_EQ(rowOf(marked, 1), QStringList({"1", "13.10.2014", "14:05:09", "80,5", "Größe", "", ""}));
    EXPECT_EQ(tableReadStopText({1, TableReadStop::NoSeparator, 2}, "/tmp/a.txt"),
        "Das Lesen von \"/tmp/a.txt\" endete in Zeile 2: die Zeile enthält kein Trennzeichen.");
}

TEST(TableFiles, ACommaLineThatSplitsItsNumbersIsSkippedAndCounted)
{
    struct Case {
        const char* line;
        char separator;
        bool splits;
    };
    const Case cases[] = {
        {"13.10.2014,14:05:09.000,80.5,,,,", ',', false},
        {"13.10.2014,14:05:09.000,80,5", ',', true},
        {"13.10.2014,14:05:09,010,80.5", ',', true},
        {"13.10.2014,2:05:09 PM,80,5", ',', true},
        {"13.10.2014,14:05:09.000,80.5,3 Bagger,-", ',', false},
        {"13.10.2014,14:05:09.000, -80.5 ,", ',', false},
        {"80,5,13.10.2014,14:05:09,dBA,FAST,", ',', true}, // a capture file's row
        {"94.5,13.10.14,08:05:03,dBA,FAST,", ',', false},
        {"13.10.2014\t14:05:09,010\t80\t5", '\t', false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(splitsNumbers(c.line, c.separator), c.splits) << c.line;

    TableReadEnd end;
    const TableStore store = readStore("13.10.2014,14:05:08.000,79.5\r\n13.10.2014,14:05:09.000,80,5\r\n"
                                       "13.10.2014,14:05:09,010,80.5\r\n13.10.2014,14:05:10.000,81.5\r\n",
        ',', &end);
    EXPECT_EQ(end.rows, 2);
    EXPECT_EQ(end.skipped, 2);
    EXPECT_EQ(end.stop, TableReadStop::None);
    EXPECT_EQ(rowOf(store, 2), QStringList({"2", "13.10.2014", "14:05:10.000", "81.5", "", "", ""}));
    EXPECT_EQ(tableSkippedText(end, "/tmp/a.csv"),
        "Beim Lesen von \"/tmp/a.csv\" wurden Zeilen übersprungen, deren Zahlen in mehr Felder zerfallen, als eine "
        "Zeile hat (Dezimalkomma in einer durch Kommas getrennten Datei): 2.");
    EXPECT_EQ(tableSkippedText({2, TableReadStop::None, 2, 0}, "/tmp/a.csv"), QString());
}

// The reader must not look for the line end without a limit: it hands out the cut line after
// taking at most 64 KiB from the device, and then reports that there is nothing more.
TEST(TableFiles, ReadingALongFileHoldsOneBufferAndOneRowAtATime)
{
    // A line of a million characters without a line end is cut, not gathered.
    QByteArray huge = "a\tb\t" + QByteArray(1'000'000, 'x');
    QBuffer buffer(&huge);
    buffer.open(QIODevice::ReadOnly);
    TableLineReader reader(buffer);
    ASSERT_TRUE(reader.next());
    EXPECT_TRUE(reader.cut());
    EXPECT_LE(buffer.pos(), 1 << 16);
    EXPECT_FALSE(reader.next());
}

// A pipe or a terminal: its reads say nothing of what is still to come.
class Pipe final : public QIODevice {
public:
    explicit Pipe(QByteArray bytes) : m_bytes(std::move(bytes)) { open(QIODevice::ReadOnly); }
    // For a sequential device QIODevice has no size or position to go by, so a reader that asks
    // for the remaining bytes to find the end would stop too early.
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        // Never gives more than is left. Once the bytes are used up n is 0, and so is the result
        // of the read.
        const qint64 n = std::min<qint64>(maxSize, m_bytes.size() - m_at);
        std::memcpy(data, m_bytes.constData() + m_at, std::size_t(n));
        m_at += n;
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray m_bytes;
    // Offset of the next byte to hand out; it only moves forward and ends at m_bytes.size().
    qsizetype m_at = 0;
};

TEST(TableFiles, EveryRowOfAFileLongerThanAReadComesInFromAFileAndFromAPipe)
{
    QByteArray bytes;
    // About 489,000 bytes, several times 64 KiB, so lines are bound to lie across the border
    // between two reads. Each line carries its own number as its value.
    for (int i = 1; i <= 20'000; ++i)
        bytes += "13.10.14\t08:05:03\t" + QByteArray::number(i) + "\r\n";
    QTemporaryDir dir;
    QFile file(dir.filePath("long.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    file.close();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    Pipe pipe(bytes);
    for (QIODevice* device : std::initializer_list<QIODevice*>{&file, &pipe}) {
        TableStore store = TableStore::listTable();
        NoProgress progress;
        const TableReadEnd end = readTableText(*device, '\t', store, progress);
        EXPECT_EQ(end.stop, TableReadStop::None);
        EXPECT_EQ(end.rows, 20'000);
        // Value and row number agree only if no line before was lost, doubled or split, so the
        // last row and one in the middle are enough to show it.
        EXPECT_EQ(store.cell(20'000, 3), "20000");
        EXPECT_EQ(store.cell(8'000, 3), "8000");
    }
}

TEST(TableFiles, ReadingCanBeCancelled)
{
    QByteArray bytes = "a\tb\r\nc\td\r\ne\tf\r\n";
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    TableStore store = TableStore::listTable();
    FakeProgress progress;
    // The row at which the user cancels is still stored: two rows are in the table when the
    // reading stops, and the third line is not taken up.
    progress.cancelAt = 2;
    const TableReadEnd end = readTableText(buffer, '\t', store, progress);
    EXPECT_EQ(end.stop, TableReadStop::Cancelled);
    EXPECT_EQ(end.rows, 2);
    EXPECT_EQ(progress.positions, (std::vector<int>{1, 2}));
}

TEST(TableFiles, TableLinesUnderADecimalComma)
{
    const TableStore store = readStore("13.10.14\t08:05:03.007\t94,3\tx,y\r\n", '\t');
    EXPECT_EQ(saveStore(store, '\t', kGerman), "13.10.14\t08:05:03.007\t94,3\tx,y\t\t\t\r\n");
    // With a comma as separator and as decimal mark, "94,3" would fall into two fields and is
    // written as "94.3". The cell "x,y" is no number and keeps its comma.
    EXPECT_EQ(saveStore(store, ',', kGerman), "13.10.14,08:05:03.007,94.3,x,y,,,\r\n")
        << "only a number changes its comma";
    // In the English format a comma is no decimal mark, so "94,3" is not taken for a number and
    // stays as it is.
    EXPECT_EQ(saveStore(store, ',', kEnglish), "13.10.14,08:05:03.007,94,3,x,y,,,\r\n");
}

TEST(CaptureFile, AlwaysNinetyNineLines)
{
    RowTable grid;
    grid.rows.push_back({"01", "94,5", "13.10.14", "08:05:03", "dBA", "FAST"});
    grid.rows.push_back({"02", "", "", "", "", ""});
    const QByteArray tab = captureFileText(grid, tableSeparator("/x/values.CAP"), kGerman);
    const QList<QByteArray> lines = tab.split('\n');
    // Two grid rows still give the full count of lines, the rest being empty cells. The extra
    // element is what split leaves after the last line feed.
    ASSERT_EQ(lines.size(), kCaptureFileLines + 1);
    // Column 0, the row number, is left out. The five cells after it each end in a separator,
    // hence the tab before the line end.
    EXPECT_EQ(lines[0], "94,5\t13.10.14\t08:05:03\tdBA\tFAST\t\r");
    EXPECT_EQ(lines[1], "\t\t\t\t\t\r") << "a row without a value gives five empty cells";
    EXPECT_EQ(lines[98], "\t\t\t\t\t\r");
    EXPECT_TRUE(lines[99].isEmpty());

    // Read back as the capture window reads it: 100 rows, the values where they were.
    QBuffer buffer;
    buffer.setData(tab);
    buffer.open(QIODevice::ReadOnly);
    TableStore back = TableStore::captureTable();
    FakeProgress progress;
    EXPECT_EQ(readTableText(buffer, '\t', back, progress).rows, kCaptureFileLines);
    // The heading row and 100 data rows: the capture table has one row more than the file has
    // lines, and reading does not shrink it.
    EXPECT_EQ(back.rowCount(), 101);
    EXPECT_EQ(rowOf(back, 1).mid(1), grid.rows[1].mid(1));
    EXPECT_EQ(rowOf(back, 2).mid(1), QStringList(5, QString()));
    EXPECT_EQ(rowOf(back, 0), grid.rows[0]);

    const QByteArray csv = captureFileText(grid, tableSeparator("/x/values.csv"), kGerman);
    // The .csv name selects the comma as separator, which turns the German "94,5" into "94.5".
    EXPECT_TRUE(csv.startsWith("94.5,13.10.14,08:05:03,dBA,FAST,\r\n"));
    EXPECT_EQ(tableSeparator("/x/values.txt"), '\t');
}

TEST(RangeChoice, ClampedOrderedOrRefused)
{
    struct Case {
        RangeAnswer answer;
        int items;
        std::variant<ItemRange, RangeError> result;
    };
    // With the flag set, the typed bounds are ignored and the whole range is taken. Otherwise a
    // minus sign is dropped, the bounds are put in order and then cut to 1..items: "-5" and "2"
    // give 2 to 5, and "3" and "900" give 3 to 500. A range wholly outside, such as 501 to 600 or
    // 0 to 0, is empty. The smallest 64-bit integer is refused as a number, as its positive
    // counterpart does not fit in 64 bits.
    const Case cases[] = {
        {{true, "7", "3"}, 500, ItemRange{1, 500}},
        {{false, "-5", "2"}, 500, ItemRange{2, 5}},
        {{false, " 3 ", "900"}, 500, ItemRange{3, 500}},
        {{false, "0", "4"}, 500, ItemRange{1, 4}},
        {{false, "500", "500"}, 500, ItemRange{500, 500}},
        {{false, "x", "4"}, 500, RangeError::NotANumber},
        {{false, "1", "2.5"}, 500, RangeError::NotANumber},
        {{false, "-9223372036854775808", "1"}, 500, RangeError::NotANumber},
        {{false, "501", "600"}, 500, RangeError::Empty},
        {{false, "0", "0"}, 500, RangeError::Empty},
        {{true, "", ""}, 0, RangeError::Empty},
    };
    for (const Case& c : cases)
        EXPECT_EQ(chooseRange(c.answer, c.items), c.result)
            << c.answer.from.toStdString() << " .. " << c.answer.to.toStdString();
}

TEST(TableValues, DateTimesAsTheSystemWritesThem)
{
    struct Case {
        const char* text;
        const SystemFormats& formats;
        std::optional<DateTime> value;
    };
    const DateTime day = *encodeDate(2014, 10, 13);
    const Case cases[] = {
        {"13.10.14 08:05:03.007", kGerman, at(8, 5, 3, 7)},
        {"13.10.14 08:05:03,007", kGerman, at(8, 5, 3, 7)},
        // The digits after the point are a fraction, as a spreadsheet writes it again.
        {"13.10.14 08:05:03.7", kGerman, at(8, 5, 3, 700)},
        {"13.10.14 08:05:03.250", kGerman, at(8, 5, 3, 250)},
        {"13.10.14 14:05:09.01", kGerman, at(14, 5, 9, 10)},
        {"13.10.14 14:05:09,5", kGerman, at(14, 5, 9, 500)},
        {"13.10.14 14:05:09.1000", kGerman, at(14, 5, 9, 100)},
        {"13.10.14 14:05:09.0105", kGerman, at(14, 5, 9, 10) + 0.5 / kMsPerDay},
        {"13.10.14 14:05:09.99999999999999999999", kGerman, at(14, 5, 10, 0)},
        {"13.10.14 14:05:09.", kGerman, std::nullopt},
        // A 12-hour clock, in any case, with or without seconds.
        {"13.10.14 2:05:09 PM", kGerman, at(14, 5, 9, 0)},
        {"13.10.14 2:05:09.5pm", kGerman, at(14, 5, 9, 500)},
        {"13.10.14 12:00:00 AM", kGerman, at(0, 0, 0, 0)},
        {"13.10.14 12:30 PM", kGerman, at(12, 30, 0, 0)},
        {"13.10.14 11:59:59 am", kGerman, at(11, 59, 59, 0)},
        {"13.10.14 13:05:09 PM", kGerman, std::nullopt},
        {"13.10.14 0:05:09 AM", kGerman, std::nullopt},
        {"13.10.14 13:05:09 Amsel", kGerman, at(13, 5, 9, 0)},
        {"13.10.2014 08:05:03", kGerman, at(8, 5, 3, 0)},
        {"13.10.14 08:05", kGerman, at(8, 5, 0, 0)},
        {"13.10.14", kGerman, day},
        {"13.10.14 08:05:03.007 and more", kGerman, at(8, 5, 3, 7)},
        {"10/13/14 8:05:03.007 AM", kEnglish, at(8, 5, 3, 7)},
        // The C locale names the month in its short date, and the export writes it so.
        {"13 Oct 2014 08:05:03.007", kC, at(8, 5, 3, 7)},
        {"13 october 2014 08:05:03", kC, at(8, 5, 3, 0)},
        {"13 Okt 2014 08:05:03", kC, std::nullopt},
        {"2014-Oct-13 08:05:03", kYearFirstNamed, at(8, 5, 3, 0)},
        {"13.10.80 00:00:00", kGerman, *encodeDate(1980, 10, 13)},
        {"32.10.14 08:05:03", kGerman, std::nullopt},
        {"13.10.14 25:00:00", kGerman, std::nullopt},
        {"13.10.14 x", kGerman, std::nullopt},
        {"", kGerman, std::nullopt},
        {"Datum Zeit", kGerman, std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<DateTime> v = parseTableDateTime(QString::fromUtf8(c.text), c.formats, 2025);
        ASSERT_EQ(v.has_value(), c.value.has_value()) << c.text;
        if (v) {
            EXPECT_NEAR(*v, *c.value, 1e-9) << c.text;
        }
    }
    EXPECT_EQ(parseTableLevel(u"94,3", kGerman), 94.3f);
    EXPECT_EQ(parseTableLevel(u"94.3", kGerman), 94.3f) << "a .csv under a decimal comma";
    EXPECT_EQ(parseTableLevel(u"94.3", kEnglish), 94.3f);
    EXPECT_EQ(parseTableLevel(u"laut", kGerman), std::nullopt);
    EXPECT_EQ(parseTableLevel(u"inf", kEnglish), std::nullopt);
    EXPECT_EQ(parseTableLevel(u"1e39", kEnglish), std::nullopt) << "no float holds it";
    EXPECT_EQ(parseTableLevel(u"-3,4e38", kGerman), -3.4e38f);
}

TEST(TableToGraph, ConvertsRowsAndLeavesTheOthersAsPrepared)
{
    const TableStore table = readStore("13.10.14\t08:05:03.007\t60,5\r\n"
                                       "13.10.14\tspäter\t61,0\r\n"
                                       "13.10.14\t08:05:05.007\tlaut\r\n"
                                       "13.10.14\t08:05:06.007\t62,0\r\n",
        '\t');
    GraphSeries series;
    series.reset(4);
    FakeProgress progress;
    const LoopEnd end = tableToSeries([&] { return &table; }, [&] { return &series; }, 4, kGerman, 2025, progress);
    // Only rows whose time and level both convert are counted, here the first and the fourth.
    EXPECT_EQ(end.done, 2);
    EXPECT_DOUBLE_EQ(series.x[0], at(8, 5, 3, 7));
    EXPECT_EQ(series.y[0], 60.5f);
    EXPECT_EQ(series.x[1], 0.0) << "a time that does not convert leaves the point as prepared";
    EXPECT_FALSE(series.hasData(1));
    EXPECT_DOUBLE_EQ(series.x[2], at(8, 5, 5, 7)) << "a level that does not convert leaves the time set";
    // A time alone does not make a point: hasData stays false until the level is there too.
    EXPECT_FALSE(series.hasData(2));
    EXPECT_EQ(series.y[3], 62.0f);

    // Closing the graph window while input is handled ends the loop there.
    GraphSeries* alive = &series;
    FakeProgress closing;
    // The first progress call takes the graph away. The loop must ask its callback again
    // afterwards and stop on null; nothing has been counted by then, so done is 0.
    closing.onShow = [&] { alive = nullptr; };
    const LoopEnd gone = tableToSeries([&] { return &table; }, [&] { return alive; }, 4, kGerman, 2025, closing);
    EXPECT_TRUE(gone.sourceGone);
    EXPECT_EQ(gone.done, 0);
}

TEST(TableToGraph, SpansTheFirstRowToTheLastAndNamesTheFirstOfThemThatDoesNotConvert)
{
    struct Case {
        const char* name;
        const char* text;
        std::optional<QString> error;
    };
    // Only the first and the last row decide the span. "abends" in the middle row of the first
    // case does no harm, while the same word in the last row is reported.
    const Case cases[] = {
        {"both convert", "13.10.14\t08:05:03\t60,5\n13.10.14\tabends\t61\n14.10.14\t09:00:00\t62\n", std::nullopt},
        {"the first does not", "13.10.14\tmorgens\t60,5\n14.10.14\tabends\t62\n", "'13.10.14 morgens' is not a valid date and time"},
        {"the last does not", "13.10.14\t08:05:03\t60,5\n14.10.14\tabends\t62\n", "'14.10.14 abends' is not a valid date and time"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TableStore table = readStore(c.text, '\t');
        const TableXRange span = tableXRange(table, table.filledRows(), kGerman, 2025);
        EXPECT_EQ(span.badText ? std::optional(invalidDateTimeText(*span.badText)) : std::nullopt, c.error);
        if (!c.error) {
            EXPECT_DOUBLE_EQ(span.first, at(8, 5, 3, 0));
            // The last row is dated one day later, and a day is 1.0 in these values.
            EXPECT_DOUBLE_EQ(span.last, at(9, 0, 0, 0) + 1.0);
        }
    }
}

namespace {

TableSeriesRead readSeriesOf(QByteArray bytes, char separator, const SystemFormats& formats, int maxRows)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return readTableSeries(buffer, separator, formats, 2025, maxRows);
}

constexpr int kAnyRows = std::numeric_limits<int>::max();

} // namespace

TEST(TableToSeries, GivesWhatTheTableWindowAndItsConversionGive)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        char separator;
        const SystemFormats& formats;
    };
    const Case cases[] = {
        {"the format changes from row to row",
            "13.10.2014\t08:05:03.007\t60,5\r\n13.10.14\t8:05:04\t61,0\r\n13.10.\t08:05:05 PM\t62\r\n"
            "1.1.2015\t2:05:09.5pm\t63.5\r\n13.10.2014\t08:05\t 64,25 \r\n14.10.2014\t\t65,0\r\n"
            "13.10.2014\t08:05:06.007\t66,0\r\n",
            '\t', kGerman},
        {"month names", "13 Oct 2014\t08:05:03\t60.5\n13 october 2014\t08:05:04.5\t61\n13 Okt 2014\t08:05:05\t62\n"
                        "14 Oct 2014\t08:05:06\t63\n",
            '\t', kC},
        {"rows that do not convert", "13.10.2014\t08:05:03\t60,5\n31.02.2014\t08:05:04\t61\n13.10.2014\tsp\xe4ter\t62\n"
                                     "13.10.2014\t08:05:06\tlaut\n13.10.2014\t08:05:07\n13.10.2014\t08:05:08\t\xa0" "67,5\n"
                                     "13.10.2014\t08:05:09\t1e2\n13.10.2014\t08:05:10\tinf\n13.10.2014\t08:05:11\t+5\n"
                                     "13.10.2014\t08:05:12\t-0\n13.10.2014\t08:05:13\t007,5\n13.10.2014\t08:05:14\t1,5\t2\t3\t4\t5\n",
            '\t', kGerman},
        {"the first row does not convert", "13.10.2014\tmorgens\t60,5\n14.10.2014\t09:00:00\t62\n", '\t', kGerman},
        {"the last row does not convert", "13.10.2014\t08:05:03\t60,5\n14.10.2014\tabends\t62\n", '\t', kGerman},
        {"an empty first cell", "\t08:05:03\t60,5\n13.10.2014\t08:05:04\t61\n", '\t', kGerman},
        {"UTF-8 after its mark", "\xEF\xBB\xBF" "13.10.2014\t08:05:03\t60,5\tGr\xC3\xB6\xC3\x9F" "e\r\n"
                                 "13.10.2014\t08:05:04\xC2\xA0\t61,5\r\n13.10.2014\t08:05:05\t\xC2\xA0" "62,5\r\n",
            '\t', kGerman},
        {"a second byte order mark, which Qt's decoding drops", "\xEF\xBB\xBF\xEF\xBB\xBF\t08:05:03\t60,5\n", '\t', kGerman},
        {"commas, with lines skipped", "13.10.2014,14:05:08.000,79.5\r\n13.10.2014,14:05:09.000,80,5\r\n\r\n"
                                       "13.10.2014,14:05:09,010,80.5\r\n10/13/2014,2:05:10 PM,81.5\r\n",
            ',', kEnglish},
        {"a line without the separator", "13.10.2014\t08:05:03\t60,5\nDatum\n13.10.2014\t08:05:04\t61\n", '\t', kGerman},
        {"a line too long", "13.10.2014\t08:05:03\t60,5\n13.10.2014\t08:05:04\t61" + QByteArray(200, ' ') + "\n", '\t',
            kGerman},
        {"nothing", "", '\t', kGerman},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TableReadEnd stored;
        const TableStore table = readStore(c.bytes, c.separator, &stored);
        const TableSeriesRead read = readSeriesOf(c.bytes, c.separator, c.formats, kAnyRows);
        EXPECT_EQ(read.end.rows, stored.rows);
        EXPECT_EQ(read.end.stop, stored.stop);
        EXPECT_EQ(read.end.line, stored.line);
        EXPECT_EQ(read.end.skipped, stored.skipped);
        EXPECT_EQ(read.firstCellEmpty, table.cell(1, 1).isEmpty());
        if (read.firstCellEmpty)
            continue;
        const int n = table.filledRows();
        const TableXRange span = tableXRange(table, n, c.formats, 2025);
        EXPECT_EQ(read.badText, span.badText);
        if (span.badText)
            continue;
        EXPECT_EQ(read.first, span.first);
        EXPECT_EQ(read.last, span.last);
        GraphSeries converted;
        converted.reset(n);
        FakeProgress progress;
        tableToSeries([&] { return &table; }, [&] { return &converted; }, n, c.formats, 2025, progress);
        EXPECT_EQ(read.series.x, converted.x);
        EXPECT_EQ(read.series.y, converted.y);
    }
}

TEST(TableToSeries, StopsAtTheFirstRowPastTheMost)
{
    const QByteArray three = "13.10.2014,14:05:08.000,79.5\r\n\r\n13.10.2014,14:05:09.000,80,5\r\n"
                             "13.10.2014,14:05:10.000,81.5\r\n13.10.2014,14:05:11.000,82.5\r\n";
    const TableSeriesRead whole = readSeriesOf(three + "13.10.2014,14:05:12.000,80,5\r\n", ',', kGerman, 3);
    EXPECT_EQ(whole.end.stop, TableReadStop::None) << "a skipped line is no row";
    EXPECT_EQ(whole.end.rows, 3);
    EXPECT_EQ(whole.end.skipped, 2);
    EXPECT_EQ(whole.series.points(), 3);

    const TableSeriesRead past = readSeriesOf(three + "13.10.2014,14:05:12.000,83.5\r\nno table line\r\n", ',', kGerman, 3);
    EXPECT_EQ(past.end.stop, TableReadStop::TooManyRows);
    EXPECT_EQ(past.end.rows, 3);
    EXPECT_EQ(past.end.line, 6) << "the row past the most";
    EXPECT_EQ(past.series.points(), 3);
    EXPECT_EQ(tableReadStopText(past.end, "a.csv"), kChartTooLargeError);
}

TEST(TableValues, ALevelOfDigitsReadsAsQtReadsIt)
{
    std::mt19937 random(28);
    const auto digits = [&](int most) {
        QString text;
        for (int n = 1 + int(random() % unsigned(most)); n > 0; --n)
            text += QChar(u'0' + char16_t(random() % 10));
        return text;
    };
    for (int i = 0; i < 20000; ++i) {
        const QString text = (random() % 4 == 0 ? QStringLiteral("-") : QString()) + digits(i % 2 ? 4 : 19)
            + (random() % 8 == 0 ? QString() : u',' + digits(i % 2 ? 3 : 19));
        QString point = text;
        point.replace(u',', u'.');
        bool ok = false;
        const float qt = float(point.toDouble(&ok));
        ASSERT_TRUE(ok);
        const QByteArray latin1 = text.toLatin1();
        EXPECT_EQ(TableValueReader(kGerman, 2025).level(QLatin1StringView(latin1)), qt) << latin1.constData();
    }
}

TEST(CollectionFile, BytesOfTheImageAndTheFileLimits)
{
    QByteArray image(0x3000, '\x11');
    image[12] = '\x20';
    image[13] = '\x00';
    EXPECT_EQ(memoryPointerLow16(image), 0x2000);
    EXPECT_EQ(workingFileBytes(image).size(), 0x2000 + 257);
    EXPECT_EQ(workingFileBytes(image.first(100)).size(), 100) << "a shorter image is kept whole";
    EXPECT_EQ(workingFileBytes(image.first(13)).size(), 0) << "no W, nothing";

    QTemporaryDir dir;
    const QString rec = dir.filePath("sets.rec");
    ASSERT_EQ(WriteCollectionFile(image, rec), std::nullopt);
    EXPECT_EQ(bytesOf(rec), image.first(0x2000 + 257));
    const CollectionRead back = readCollectionFile(rec);
    ASSERT_TRUE(back.image);
    EXPECT_EQ(*back.image, image.first(0x2000 + 257));

    for (qint64 size : {qint64(0), qint64(13), kCollectionMaxBytes + 1}) {
        const QString path = dir.filePath(QString::number(size) + ".rec");
        ASSERT_TRUE(writeBytes(path, QByteArray(size, '\0')));
        const CollectionRead read = readCollectionFile(path);
        EXPECT_FALSE(read.image) << size;
        EXPECT_TRUE(read.error.contains(path)) << read.error.toStdString();
    }
    for (qint64 size : {kCollectionMinBytes, kCollectionMaxBytes}) {
        const QString path = dir.filePath(QString::number(size) + ".rec");
        ASSERT_TRUE(writeBytes(path, QByteArray(size, '\0')));
        EXPECT_TRUE(readCollectionFile(path).image) << size;
    }
    const CollectionRead missing = readCollectionFile(dir.filePath("none.rec"));
    EXPECT_TRUE(missing.error.startsWith("Cannot open file \"" + dir.filePath("none.rec") + "\". "));
}

TEST(FileWriting, AFailedSaveNamesThePathAndKeepsTheOldFile)
{
    QTemporaryDir dir;
    const QString old = dir.filePath("old.txt");
    ASSERT_TRUE(writeBytes(old, "old content"));
    {
        AtomicFile file(old);
        ASSERT_TRUE(file.open());
        file.write("half of the new");
        // Never committed, as when a write fails part-way.
    }
    EXPECT_EQ(bytesOf(old), "old content");

    // A folder that is a file: the save cannot even begin.
    const QString path = old + "/new.txt";
    const std::optional<QString> error = writeWholeFile(path, "x");
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->startsWith("Cannot create file \"" + path + "\". ")) << error->toStdString();
    EXPECT_GT(error->size(), ("Cannot create file \"" + path + "\". ").size()) << "with the system's reason";
}

TEST(FileFilters, ExactlyAsWrittenAndInQtSyntax)
{
    using C = FileDialogCase;
    struct Case {
        C which;
        bool comma;
        std::string filter;
        const char* extension;
    };
    // The standard forms follow the system's wherever a graph is saved or a file opened.
    const std::string standard = "|Standard CSV(*.csv,ISO 8601 times,UTF-8)|*.CSV|JSON Lines(*.jsonl,one reading a line)|*.JSONL";
    const Case cases[] = {
        {C::OpenSingle, false,
            "Graph file(*.ghf,only for kslm-2)|*.GHF|TXT file(*.txt,data seperated by tab)|*.TXT|EXCEL file "
            "format(*.CSV,seperated by comma)|*.CSV" + standard,
            nullptr},
        {C::OpenSingle, true, "Graph file(*.ghf,only for kslm-2)|*.GHF|TXT file(*.txt,data seperated by tab)|*.TXT" + standard,
            nullptr},
        {C::OpenCollection, false, "Data Sets Collection (*.REC)|*.REC", "REC"},
        {C::OpenCapture, false, "Capture file(*.CAP,only for kslm-2)|*.CAP", nullptr},
        {C::SaveDataSetGraph, true,
            "Data Set Collection file(*.rec,only for kslm-2)|*.REC|Graph file(*.ghf,only for kslm-2)|*.GHF|TXT "
            "file(*.txt,data seperated by tab)|*.TXT" + standard,
            "REC"},
        {C::SaveGraph, false,
            "Graph file(*.ghf,only for kslm-2)|*.GHF|TXT file(*.txt,data seperated by tab)|*.TXT|EXCEL file "
            "format(*.CSV,seperated by comma)|*.CSV" + standard,
            "GHF"},
        {C::SaveGraph, true, "Graph file(*.ghf,only for kslm-2)|*.GHF|TXT file(*.txt,data seperated by tab)|*.TXT" + standard,
            "GHF"},
        {C::SaveTable, false,
            "TXT file(*.txt,data seperated by tab)|*.TXT|EXCEL file format(*.csv,seperated by comma) |*.CSV", "TXT"},
        {C::SaveTable, true, " TXT file(*.txt,data seperated by tab)|*.TXT", "TXT"},
        {C::SaveCapture, false,
            " CAP file(*.CAP)|*.CAP|TXT file(*.txt,data seperated by tab)|*.TXT|EXCEL file format(*.CSV,seperated by "
            "comma)|*.CSV",
            "CAP"},
        {C::SaveCapture, true, " CAP file(*.CAP)|*.CAP|TXT file(*.txt,data seperated by tab)|*.TXT|", "CAP"},
    };
    for (const Case& c : cases) {
        const FileDialogSpec form = fileDialogSpec(c.which, c.comma);
        EXPECT_EQ(form.filter, QString::fromStdString(c.filter));
        EXPECT_EQ(form.defaultExtension, c.extension ? std::optional<QString>(c.extension) : std::nullopt) << c.filter;
    }
    EXPECT_EQ(qtNameFilters(fileDialogSpec(C::SaveCapture, true).filter),
        QStringList({" CAP file(*.CAP) (*.CAP)", "TXT file(*.txt,data seperated by tab) (*.TXT)"}));
    EXPECT_EQ(qtNameFilters(fileDialogSpec(C::SaveTable, false).filter).value(1),
        "EXCEL file format(*.csv,seperated by comma)  (*.CSV)");
    EXPECT_EQ(nameFilterSuffix("Graph file(*.ghf,only for kslm-2) (*.GHF)"), "GHF");
    EXPECT_EQ(qtDefaultSuffix(kInitialOpenExtension), "ghf");
    EXPECT_EQ(qtDefaultSuffix("REC"), "REC");
}

TEST(FileFilters, TheExtensionOfTheFinalNameChoosesTheBranch)
{
    struct Case {
        const char* path;
        FileBranch dataSet, graph, open;
    };
    using B = FileBranch;
    const Case cases[] = {
        {"/a/sets.REC", B::Collection, B::None, B::None},
        {"/a/graph.GHF", B::GraphFile, B::GraphFile, B::GraphFile},
        {"/a/points.TXT", B::TabText, B::TabText, B::TabText},
        {"/a/points.csv", B::None, B::CommaText, B::CommaText},
        {"/a/lines.JSONL", B::None, B::None, B::JsonLines},
        {"/a.b/points", B::None, B::None, B::None},
        {"/a/points.txt.bak", B::None, B::None, B::None},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(saveDataSetGraphBranch(c.path), c.dataSet) << c.path;
        EXPECT_EQ(saveGraphBranch(c.path), c.graph) << c.path;
        EXPECT_EQ(openSingleBranch(c.path), c.open) << c.path;
    }
    // The standard forms of a graph's save: ".jsonl" by its name, ".csv" by its type.
    const QString standardCsv = qtNameFilters(kStandardCsvFilter).value(0);
    EXPECT_EQ(standardBranch("/a/lines.jsonl", QString()), B::JsonLines);
    EXPECT_EQ(standardBranch("/a/points.CSV", standardCsv), B::IsoCsv);
    EXPECT_EQ(standardBranch("/a/points.csv", "EXCEL file format(*.CSV,seperated by comma) (*.CSV)"), B::None);
    EXPECT_EQ(standardBranch("/a/points.txt", standardCsv), B::None);
}

TEST(TablePrint, PaddedCellsAndPageBreaks)
{
    const TableStore table = readStore("13.10.14\t08:05:03.007\t94,3\r\n", '\t');
    const QString line = tablePrintLine(table, 1, listTableWidths(), false);
    // "1" in 10, "13.10.14" in 10, a 12-character time in 17, "94,3" in 10, two empty.
    EXPECT_EQ(line, "1" + QString(18, u' ') + "13.10.14" + QString(4, u' ') + "08:05:03.007" + QString(10, u' ') + "94,3"
            + QString(12, u' ') + QString(40, u' '));

    RowTable capture;
    capture.rows.push_back({"01", "", "", "", "", ""});
    // With the last argument true, a row without a value prints as an empty line; the heading row
    // is still printed.
    EXPECT_TRUE(tablePrintLine(capture, 1, captureTableWidths(), true).isEmpty());
    EXPECT_TRUE(tablePrintLine(capture, 0, captureTableWidths(), true).startsWith("No" + QString(16, u' ') + "Value"));

    // Lines of height 20 on a page of 1219: 60 fit, and the 19 left over are not enough for
    // another.
    const TablePageLayout page(20, 60 * 20 + 19);
    EXPECT_EQ(page.linesPerPage, 60);
    EXPECT_FALSE(page.startsPage(0));
    EXPECT_FALSE(page.startsPage(59));
    EXPECT_TRUE(page.startsPage(60));
    EXPECT_EQ(page.top(59) + page.lineHeight, 60 * 20) << "the last line of a page ends inside it";
    EXPECT_EQ(page.top(60), 0);
    const TablePageLayout tiny(20, 5);
    // A page lower than one line still takes one, so the layout goes on, with a page for each
    // line.
    EXPECT_EQ(tiny.linesPerPage, 1);
    EXPECT_TRUE(tiny.startsPage(1));
}

TEST(StandardInput, TheKindOfBytesWithoutANameIsToldByTheirContent)
{
    ChartModel chart;
    chart.series.reset(3);
    QByteArray image(4096, '\x33');
    image[12] = 0x02;
    image.replace(20, 4, "\t,\n\t"); // a collection's bytes may hold anything
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* extension;
    };
    const Case cases[] = {
        {"a graph file", buildGraphFile(chart), ".ghf"},
        {"the standard CSV", isoCsvHeader() + "\r\n", ".csv"},
        {"JSON Lines", "  {\"time\": \"2027-01-04T10:00:00.000+01:00\", \"level\": 55.5}\n", ".jsonl"},
        {"a table with tabs", "13.10.2014\t14:05:09.010\t55,5\r\n", ".txt"},
        {"a table with commas", "\xEF\xBB\xBF" "13.10.2014,14:05:09.010,55.5\r\n", ".csv"},
        {"a collection", image, ".rec"},
        {"text of no kind", "no table here\n", ".rec"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(contentExtension(c.bytes), QString(c.extension)) << c.name;
}
