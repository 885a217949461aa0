#include "graphmodel/Annotations.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

std::vector<int> slotsOf(const std::vector<DeleteListRow>& rows)
{
    std::vector<int> slotNumbers;
    for (const DeleteListRow& r : rows)
        slotNumbers.push_back(r.slot);
    return slotNumbers;
}

TEST(AnnotationSlots, TwoWindowsShareTheCounter)
{
    AnnotationState state;
    ChartModel first;
    ChartModel second;
    EXPECT_EQ(AddAnnotation(first, state, AnnotationSymbol::None, 1.0, 60.0, QStringLiteral("Note")), 5);
    EXPECT_EQ(AddAnnotation(second, state, AnnotationSymbol::Cross, 2.0, 70.0), 6);
    EXPECT_EQ(AddAnnotation(first, state, AnnotationSymbol::Cross, 3.0, 80.0), 7);
    EXPECT_EQ(first.findAnnotation(5)->text, QStringLiteral("Note"));
    EXPECT_EQ(first.findAnnotation(7)->symbol, AnnotationSymbol::Cross);
    EXPECT_EQ(first.findAnnotation(6), nullptr);
    EXPECT_EQ(second.findAnnotation(6)->x, 2.0);
}

TEST(AnnotationSlots, PlacementNeverOverwritesALoadedAnnotation)
{
    AnnotationState state;
    ChartModel loaded;
    loaded.annotation(40) = {1.0, 50.0, AnnotationSymbol::None, QStringLiteral("aus der Datei"), std::nullopt};
    ChartModel other;

    // Even before the counter has heard of the file, the chart's own slots are passed.
    EXPECT_EQ(AddAnnotation(loaded, state, AnnotationSymbol::Cross, 2.0, 60.0), 41);
    EXPECT_EQ(loaded.findAnnotation(40)->text, QStringLiteral("aus der Datei"));

    ChartModel file2;
    file2.annotation(90).text = QStringLiteral("b");
    accountForLoadedAnnotations(state, file2);
    EXPECT_EQ(AddAnnotation(other, state, AnnotationSymbol::Cross, 2.0, 60.0), 91);
}

TEST(AnnotationSlots, DeletedSlotIsNotReused)
{
    AnnotationState state;
    ChartModel chart;
    AddAnnotation(chart, state, AnnotationSymbol::None, 1.0, 60.0, QStringLiteral("a"));
    const auto rows = deleteListRows(chart);
    deleteListedRows(chart, rows, 1, 1);
    EXPECT_TRUE(deleteListRows(chart).empty());
    EXPECT_EQ(AddAnnotation(chart, state, AnnotationSymbol::None, 1.0, 60.0, QStringLiteral("b")), 6);
}

TEST(AnnotationSlots, AfterAClearNothingIsOverwritten)
{
    AnnotationState state;
    ChartModel live;
    ChartModel other;
    for (int i = 0; i < 3; ++i)
        AddAnnotation(live, state, AnnotationSymbol::None, 1.0, 60.0, QStringLiteral("live"));
    AddAnnotation(other, state, AnnotationSymbol::None, 1.0, 60.0, QStringLiteral("keep 8"));
    live.annotation(kDataPointMarkerSlot).symbol = AnnotationSymbol::Cross;

    clearLiveGraphAnnotations(live, state);
    EXPECT_EQ(state.counter, 3);
    EXPECT_TRUE(deleteListRows(live).empty());
    EXPECT_NE(live.findAnnotation(kDataPointMarkerSlot), nullptr);

    EXPECT_EQ(AddAnnotation(live, state, AnnotationSymbol::Cross, 1.0, 60.0), 4);
    // The other chart still holds slot 8, so its next note goes past it.
    EXPECT_EQ(AddAnnotation(other, state, AnnotationSymbol::Cross, 1.0, 60.0), 9);
    EXPECT_EQ(other.findAnnotation(8)->text, QStringLiteral("keep 8"));
}

TEST(AnnotationSlots, NoSlotPastTheLargestNumber)
{
    struct Case {
        const char* name;
        int counter, highestInChart;
        std::optional<int> next;
    };
    const Case cases[] = {
        {"one below the last, counted", kMaxAnnotationSlot - 1, 7, kMaxAnnotationSlot},
        {"one below the last, in the chart", 4, kMaxAnnotationSlot - 1, kMaxAnnotationSlot},
        {"last counted", kMaxAnnotationSlot, 7, std::nullopt},
        {"last in the chart", 4, kMaxAnnotationSlot, std::nullopt},
        {"top of int counted", std::numeric_limits<int>::max(), 7, std::nullopt},
    };
    for (const Case& c : cases) {
        AnnotationState state;
        state.counter = c.counter;
        ChartModel chart;
        chart.annotation(c.highestInChart).text = QStringLiteral("last");
        EXPECT_EQ(nextAnnotationSlot(chart, state), c.next) << c.name;
        EXPECT_EQ(AddAnnotation(chart, state, AnnotationSymbol::Cross, 1.0, 60.0), c.next) << c.name;
        EXPECT_EQ(chart.annotations.size(), c.next ? 2u : 1u) << c.name;
    }
}

