#include "files/GraphFile.h"
#include "graph/ChartPreparation.h"
#include "graph/GraphStatistics.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// KSLM_FIXTURES is pasted to the next literal by the preprocessor, so it has to be defined as a
// quoted string, without a closing slash.
QString fixture(const char* name)
{
    return QStringLiteral(KSLM_FIXTURES "/graph/") + QString::fromUtf8(name);
}

QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

// Takes the bytes by value because QBuffer wants a pointer to a non-const array, which must
// outlive it. Reading goes through the device overload, so no path and no file type come into
// play.
GraphFileRead readBytes(QByteArray bytes)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return readGraphFile(buffer);
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// The chart stored in tests/fixtures/graph/small.ghf: three points, a note, a marker, the
// data-point marker and a cursor line, on the built-in look with a title.
ChartModel fixtureChart()
{
    // Has to match small.ghf exactly, so a changed value here needs a new fixture. Times count in
    // days: the .5 of 41925.5 is noon, as the 12:00:00 in the texts says. The last argument is the
    // number of points and agrees with the three values put into x and y.
    ChartModel m;
    PrepareChart(m, std::nullopt, 130.0f, 30.0f, 41925.5 + 3 * kOneSecond, 41925.5, 3);
    m.look.mainTitle = QStringLiteral("Prüfstand");
    m.series.x = {41925.5, 41925.5 + kOneSecond, 41925.5 + 2 * kOneSecond};
    m.series.y = {62.5f, 9999.0f, 71.25f};
    m.annotation(2) = {41925.5, 62.5, AnnotationSymbol::Cross, QStringLiteral("12:00:00\r62,5 dB"),
        chartRgb(255, 255, 0)};
    m.annotation(5) = {41925.5 + kOneSecond, 80.0, AnnotationSymbol::None, QStringLiteral("Tür"), std::nullopt};
    m.annotation(6) = {41925.5 + 2 * kOneSecond, 75.0, AnnotationSymbol::Cross, {}, std::nullopt};
    m.cursorLines[0] = {41925.5, QStringLiteral("|t12:00:00\n62,5dB")};
    return m;
}

// Writing and reading are each held against the stored file. A round trip alone would still pass
// if both sides changed in the same way.
TEST(GraphFile, FixtureHoldsTheChartByteForByte)
{
    const QByteArray file = bytesOf(fixture("small.ghf"));
    EXPECT_EQ(buildGraphFile(fixtureChart()), file);
    const GraphFileRead read = readBytes(file);
    ASSERT_TRUE(read.chart) << read.error.toStdString();
    EXPECT_TRUE(*read.chart == fixtureChart());
}

TEST(GraphFile, LengthFieldIsLittleEndianInFrontOfTheBlock)
{
    const QByteArray file = buildGraphFile(fixtureChart());
    const QByteArray block = storeChartState(fixtureChart());
    const auto n = quint32(block.size());
    // Worked out by shifts, independent of the host's byte order. The length counts the block
    // without its own four bytes: a block of 0x1234 bytes gives 34 12 00 00.
    const char length[4] = {char(n & 0xFF), char((n >> 8) & 0xFF), char((n >> 16) & 0xFF), char(n >> 24)};
    EXPECT_EQ(file.first(4), QByteArray(length, 4));
    EXPECT_EQ(file.sliced(4), block);
}

TEST(GraphFile, TrailingBytesAreNeverRead)
{
    // small_trailing.ghf is small.ghf followed by 100 bytes of junk.
    const GraphFileRead read = readGraphFile(fixture("small_trailing.ghf"));
    ASSERT_TRUE(read.chart) << read.error.toStdString();
    EXPECT_TRUE(*read.chart == fixtureChart());

    // Length 10, ten bytes that are no chart, 100 more: the same verdict as without the 100.
    const GraphFileRead ten = readGraphFile(fixture("ten_bytes_trailing.ghf"));
    // 14 is the length field plus the ten bytes it announces.
    const GraphFileRead tenAlone = readBytes(bytesOf(fixture("ten_bytes_trailing.ghf")).first(14));
    EXPECT_FALSE(ten.chart);
    EXPECT_EQ(ten.error, tenAlone.error);
    EXPECT_EQ(ten.error, kInvalidGraphError);
}

