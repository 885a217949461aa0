#include "support/FileBytes.h"

#include "graphmodel/GraphFile.h"
#include "graphmodel/ChartPreparation.h"
#include "graphmodel/GraphStatistics.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString fixture(const char* name)
{
    return QStringLiteral(KSLM_FIXTURES "/graph/") + QString::fromUtf8(name);
}

GraphFileRead readBytes(QByteArray bytes)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return readGraphFile(buffer);
}

QByteArray lengthField(quint32 n)
{
    QByteArray field(4, '\0');
    qToLittleEndian(n, field.data());
    return field;
}

// Bytes in memory that remember how far they were read; its size may read as something
// else, as a file in /proc reads 0.
class WatchedDevice : public QBuffer {
public:
    explicit WatchedDevice(QByteArray bytes, std::optional<qint64> reportedSize = std::nullopt)
        : m_bytes(std::move(bytes)), m_reportedSize(reportedSize)
    {
        setBuffer(&m_bytes);
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    qint64 size() const override { return m_reportedSize.value_or(QBuffer::size()); }
    qint64 furthestRead() const { return m_furthest; }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        const qint64 from = pos();
        const qint64 got = QBuffer::readData(data, maxSize);
        m_furthest = std::max(m_furthest, from + std::max<qint64>(got, 0));
        return got;
    }

private:
    QByteArray m_bytes;
    std::optional<qint64> m_reportedSize;
    qint64 m_furthest = 0;
};

// A FIFO holding a whole graph file. Its writing end stays open, so opening it for reading
// does not wait; it closes after two seconds at the latest, so a reader that waits for
// more bytes sees the end instead of waiting for ever.
class GraphFifo {
public:
    GraphFifo(const QString& path, const QByteArray& content)
    {
        const QByteArray name = QFile::encodeName(path);
        EXPECT_EQ(mkfifo(name.constData(), 0600), 0);
        m_fd = ::open(name.constData(), O_RDWR | O_NONBLOCK);
        EXPECT_GE(m_fd, 0);
        EXPECT_EQ(::write(m_fd, content.constData(), std::size_t(content.size())), content.size());
        m_closer = std::thread([this] {
            std::unique_lock lock(m_mutex);
            m_readerWaited = !m_done.wait_for(lock, std::chrono::seconds(2), [this] { return m_finished; });
            ::close(m_fd);
        });
    }
    // Whether a reader waited for more bytes until the writing end was closed.
    bool readerWaited()
    {
        const std::lock_guard lock(m_mutex);
        return m_readerWaited;
    }
    ~GraphFifo()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_finished = true;
        }
        m_done.notify_one();
        m_closer.join();
    }

private:
    int m_fd = -1;
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_finished = false;
    bool m_readerWaited = false;
    std::thread m_closer;
};

// The chart stored in tests/fixtures/graph/small.ghf: three points, a note, a marker, the
// data-point marker and a cursor line, on the built-in look with a title.
ChartModel fixtureChart()
{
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
    const GraphFileRead tenAlone = readBytes(bytesOf(fixture("ten_bytes_trailing.ghf")).first(14));
    EXPECT_FALSE(ten.chart);
    EXPECT_EQ(ten.error, tenAlone.error);
    EXPECT_EQ(ten.error, kInvalidGraphError);
}

TEST(GraphFile, ShortFilesAreAStreamReadError)
{
    for (const char* name : {"three_bytes.ghf", "length_beyond_file.ghf"}) {
        const GraphFileRead read = readGraphFile(fixture(name));
        EXPECT_FALSE(read.chart) << name;
        EXPECT_EQ(read.error, QStringLiteral("Stream read error")) << name;
        EXPECT_EQ(readBytes(bytesOf(fixture(name))).error, kStreamReadError) << name;
    }
    EXPECT_EQ(readBytes({}).error, kStreamReadError);
}

