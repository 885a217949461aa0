#include "RandomChart.h"
#include "graphmodel/ChartModel.h"

#include <gtest/gtest.h>

#include <QtEndian>

#include <cstring>
#include <limits>

namespace {

// The offset of the series' point count: after magic, version and the look of a chart.
qsizetype pointCountOffset(const ChartModel& model)
{
    ChartModel lookOnly = model;
    lookOnly.series = {};
    lookOnly.annotations.clear();
    lookOnly.cursorLines = {};
    const QByteArray block = storeChartState(lookOnly);
    // The tail is: no-data value, point count, annotation count, two empty cursor lines.
    return block.size() - (8 + 4 + 4 + 2 * (8 + 4)) + 8;
}

ChartModel smallChart()
{
    ChartModel m;
    m.look.mainTitle = QStringLiteral("Pegel");
    m.series.reset(3);
    m.series.x = {41000.5, 41000.6, 41000.7};
    m.series.y = {55.5f, 9999.0f, 61.25f};
    m.annotation(5) = {41000.55, 80.0, AnnotationSymbol::None, QStringLiteral("Notiz"), std::nullopt};
    m.annotation(6) = {41000.65, 70.0, AnnotationSymbol::Cross, {}, 0xFFFFFF00u};
    m.cursorLines[0] = {41000.5, QStringLiteral("|t12:00:00\n55,5dB")};
    return m;
}

TEST(ChartState, RandomModelsComeBackEqual)
{
    RandomChart random(20240611);
    for (int round = 0; round < 300; ++round) {
        const ChartModel model = random.make(200, 20);
        const auto loaded = loadChartState(storeChartState(model));
        ASSERT_TRUE(loaded) << "round " << round;
        EXPECT_TRUE(*loaded == model) << "round " << round;
    }
}

TEST(ChartState, NewChartComesBackEqual)
{
    const ChartModel model;
    const auto loaded = loadChartState(storeChartState(model));
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(*loaded == model);
}

TEST(ChartState, EveryShortenedBlockIsRefused)
{
    const QByteArray block = storeChartState(smallChart());
    for (qsizetype size = 0; size < block.size(); ++size)
        EXPECT_FALSE(loadChartState(QByteArrayView(block).first(size))) << "size " << size;
}

TEST(ChartState, BytesAfterTheLastFieldAreRefused)
{
    EXPECT_FALSE(loadChartState(storeChartState(smallChart()) + '\0'));
}

struct Damage {
    const char* name;
    qsizetype offset; // from the start; negative: from the end
    QByteArray bytes;
};

class DamagedBlock : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedBlock, IsRefused)
{
    QByteArray block = storeChartState(smallChart());
    const Damage& d = GetParam();
    const qsizetype at = d.offset >= 0 ? d.offset : block.size() + d.offset;
    block.replace(at, d.bytes.size(), d.bytes);
    EXPECT_FALSE(loadChartState(block));
}

INSTANTIATE_TEST_SUITE_P(ChartState, DamagedBlock,
    ::testing::Values(Damage{"magic", 0, "X"}, Damage{"version", 4, QByteArray("\x02\x00", 2)},
        Damage{"titleLongerThanTheBlock", 6, QByteArray("\xFF\xFF\xFF\x7F", 4)},
        // The last cursor line's label length points one unit past the end.
        Damage{"labelPastTheEnd", -4, QByteArray("\x01\x00\x00\x00", 4)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ChartState, PointCountBeyondTheBlockIsRefusedBeforeAllocating)
{
    const ChartModel model = smallChart();
    QByteArray block = storeChartState(model);
    const qsizetype at = pointCountOffset(model);
    ASSERT_EQ(qFromLittleEndian<quint32>(block.constData() + at), 3u);
    // 0x15555555 points would need 3.5 GB; the block has a few hundred bytes.
    qToLittleEndian<quint32>(0x15555555u, block.data() + at);
    EXPECT_FALSE(loadChartState(block));
}

TEST(ChartState, OutOfRangeValuesAreRefused)
{
    struct Case {
        const char* name;
        void (*spoil)(ChartModel&);
    };
    const Case cases[] = {
        {"textSizeZero", [](ChartModel& m) { m.look.graphAnnotationTextSize = 0; }},
        {"precision", [](ChartModel& m) { m.look.dataPrecision = 10; }},
        {"enum", [](ChartModel& m) { m.look.gridStyle = GridStyle(4); }},
        {"symbol", [](ChartModel& m) { m.annotation(7).symbol = AnnotationSymbol(1); }},
        {"infiniteLimit", [](ChartModel& m) { m.look.yScale.manualMax = HUGE_VAL; }},
        {"nanPoint", [](ChartModel& m) { m.series.y[0] = std::nanf(""); }},
        {"negativeSlot", [](ChartModel& m) { m.annotation(-1); }},
        // Beyond what the program makes: x values past year 9999 would overflow the date
        // conversion, a slot at the top of int would leave no slot for the next note.
        {"hugePointTime", [](ChartModel& m) { m.series.x[1] = 1e300; }},
        {"pointTimeBeforeYearOne", [](ChartModel& m) { m.series.x[0] = kMinDateTime - 1.0; }},
        {"pointTimeAtYear10000", [](ChartModel& m) { m.series.x[2] = kEndDateTime; }},
        {"annotationTime", [](ChartModel& m) { m.annotation(5).x = 1e300; }},
        {"cursorLineTime", [](ChartModel& m) { m.cursorLines[1].x = -1e300; }},
        {"xAxisLimit", [](ChartModel& m) { m.look.xScale.manualMax = 1e300; }},
        {"yAxisLimit", [](ChartModel& m) { m.look.yScale.manualMin = -kMaxLevelAxisLimit - 1.0; }},
        {"topSlot", [](ChartModel& m) { m.annotation(std::numeric_limits<int>::max()); }},
        {"slotPastTheLast", [](ChartModel& m) { m.annotation(kMaxAnnotationSlot + 1); }},
        {"morePointsThanARun", [](ChartModel& m) { m.series.reset(kMaxChartPoints + 1); }},
    };
    for (const Case& c : cases) {
        ChartModel m = smallChart();
        c.spoil(m);
        EXPECT_FALSE(loadChartState(storeChartState(m))) << c.name;
    }
}

TEST(ChartState, ValuesAtTheProgramsLimitsLoad)
{
    ChartModel m = smallChart();
    m.series.reset(kMaxChartPoints);
    m.series.x.front() = kMinDateTime;
    m.series.x.back() = kEndDateTime - kOneSecond;
    m.look.xScale = {AxisType::Linear, ScaleControl::ManualMinMax, kMinDateTime, kEndDateTime - kOneSecond};
    m.look.yScale = {AxisType::Linear, ScaleControl::ManualMinMax, -kMaxLevelAxisLimit, kMaxLevelAxisLimit};
    m.annotation(kMaxAnnotationSlot) = {kEndDateTime - kOneSecond, 1e30, AnnotationSymbol::Cross, {}, std::nullopt};
    const QByteArray block = storeChartState(m);
    EXPECT_LE(block.size(), kMaxChartStateSize);
    const auto loaded = loadChartState(block);
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(*loaded == m);
}

} // namespace