// Slots 5 to 11: note, marker, empty note, note, note, marker, note; slot 2 the data-point
// marker, slot 3 a stray note below the user's slots.
ChartModel annotatedChart()
{
    ChartModel m;
    auto put = [&](int slot, AnnotationSymbol symbol, const char* text) {
        m.annotation(slot) = {40000.0 + slot, 60.0, symbol, QString::fromUtf8(text), std::nullopt};
    };
    put(2, AnnotationSymbol::Cross, "12:00:00\r60,0 dB");
    put(3, AnnotationSymbol::None, "stray");
    put(5, AnnotationSymbol::None, "erste");
    put(6, AnnotationSymbol::Cross, "");
    put(7, AnnotationSymbol::None, "");
    put(8, AnnotationSymbol::None, "zweite");
    put(9, AnnotationSymbol::None, "dritte\nZeile");
    put(10, AnnotationSymbol::Cross, "");
    put(11, AnnotationSymbol::None, "letzte");
    return m;
}

TEST(DeleteList, ListsMarkersAsXAndSkipsEmptyNotesAndLowSlots)
{
    const auto rows = deleteListRows(annotatedChart());
    const std::vector<DeleteListRow> expected = {{5, 40005.0, QStringLiteral("erste")},
        {6, 40006.0, QStringLiteral("X")}, {8, 40008.0, QStringLiteral("zweite")},
        {9, 40009.0, QStringLiteral("dritte\nZeile")}, {10, 40010.0, QStringLiteral("X")},
        {11, 40011.0, QStringLiteral("letzte")}};
    EXPECT_EQ(rows, expected);
}

TEST(DeleteList, RowsTwoToFourDeleteExactlyThoseThree)
{
    for (const auto& [from, to] : {std::pair{2, 4}, std::pair{4, 2}}) {
        ChartModel chart = annotatedChart();
        deleteListedRows(chart, deleteListRows(chart), from, to);
        EXPECT_EQ(slotsOf(deleteListRows(chart)), (std::vector<int>{5, 10, 11}));
        for (int slot : {6, 8, 9}) {
            EXPECT_TRUE(chart.findAnnotation(slot)->isEmpty()) << slot;
            EXPECT_EQ(chart.findAnnotation(slot)->x, 40000.0 + slot); // the slot keeps its place
        }
        EXPECT_EQ(chart.findAnnotation(2)->symbol, AnnotationSymbol::Cross);
        EXPECT_EQ(chart.findAnnotation(3)->text, QStringLiteral("stray"));
    }
}

TEST(DeleteList, RowsOutsideTheListDeleteNothingExtra)
{
    ChartModel chart = annotatedChart();
    deleteListedRows(chart, deleteListRows(chart), 0, 1);
    deleteListedRows(chart, deleteListRows(annotatedChart()), 6, 99);
    EXPECT_EQ(slotsOf(deleteListRows(chart)), (std::vector<int>{6, 8, 9, 10}));
}

TEST(DeleteList, BeyondRow255AndSlot255TheChosenOnesAreDeleted)
{
    AnnotationState state;
    ChartModel chart;
    for (int i = 0; i < 400; ++i)
        AddAnnotation(chart, state, AnnotationSymbol::Cross, 1.0 + i, 60.0);
    const auto rows = deleteListRows(chart);
    ASSERT_EQ(rows.size(), 400u);
    EXPECT_EQ(rows[299].slot, 304);

    deleteListedRows(chart, rows, 300, 302);
    const auto left = slotsOf(deleteListRows(chart));
    EXPECT_EQ(left.size(), 397u);
    for (int slot : {304, 305, 306})
        EXPECT_TRUE(chart.findAnnotation(slot)->isEmpty());
    EXPECT_EQ(left[298], 303);
    EXPECT_EQ(left[299], 307);
    EXPECT_FALSE(chart.findAnnotation(256 + 4)->isEmpty()); // no wrap-around at one byte
}

TEST(ClickPosition, ShiftedToTheHotSpotAndKeptInsideThePlot)
{
    const QRect plot(QPoint(50, 20), QPoint(850, 420)); // edges belong to it
    struct Case {
        ClickMode mode;
        QPoint mouse;
        std::optional<QPoint> placed;
    };
    const Case cases[] = {
        {ClickMode::Standard, {300, 200}, std::nullopt},
        {ClickMode::Text, {300, 200}, QPoint(301, 207)},
        {ClickMode::Marker, {300, 200}, QPoint(315, 215)},
        {ClickMode::Marker, {35, 5}, QPoint(50, 20)},
        {ClickMode::Marker, {835, 405}, QPoint(850, 420)},
        {ClickMode::Marker, {836, 300}, std::nullopt},
        {ClickMode::Text, {48, 300}, std::nullopt},
        {ClickMode::Text, {300, 414}, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(annotationClickPosition(c.mode, c.mouse, plot), c.placed)
            << int(c.mode) << " at " << c.mouse.x() << "," << c.mouse.y();
}

} // namespace