TEST(GraphFile, ShortFilesAreAStreamReadError)
{
    // One file is too short for the length field itself, the other announces more than follows.
    // The message is compared once as text and once as the constant, which pins the wording users
    // see too.
    for (const char* name : {"three_bytes.ghf", "length_beyond_file.ghf"}) {
        const GraphFileRead read = readGraphFile(fixture(name));
        EXPECT_FALSE(read.chart) << name;
        EXPECT_EQ(read.error, QStringLiteral("Stream read error")) << name;
        EXPECT_EQ(readBytes(bytesOf(fixture(name))).error, kStreamReadError) << name;
    }
    EXPECT_EQ(readBytes({}).error, kStreamReadError);
}

TEST(GraphFile, ExtensionInAnyCase)
{
    struct Case {
        const char* name;
        bool graph;
    };
    // The dot is required, and what counts is the end of the name: "ghf" alone and
    // "messung.ghf.txt" are no graph files.
    for (const Case c : {Case{"messung.ghf", true}, Case{"MESSUNG.GHF", true}, Case{"a.Ghf", true},
             Case{"messung.rec", false}, Case{"ghf", false}, Case{"messung.ghf.txt", false}})
        EXPECT_EQ(isGraphFileName(QString::fromUtf8(c.name)), c.graph) << c.name;
}

TEST(GraphFile, SavedAndOpenedChartIsTheSame)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Messung.GHF"));
    ChartModel chart = fixtureChart();
    chart.series.reset(2000);
    for (int i = 0; i < 2000; ++i) {
        // Points 0.2 s apart need x stored as double: near 41925 a float moves in steps of 2^-8,
        // about 0.0039 days or over five minutes, and neighbours would collapse. The 0.1f in y has
        // no exact binary form, so a detour through rounded text would be likely to show.
        chart.series.x[std::size_t(i)] = 41925.5 + i * 0.2 * kOneSecond;
        chart.series.y[std::size_t(i)] = float(40 + i % 70) + 0.1f;
    }
    ASSERT_EQ(WriteGraphFile(chart, path), std::nullopt);
    const GraphFileRead read = readGraphFile(path);
    ASSERT_TRUE(read.chart) << read.error.toStdString();
    EXPECT_TRUE(*read.chart == chart);

    // Compared without tolerance, since identical series must give identical results.
    const auto before = summarizeGraph(chart.series);
    const auto after = summarizeGraph(read.chart->series);
    EXPECT_EQ(after->samplingRate, before->samplingRate);
    EXPECT_EQ(after->levels.maximum, before->levels.maximum);
    EXPECT_EQ(after->levels.average, before->levels.average);
}

TEST(GraphFile, LimitLevelFollowsThePayloadWhereOlderReadersDoNotLook)
{
    ChartModel chart = fixtureChart();
    chart.limitLevel = 85.5f;
    const QByteArray file = buildGraphFile(chart);
    const QByteArray plain = buildGraphFile(fixtureChart());
    // Everything an older reader reads is the file without a limit.
    ASSERT_EQ(file.first(plain.size()), plain);
    const QByteArray trailer("KSLL\x01\x00\x00\x00\xAB\x42", 10); // 85.5f is 0x42AB0000
    EXPECT_EQ(file.sliced(plain.size()), trailer);

    const GraphFileRead read = readBytes(file);
    ASSERT_TRUE(read.chart) << read.error.toStdString();
    EXPECT_TRUE(*read.chart == chart);
    EXPECT_EQ(readBytes(plain).chart->limitLevel, std::nullopt);

    // What is not exactly a trailer leaves the chart without a limit and opens it all the same.
    const auto variant = [&](int at, char byte) {
        QByteArray bytes = file;
        bytes[plain.size() + at] = byte;
        return bytes;
    };
    const QByteArray nan = plain + trailer.first(6) + QByteArray("\x00\x00\xC0\x7F", 4);
    const QByteArray tooHigh = plain + trailer.first(6) + QByteArray("\x00\x00\x96\x43", 4); // 300
    for (const QByteArray& bytes : {variant(0, 'k'), variant(4, 2), file.chopped(1), nan, tooHigh}) {
        const GraphFileRead other = readBytes(bytes);
        ASSERT_TRUE(other.chart);
        EXPECT_EQ(other.chart->limitLevel, std::nullopt);
        EXPECT_TRUE(other.chart->series == chart.series);
    }
}

