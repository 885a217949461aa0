// Decoding memory images into data sets, and what the data-set graph window shows of them.
#include "MemoryImages.h"

#include "logger/DataSetView.h"
#include "logger/DataSets.h"
#include "logger/WorkingFile.h"
#include "support/TestFormats.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Handed to the decoder as the current time, so a start time that has to be invented gets a value
// the tests can compare with.
const DateTime kNow = 46000.25;
// Day 41925 plus 32730 seconds as a fraction of a day. It equals the default time bytes of
// ImageSet, so a set built without at() starts here; the two have to change together.
const DateTime kStart = 41925.0 + (9 * 3600 + 5 * 60 + 30) / kSecondsPerDay; // 13.10.2014 09:05:30

// The limit given to DecodeDataSets is the last byte of the image unless a test passes another. A
// larger value acts as a memory pointer beyond the image, a smaller one as a pointer that cuts off
// its end.
Decoding decode(const QByteArray& image, std::optional<int> last = std::nullopt)
{
    return DecodeDataSets(image, last.value_or(int(image.size()) - 1), kNow);
}

} // namespace

TEST(DecodeDataSets, Results)
{
    struct Case {
        const char* name;
        // A function rather than a finished image, so that cases needing several steps can stand
        // in the table; it runs inside the trace of its own case.
        std::function<QByteArray()> image;
        DownloadResult result;
        int sets = 0;
        // Compared for DataError cases alone. Its values are the good data sets before the damage,
        // the last address they occupy, and the number of sets the header claims.
        RepairPosition repair{};
    };
    const Case cases[] = {
        {"no data sets", [] { return MemoryImage().finish(0, 1023); }, DownloadResult::NoData},
        {"4000 data sets", [] {
             // An empty data set takes 16 bytes, so 4000 of them fill addresses 1024 to 65023.
             // This is the highest count accepted; the next case claims one more and is refused.
             MemoryImage m;
             for (int i = 0; i < 4000; ++i)
                 m.add(dataSet());
             return m.finish(4000);
         }, DownloadResult::Ok, 4000},
        {"4001 claimed, none looked at", [] { return MemoryImage().finish(4001, 1023); }, DownloadResult::MemoryError},
        {"an image too short for the count", [] { return QByteArray(10, '\x01'); }, DownloadResult::NoData},
        {"missing start marker on a boundary, at 1280", [] {
             // 120 values of 2 bytes plus 16 bytes fill 1024 to 1279, so the set without a marker
             // starts at 1280 = 5 * 256, where a wrong marker is tolerated.
             MemoryImage m;
             m.addEndingBefore(1280);
             m.add(dataSet({600}).noStartMarker());
             return m.finish(2);
         }, DownloadResult::Ok, 2},
        {"missing start marker off a boundary, at 1290", [] {
             // With 125 values the first set ends at 1289, and the unmarked one starts 10 bytes
             // past a 256-byte boundary. The repair pointer is therefore 1289, and the intact
             // third set still counts in the total of 3.
             MemoryImage m;
             m.addEndingBefore(1290);
             m.add(dataSet({600}).noStartMarker());
             m.add(dataSet({600}));
             return m.finish(3);
         }, DownloadResult::DataError, 0, {1, 1289, 3}},
        {"the first data set damaged", [] {
             // Nothing good precedes the damage, so the repair keeps 0 sets and points at 1023,
             // the last byte of the header area.
             MemoryImage m;
             m.add(dataSet({600, 610}).noEndMarker());
             return m.finish(1);
         }, DownloadResult::DataError, 0, {0, 1023, 1}},
        {"a missing end marker on a boundary", [] {
             MemoryImage m;
             m.addEndingBefore(1282, dataSet().noEndMarker()); // the end marker at 1280 and 1281
             return m.finish(1);
         }, DownloadResult::Ok, 1},
        {"more data sets claimed than the memory holds", [] {
             // The one real set takes 18 bytes, 1024 to 1041. A second would have to start at
             // 1042, beyond the image, so the repair pointer stays at 1041.
             MemoryImage m;
             m.add(dataSet({600}));
             return m.finish(2);
         }, DownloadResult::DataError, 0, {1, 1041, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Decoding d = decode(c.image());
        EXPECT_EQ(d.result, c.result);
        EXPECT_EQ(int(d.store.sets.size()), c.sets);
        if (c.result == DownloadResult::DataError) {
            EXPECT_EQ(d.repair.goodSets, c.repair.goodSets);
            EXPECT_EQ(d.repair.pointer, c.repair.pointer);
            EXPECT_EQ(d.repair.totalSets, c.repair.totalSets);
        }
    }
}

TEST(DecodeDataSets, EndFoundByScanWhereTheCountFieldIsNotTrusted)
{
    // (1268 + 11) mod 256 = 255: the count field of the second data set is ignored.
    MemoryImage m;
    // 114 values put the next set at 1268. Its three count bytes then lie at 1279 to 1281, across
    // a 256-byte boundary.
    m.addEndingBefore(1268);
    // The claimed 16777215 values could not fit; the decoder has to arrive at 3 by finding the end
    // marker.
    const qsizetype s = m.add(dataSet({700, 710, 720}).claiming(0xFFFFFF));
    ASSERT_EQ(s, 1268);
    // A count field of 10 whose end marker sits after 8 values.
    m.add(dataSet({600, 601, 602, 603, 604, 605, 606, 607}).claiming(10));
    // The third set starts at 1290. Ten values would put its end marker at 1324, past the last
    // byte at 1321, while the real marker is at 1320.
    const Decoding d = decode(m.finish(3));
    ASSERT_EQ(d.result, DownloadResult::Ok);
    ASSERT_EQ(d.store.sets.size(), 3u);
    EXPECT_EQ(d.store.sets[1].startAddress, 1268);
    EXPECT_EQ(d.store.sets[1].count, 3);
    EXPECT_EQ(d.store.sets[2].count, 8);
    // Eight values make 16 + 16 = 32 bytes, and the end address is that of the last byte, 31 after
    // the start.
    EXPECT_EQ(d.store.sets[2].endAddress, d.store.sets[2].startAddress + 15 + 16);
    EXPECT_FLOAT_EQ(d.store.values[std::size_t(d.store.sets[2].firstValue + 7)], 60.7f);
}

TEST(DecodeDataSets, ValuesIntervalsAndExtremes)
{
    struct Case {
        const char* name;
        ImageSet set;
        std::vector<float> values;
        int interval;
        // Positions within the data set, counted from 0. Equal extremes give the earlier position,
        // and a set without values gives 0 for both.
        int maxIndex, minIndex;
        double average;
    };
    // In the first case 0x00C7 is 199, or 19.9, and 0x0579 is 1401, or 140.1: both just outside
    // the range, so they become 50. The limits 200 and 1400 themselves are kept, and 0xF3E8 reads
    // as 0x3E8 = 1000.
    const Case cases[] = {
        {"raw values: high nibble ignored, outside 20 .. 140 counts 50",
            dataSet({0x03E8, 0x00C7, 0x0579, 0xF3E8, 200, 1400}), {100.0f, 50.0f, 50.0f, 100.0f, 20.0f, 140.0f}, 2,
            5, 4, (100 + 50 + 50 + 100 + 20 + 140) / 6.0},
        {"first of equal extremes", dataSet({500, 700, 700, 400, 400}), {50.0f, 70.0f, 70.0f, 40.0f, 40.0f}, 2, 1, 3, 54.0},
        {"interval 01:30 counts 2 s", dataSet({600}).interval(0x01, 0x30), {60.0f}, 2, 0, 0, 60.0},
        {"interval 00:60", dataSet({600}).interval(0x00, 0x60), {60.0f}, 60, 0, 0, 60.0},
        {"interval 01:00", dataSet({600}).interval(0x01, 0x00), {60.0f}, 60, 0, 0, 60.0},
        {"interval 00:00", dataSet({600, 610}).interval(0x00, 0x00), {60.0f, 61.0f}, 0, 1, 0, 60.5},
        {"no values", dataSet(), {}, 2, 0, 0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryImage m;
        m.add(c.set);
        const Decoding d = decode(m.finish(1));
        ASSERT_EQ(d.result, DownloadResult::Ok);
        const DataSet& set = d.store.sets[0];
        EXPECT_EQ(d.store.values, c.values);
        EXPECT_EQ(set.count, int(c.values.size()));
        EXPECT_EQ(set.interval, c.interval);
        EXPECT_EQ(set.maxIndex, c.maxIndex);
        EXPECT_EQ(set.minIndex, c.minIndex);
        EXPECT_NEAR(set.average, c.average, 1e-4);
        ASSERT_EQ(d.store.times.size(), c.values.size());
        // Value j lies j intervals after the start. With interval 0 both values of that case carry
        // the start time itself.
        for (std::size_t j = 0; j < c.values.size(); ++j)
            EXPECT_NEAR(d.store.times[j], kStart + double(j) * c.interval * kOneSecond, 1e-9) << j;
    }
}

TEST(DecodeDataSets, StartTimesFlagsAndTheStoreLayout)
{
    // The sets hold 100, 0, 50, 1 and 1 values, 152 in all. Sets 1 to 3 have a time that is no
    // valid date or no BCD, the last a real leap day.
    MemoryImage m;
    m.add(dataSet(std::vector<int>(100, 650)).weighting(0x00));
    m.add(dataSet().weighting(0x08).at({0x24, 0x13, 0x01, 0x10, 0x00, 0x00})); // month 13
    m.add(dataSet(std::vector<int>(50, 700)).at({0x24, 0x04, 0x31, 0x10, 0x00, 0x00})); // 31 April
    m.add(dataSet({700}).at({0x24, 0x02, 0x29, 0x23, 0x59, 0x5A})); // seconds 5A
    m.add(dataSet({700}).at({0x24, 0x02, 0x29, 0x23, 0x59, 0x59}));
    const Decoding d = decode(m.finish(5));
    ASSERT_EQ(d.result, DownloadResult::Ok);
    const auto& sets = d.store.sets;
    EXPECT_FALSE(sets[0].weightingA());
    EXPECT_TRUE(sets[1].weightingA());
    EXPECT_DOUBLE_EQ(sets[0].start, kStart);
    EXPECT_FALSE(sets[0].startInvented);
    // An unusable time does not make the data set damaged: it is kept, marked, and started at the
    // time passed to the decoder.
    for (int p : {1, 2, 3}) {
        EXPECT_TRUE(sets[std::size_t(p)].startInvented) << p;
        EXPECT_DOUBLE_EQ(sets[std::size_t(p)].start, kNow) << p;
    }
    EXPECT_DOUBLE_EQ(sets[4].start, *encodeDate(2024, 2, 29) + *encodeTime(23, 59, 59));
    // The values of all sets share one array, so firstValue is the sum of the counts before it,
    // here 100 + 0.
    EXPECT_EQ(sets[2].firstValue, 100) << "after 100 and 0 values";
    EXPECT_EQ(d.store.values.size(), 152u);
    EXPECT_EQ(sets[1].startAddress, sets[0].endAddress + 1);
}

TEST(DecodeDataSets, NoByteBeyondTheImageCounts)
{
    // The memory pointer claims more than the image holds: its last byte is the limit.
    MemoryImage whole;
    // The set ends at 1043, so the image has 1044 bytes while its pointer says 65535.
    whole.add(dataSet({600, 620}));
    const QByteArray fits = whole.finish(1, 0xFFFF);
    EXPECT_EQ(decode(fits, 0xFFFF).result, DownloadResult::Ok);

    // A data set whose end would lie beyond the image, just on a 256-byte boundary, where
    // a wrong marker is accepted: still damaged, since no byte outside the image is read.
    MemoryImage beyond;
    beyond.addEndingBefore(1250);
    ASSERT_EQ(beyond.add(dataSet(std::vector<int>(8, 600))), 1250); // its end marker at 1280 and 1281
    QByteArray image = beyond.finish(2, 0xFFFF);
    // Leaves 1279 as the last byte, which cuts off exactly the two bytes of the end marker.
    image.truncate(1280);
    const Decoding d = decode(image, 0xFFFF);
    EXPECT_EQ(d.result, DownloadResult::DataError);
    EXPECT_EQ(d.repair.goodSets, 1);

    // A data set that fits the image but ends past the memory pointer is damaged.
    EXPECT_EQ(decode(fits, int(fits.size()) - 2).result, DownloadResult::DataError);
}

TEST(DataSetView, GridRows)
{
    MemoryImage m;
    m.add(dataSet({600, 610}).weighting(0x08).interval(0x00, 0x30));
    m.add(dataSet({600}).weighting(0x00).at({0x24, 0x13, 0x01, 0x10, 0x00, 0x00}));
    const DataSetStore store = decode(m.finish(2)).store;
    const SystemFormats f = kGerman;
    const DataSetRow first = dataSetRow(store, 0, f);
    EXPECT_EQ(first.cells, (std::array<QString, 6>{"1", "13.10.14", "09:05:30", "00:30", "2", "A"}));
    EXPECT_FALSE(first.startInvented);
    const DataSetRow second = dataSetRow(store, 1, f);
    EXPECT_TRUE(second.startInvented);
    EXPECT_TRUE(second.cells[2].endsWith(kInventedStartMark));
    EXPECT_EQ(second.cells[5], "C");

    struct Interval {
        int seconds;
        const char* text;
    };
    for (const Interval& i : {Interval{0, "00:00"}, Interval{2, "00:02"}, Interval{60, "01:00"}, Interval{90, "01:30"},
             Interval{3599, "59:59"}})
        EXPECT_EQ(intervalText(i.seconds), i.text) << i.seconds;
}

TEST(DataSetView, ChartAndSummary)
{
    MemoryImage m;
    m.add(dataSet(std::vector<int>(100, 650)));
    m.add(dataSet());
    m.add(dataSet({500, 700, 700, 400, 400}).interval(0x00, 0x05));
    m.add(dataSet({720}));
    m.add(dataSet({720, 730}).interval(0x00, 0x00));
    const DataSetStore store = decode(m.finish(5)).store;
    const SystemFormats f = kGerman;

    ChartModel chart;
    putDataSetIntoChart(chart, store, 2);
    EXPECT_EQ(chart.series.y, (std::vector<float>{50, 70, 70, 40, 40}));
    EXPECT_EQ(chart.series.x[0], store.times[100]) << "its samples from position 100";
    EXPECT_EQ(chart.look.yScale.manualMin, 30.0);
    EXPECT_EQ(chart.look.yScale.manualMax, 130.0);
    EXPECT_DOUBLE_EQ(chart.look.xScale.manualMin, kStart);
    EXPECT_NEAR((chart.look.xScale.manualMax - kStart) / kOneSecond, 25.0, 1e-6);

    const DataSetSummary s = dataSetSummary(store, 2, f);
    EXPECT_EQ(s.startTime, "13.10.14 09:05:30");
    EXPECT_EQ(s.rate, "5");
    EXPECT_EQ(s.count, "5");
    EXPECT_EQ(s.max, "70,0");
    EXPECT_EQ(s.maxTime, "13.10.14 09:05:35");
    EXPECT_EQ(s.min, "40,0");
    EXPECT_EQ(s.minTime, "13.10.14 09:05:45");
    EXPECT_EQ(s.average, "54,0");
    EXPECT_EQ(s.sliderMaximum, 4);
    EXPECT_EQ(s.thumbs, (SliderThumbs{1, 3}));

    // No values: an empty graph one second wide, no extremes, average 0.
    putDataSetIntoChart(chart, store, 1);
    EXPECT_EQ(chart.series.points(), 0);
    EXPECT_NEAR((chart.look.xScale.manualMax - chart.look.xScale.manualMin) / kOneSecond, 1.0, 1e-6);
    const DataSetSummary empty = dataSetSummary(store, 1, f);
    EXPECT_EQ(empty.count, "0");
    EXPECT_EQ(empty.rate, "2");
    EXPECT_EQ(empty.average, "0,0");
    EXPECT_TRUE(empty.max.isEmpty() && empty.minTime.isEmpty());
    EXPECT_EQ(empty.sliderMaximum, 0);

    // One value, or interval 0: one second wide as well.
    for (int p : {3, 4}) {
        const XRange x = dataSetXRange(store.sets[std::size_t(p)]);
        EXPECT_NEAR((x.end - x.start) / kOneSecond, 1.0, 1e-6) << p;
    }
    EXPECT_EQ(dataSetSummary(store, 3, f).thumbs, (SliderThumbs{0, 0}));
    EXPECT_EQ(dataSetSummary(store, 4, f).thumbs, (SliderThumbs{0, 1}));
}

TEST(WorkingFile, HoldsTheFirstWPlus257BytesOrTheWholeImage)
{
    QTemporaryDir dir;
    auto written = [&] {
        QFile file(workingFilePath(dir.path()));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("none");
    };
    QByteArray image(4096, '\x33');
    image[12] = 0x02;
    image[13] = 0x00; // W = 512
    EXPECT_FALSE(WriteTempImage(dir.path(), image));
    EXPECT_EQ(written(), image.first(512 + 257));

    const QByteArray shortImage = image.first(600);
    EXPECT_FALSE(WriteTempImage(dir.path(), shortImage));
    EXPECT_EQ(written(), shortImage);

    // Too short to hold W: the file stays as it was.
    EXPECT_FALSE(WriteTempImage(dir.path(), image.first(13)));
    EXPECT_EQ(written(), shortImage);

    // A temp folder that cannot be made: its path is the error, nothing is written.
    QFile blocker(dir.filePath("blocked"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const std::optional<TempImageFailure> error = WriteTempImage(dir.filePath("blocked"), image);
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->folder);
    EXPECT_EQ(error->text, dir.filePath("blocked/temp"));
}