TEST(GraphFile, PayloadIsCheckedBeforeItIsRead)
{
    const QByteArray header = storeChartState(fixtureChart()).first(kChartStateHeaderSize);
    const QByteArray small = bytesOf(fixture("small.ghf"));
    QByteArray wrongVersion = header;
    wrongVersion[4] = 2;
    const struct {
        const char* name;
        QByteArray bytes;
        std::optional<qint64> reportedSize;
        QString error; // empty: a chart
        qint64 furthest;
    } cases[] = {
        {"five megabytes of no chart", lengthField(5'000'000) + QByteArray(5'000'000, 'x'), {}, kInvalidGraphError, 4 + kChartStateHeaderSize},
        {"a later version", lengthField(1000) + wrongVersion + QByteArray(994, '\0'), {}, kInvalidGraphError, 4 + kChartStateHeaderSize},
        {"longer than the largest chart", lengthField(quint32(kMaxChartStateSize) + 1) + header + QByteArray(kMaxChartStateSize - 5, '\0'), {}, kInvalidGraphError, 4},
        {"size reads 0, as in /proc", QByteArray("Name:\tkslm_2\nUmask:\t0022\n"), 0, kStreamReadError, 4},
        // Past the payload only the limit trailer, ten bytes, is looked for.
        {"trailing bytes", bytesOf(fixture("small_trailing.ghf")), {}, QString(), small.size() + 10},
    };
    for (const auto& c : cases) {
        WatchedDevice device(c.bytes, c.reportedSize);
        const GraphFileRead read = readGraphFile(device);
        EXPECT_EQ(read.error, c.error) << c.name;
        EXPECT_EQ(read.chart.has_value(), c.error.isEmpty()) << c.name;
        EXPECT_LE(device.furthestRead(), c.furthest) << c.name;
    }
}

TEST(GraphFile, OnlyRegularFilesAreOpened)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("fifo.ghf"));
    GraphFifo writer(fifo, bytesOf(fixture("small.ghf")));
    const struct {
        QString path;
        QString error;
    } cases[] = {
        {fifo, QStringLiteral("Cannot open file \"%1\". Not a regular file").arg(fifo)},
        {QStringLiteral("/dev/zero"), QStringLiteral("Cannot open file \"/dev/zero\". Not a regular file")},
        {dir.path(), QStringLiteral("Cannot open file \"%1\". Not a regular file").arg(dir.path())},
        // Its size reads 0 though it holds more.
        {QStringLiteral("/proc/self/status"), kStreamReadError},
    };
    for (const auto& c : cases) {
        const GraphFileRead read = readGraphFile(c.path);
        EXPECT_FALSE(read.chart) << c.path.toStdString();
        EXPECT_EQ(read.error, c.error) << c.path.toStdString();
    }
    EXPECT_FALSE(writer.readerWaited());
}

TEST(GraphFile, ChartTheReaderWouldRefuseIsNotWritten)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("lang.ghf"));
    ASSERT_TRUE(writeBytes(path, "old"));
    ChartModel chart = fixtureChart();
    chart.series.reset(kMaxChartPoints + 1);
    EXPECT_EQ(WriteGraphFile(chart, path),
        QStringLiteral("Cannot create file \"%1\". The chart does not fit a graph file.").arg(path));
    EXPECT_EQ(bytesOf(path), "old");

    chart.series.reset(kMaxChartPoints);
    ASSERT_EQ(WriteGraphFile(chart, path), std::nullopt);
    EXPECT_TRUE(readGraphFile(path).chart);
}

TEST(GraphFile, ExtensionInAnyCase)
{
    struct Case {
        const char* name;
        bool graph;
    };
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
        chart.series.x[std::size_t(i)] = 41925.5 + i * 0.2 * kOneSecond;
        chart.series.y[std::size_t(i)] = float(40 + i % 70) + 0.1f;
    }
    ASSERT_EQ(WriteGraphFile(chart, path), std::nullopt);
    const GraphFileRead read = readGraphFile(path);
    ASSERT_TRUE(read.chart) << read.error.toStdString();
    EXPECT_TRUE(*read.chart == chart);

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
    // Saved as a file and opened again, the limit stays.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("limit.ghf"));
    ASSERT_EQ(WriteGraphFile(chart, path), std::nullopt);
    const GraphFileRead saved = readGraphFile(path);
    ASSERT_TRUE(saved.chart) << saved.error.toStdString();
    EXPECT_EQ(saved.chart->limitLevel, 85.5f);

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