TEST(GraphFile, ReplacingKeepsNoOldBytes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.ghf"));
    writeBytes(path, QByteArray(100000, 'x'));
    ASSERT_EQ(WriteGraphFile(fixtureChart(), path), std::nullopt);
    // Compares raw bytes on purpose: the reader ignores what trails the payload, so leftover x's
    // would go unnoticed if the file were merely opened again.
    EXPECT_EQ(bytesOf(path), buildGraphFile(fixtureChart()));
}

TEST(GraphFile, ErrorsNameTheFile)
{
    QTemporaryDir dir;
    // The folder "nicht" doesn't exist and writing a graph file must not create it. Just the start
    // of each message is checked; the reason after it is left open.
    const QString missing = dir.filePath(QStringLiteral("nicht/da.ghf"));
    const auto written = WriteGraphFile(fixtureChart(), missing);
    ASSERT_TRUE(written);
    EXPECT_TRUE(written->startsWith(QStringLiteral("Cannot create file \"") + missing + QStringLiteral("\". ")))
        << written->toStdString();

    const GraphFileRead read = readGraphFile(missing);
    EXPECT_FALSE(read.chart);
    EXPECT_TRUE(read.error.startsWith(QStringLiteral("Cannot open file \"") + missing + QStringLiteral("\". ")))
        << read.error.toStdString();
}

// The template folder doesn't exist beforehand, so saving has to create it.
TEST(GraphTemplate, SavedTemplateGivesANewChartItsLookOnly)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("template"));
    ChartModel customised = fixtureChart();
    customised.look.graphBackColor = chartRgb(0, 0, 90);
    customised.look.subTitle = QStringLiteral("Halle");
    ASSERT_EQ(SaveGraphTemplate(customised, folder), std::nullopt);
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/graph.ghf")));

    const auto look = LoadGraphTemplate(folder);
    ASSERT_TRUE(look);
    ChartModel live;
    // Starts at 41925.6 where the saved chart has 41925.5, so the check on xScale shows that the
    // time range comes from the arguments and not from the template. Colours and titles must come
    // from the template, while points, annotations and cursor lines must not.
    PrepareChart(live, look, 130.0f, 30.0f, 41925.6 + 400 * kOneSecond, 41925.6, 2000);
    EXPECT_EQ(live.look.graphBackColor, chartRgb(0, 0, 90));
    EXPECT_EQ(live.look.subTitle, QStringLiteral("Halle"));
    EXPECT_EQ(live.look.mainTitle, QStringLiteral("Prüfstand"));
    EXPECT_EQ(live.series.points(), 2000);
    EXPECT_FALSE(live.series.hasData(0));
    EXPECT_EQ(live.look.yScale.manualMin, 30.0);
    EXPECT_EQ(live.look.xScale.manualMin, 41925.6);
    EXPECT_TRUE(live.annotations.empty());
    EXPECT_EQ(live.cursorLines, ChartModel{}.cursorLines);
}

TEST(GraphTemplate, MissingOrUnreadableTemplateIsAbsent)
{
    QTemporaryDir dir;
    EXPECT_FALSE(LoadGraphTemplate(dir.path()));
    for (const char* name : {"three_bytes.ghf", "length_beyond_file.ghf", "ten_bytes_trailing.ghf"}) {
        // QFile::copy doesn't overwrite, so the file of the previous round has to go first. In the
        // first round there is nothing to remove, and the result is ignored.
        QFile::remove(dir.filePath(QStringLiteral("graph.ghf")));
        ASSERT_TRUE(QFile::copy(fixture(name), dir.filePath(QStringLiteral("graph.ghf"))));
        EXPECT_FALSE(LoadGraphTemplate(dir.path())) << name;
    }
}

TEST(GraphTemplate, FolderThatCannotBeMadeStopsTheSave)
{
    QTemporaryDir dir;
    // A plain file in the place of the parent folder makes creation fail for every user, even one
    // whom missing permissions wouldn't stop.
    const QString blocker = dir.filePath(QStringLiteral("datei"));
    writeBytes(blocker, "x");
    const QString folder = blocker + QStringLiteral("/template");
    EXPECT_EQ(SaveGraphTemplate(fixtureChart(), folder),
        QStringLiteral("Cannot create ") + QDir::toNativeSeparators(folder + u'/') + QStringLiteral(" directory."));
}

} // namespace