TEST(GraphFile, WeightingsFollowTheLimitWhereOlderReadersDoNotLook)
{
    const Weighting aFast{FrequencyWeighting::A, TimeWeighting::Fast};
    const Weighting cSlow{FrequencyWeighting::C, TimeWeighting::Slow};
    ChartModel chart = fixtureChart();
    chart.limitLevel = 85.5f;
    chart.series.weightings = {{0, aFast}, {2, cSlow}};
    ChartModel withLimit = fixtureChart();
    withLimit.limitLevel = 85.5f;
    const QByteArray plain = buildGraphFile(withLimit);
    const QByteArray file = buildGraphFile(chart);
    // A reader of the limit alone finds the file it knows, then bytes it never reads.
    ASSERT_EQ(file.first(plain.size()), plain);
    const QByteArray trailer("KSLW\x01\x00\x02\x00\x00\x00"
                             "\x00\x00\x00\x00\x01\x01"
                             "\x02\x00\x00\x00\x02\x02", 22);
    EXPECT_EQ(file.sliced(plain.size()), trailer);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("weighting.ghf"));
    ASSERT_EQ(WriteGraphFile(chart, path), std::nullopt);
    const GraphFileRead saved = readGraphFile(path);
    ASSERT_TRUE(saved.chart) << saved.error.toStdString();
    EXPECT_TRUE(*saved.chart == chart);
    // Without a limit the weightings come straight after the payload.
    ChartModel noLimit = chart;
    noLimit.limitLevel.reset();
    const GraphFileRead alone = readBytes(buildGraphFile(noLimit));
    ASSERT_TRUE(alone.chart);
    EXPECT_TRUE(*alone.chart == noLimit);
    // A series whose readings know no weighting carries no trailer.
    EXPECT_EQ(buildGraphFile(withLimit), plain);

    // What is not exactly a weighting trailer leaves the series without weightings, the limit
    // and the points as they were.
    const auto variant = [&](int at, QByteArray with) {
        QByteArray bytes = file;
        bytes.replace(plain.size() + at, with.size(), with);
        return bytes;
    };
    const struct {
        const char* name;
        QByteArray bytes;
    } damaged[] = {
        {"another magic", variant(3, "X")},
        {"a later version", variant(4, "\x02")},
        {"more spans than points", variant(6, "\x04")},
        {"a count of 2^32 - 1", plain + trailer.first(6) + QByteArray("\xFF\xFF\xFF\xFF", 4)},
        {"cut short", file.chopped(1)},
        {"a span past the points", variant(16, "\x03")},
        {"spans not rising", variant(16, QByteArray(1, '\0'))},
        {"an unknown frequency weighting", variant(20, "\x03")},
        {"an unknown time weighting", variant(21, "\x07")},
        {"the same weighting twice in a row", variant(20, "\x01\x01")},
        {"an unknown weighting first", variant(14, QByteArray(2, '\0'))},
    };
    for (const auto& c : damaged) {
        const GraphFileRead other = readBytes(c.bytes);
        ASSERT_TRUE(other.chart) << c.name;
        EXPECT_TRUE(other.chart->series.weightings.empty()) << c.name;
        EXPECT_EQ(other.chart->limitLevel, 85.5f) << c.name;
        EXPECT_EQ(other.chart->series.y, chart.series.y) << c.name;
    }
}

TEST(GraphFile, ReplacingKeepsNoOldBytes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.ghf"));
    ASSERT_TRUE(writeBytes(path, QByteArray(100000, 'x')));
    ASSERT_EQ(WriteGraphFile(fixtureChart(), path), std::nullopt);
    EXPECT_EQ(bytesOf(path), buildGraphFile(fixtureChart()));
}

TEST(GraphFile, ErrorsNameTheFile)
{
    QTemporaryDir dir;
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
        QFile::remove(dir.filePath(QStringLiteral("graph.ghf")));
        ASSERT_TRUE(QFile::copy(fixture(name), dir.filePath(QStringLiteral("graph.ghf"))));
        EXPECT_FALSE(LoadGraphTemplate(dir.path())) << name;
    }
}

TEST(GraphTemplate, FifoAsTemplateIsNoTemplate)
{
    QTemporaryDir dir;
    GraphFifo writer(graphTemplatePath(dir.path()), bytesOf(fixture("small.ghf")));
    EXPECT_FALSE(LoadGraphTemplate(dir.path()));
    EXPECT_FALSE(writer.readerWaited()) << "the start would hang on it";
}

TEST(GraphTemplate, FolderThatCannotBeMadeStopsTheSave)
{
    QTemporaryDir dir;
    const QString blocker = dir.filePath(QStringLiteral("datei"));
    ASSERT_TRUE(writeBytes(blocker, "x"));
    const QString folder = blocker + QStringLiteral("/template");
    EXPECT_EQ(SaveGraphTemplate(fixtureChart(), folder),
        QStringLiteral("Cannot create ") + QDir::toNativeSeparators(folder + u'/') + QStringLiteral(" directory."));
}

} // namespace
