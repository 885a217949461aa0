#pragma once

#include "Weighting.h"

#include "core/DateTime.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QIODevice>
#include <QString>

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

// Everything one graph window's chart holds, as plain data: the look, the one series, the
// graph annotations and the two cursor lines. ChartView draws it; the graph file stores it.

// 0xAARRGGBB, the layout of QRgb, so the view converts with QColor::fromRgba().
using ChartColor = std::uint32_t;

constexpr ChartColor chartRgb(int red, int green, int blue)
{
    return 0xFF000000u | (std::uint32_t(red & 0xFF) << 16) | (std::uint32_t(green & 0xFF) << 8)
        | std::uint32_t(blue & 0xFF);
}

constexpr double kNoDataValue = 9999.0;

// The points of the chart's one series. A point whose y equals noDataValue holds no reading
// and is not drawn. x and y always have the same length.
struct GraphSeries {
    std::vector<DateTime> x;
    std::vector<float> y;
    double noDataValue = kNoDataValue;
    // The weighting of the readings, as spans rising by their first point, no two in a row
    // alike; points before the first span carry an unknown weighting. A span may start past
    // the last point (a run cut short) and then covers nothing. The graph file keeps them
    // after the chart state block, not in it (GraphFile.h).
    std::vector<WeightingSpan> weightings;

    int points() const { return int(x.size()); }
    bool hasData(int i) const { return y[std::size_t(i)] != float(noDataValue); }
    // n points, none holding a reading (x = 0, y = the no-data value), weighting unknown.
    void reset(int n);
    Weighting weightingAt(int i) const;
    // Point i and those after it carry weighting; the spans from i on are replaced.
    void setWeightingFrom(int i, Weighting weighting);

    friend bool operator==(const GraphSeries&, const GraphSeries&) = default;
};

enum class ViewingStyle : std::uint8_t { Color, Monochrome };
enum class PlottingMethod : std::uint8_t { Line, Point, PointsPlusLine, Area, Bar };
enum class GridLines : std::uint8_t { Both, XOnly, YOnly, None };
enum class GridStyle : std::uint8_t { Thin, Thick, Dot, Dash };
enum class LegendLocation : std::uint8_t { Top, Bottom, Left, Right };
enum class BorderType : std::uint8_t { DropShadow, SingleLine, NoBorder, Inset };
enum class FontSize : std::uint8_t { Small, Medium, Large };
// Solid is the plain line of a subset.
enum class LineType : std::uint8_t { Solid, Dash, Dot, DashDot, DashDotDot, MediumSolid, ThickSolid };
enum class AxisType : std::uint8_t { Linear, Log };
// Which limits of an axis are fixed; the others follow the data.
enum class ScaleControl : std::uint8_t { Automatic, ManualMin, ManualMax, ManualMinMax };
enum class ZoomMode : std::uint8_t { None, Horizontal, Vertical, HorizontalAndVertical };

// The size of a font comes from the chart-wide FontSize; the view picks the point sizes.
struct ChartFont {
    QString family;
    bool bold = false;
    bool italic = false;
    bool underline = false;

    friend bool operator==(const ChartFont&, const ChartFont&) = default;
};

struct AxisScale {
    AxisType type = AxisType::Linear;
    ScaleControl control = ScaleControl::Automatic;
    double manualMin = 0.0;
    double manualMax = 0.0;

    bool fixedMin() const
    {
        return control == ScaleControl::ManualMin || control == ScaleControl::ManualMinMax;
    }
    bool fixedMax() const
    {
        return control == ScaleControl::ManualMax || control == ScaleControl::ManualMinMax;
    }

    friend bool operator==(const AxisScale&, const AxisScale&) = default;
};

// The lowest and highest value an axis's data reaches.
struct DataExtent {
    double min = 0.0;
    double max = 0.0;
};

struct AxisRange {
    double lower = 0.0;
    double upper = 0.0;

    friend bool operator==(const AxisRange&, const AxisRange&) = default;
};

// The whole range of one axis: fixed limits where the scale fixes them, otherwise the data
// widened by padding on each side. A limit with nothing to go by, or a range that would be
// empty, is made one unit wide so the axis can always be drawn.
AxisRange axisRange(const AxisScale& scale, std::optional<DataExtent> data, double padding, double unit);

struct SubsetLook {
    ChartColor color = chartRgb(0, 0, 0);
    LineType lineType = LineType::Solid;

    friend bool operator==(const SubsetLook&, const SubsetLook&) = default;
};

// The look of a chart; the defaults are a new window's chart before it is prepared.
// The graph template carries exactly this.
struct ChartLook {
    QString mainTitle = QStringLiteral("Main Title");
    QString subTitle = QStringLiteral("Sub Title");
    QString xAxisLabel = QStringLiteral("X Axis");
    QString yAxisLabel = QStringLiteral("Y Axis #1");

    FontSize fontSize = FontSize::Medium;
    ChartFont mainTitleFont{QStringLiteral("Times New Roman")};
    ChartFont subTitleFont{QStringLiteral("Times New Roman")};
    ChartFont labelFont{QStringLiteral("Arial")};

    ViewingStyle viewingStyle = ViewingStyle::Color;
    PlottingMethod plottingMethod = PlottingMethod::Line;
    bool allowBar = true; // whether the customisation dialog offers the bar method
    GridLines gridLines = GridLines::Both;
    GridStyle gridStyle = GridStyle::Thin;
    LegendLocation legendLocation = LegendLocation::Top;
    BorderType borderType = BorderType::DropShadow;
    bool dataShadows = true;
    int dataPrecision = 3; // decimals of the data values the chart itself shows

    ChartColor deskColor = chartRgb(192, 192, 192);      // the area around the plot
    ChartColor graphBackColor = chartRgb(255, 255, 255); // inside the plot
    ChartColor graphForeColor = chartRgb(0, 0, 0);       // grid and frame
    ChartColor textColor = chartRgb(0, 0, 0);
    ChartColor yAxisColor = chartRgb(0, 0, 0);
    std::array<SubsetLook, 2> subsets{};

    bool xDateTime = false; // x values are date-times and the x axis shows them as such
    AxisScale xScale;
    AxisScale yScale;

    ZoomMode zoomMode = ZoomMode::None;
    bool scrollingHorzZoom = false;
    bool scrollingVertZoom = false;

    bool showGraphAnnotations = true;
    bool showVertLineAnnotations = true;
    bool annotationsInFront = true;
    int graphAnnotationTextSize = 75; // percent of the chart's label size
    int lineAnnotationTextSize = 75;

    // Hit detection: which elements report a click (the others let the click through to
    // the plot).
    bool allowDataHotSpots = false;
    bool allowGraphHotSpots = false;
    bool allowGraphAnnotHotSpots = false;
    bool allowVertLineAnnotHotSpots = false;

    bool allowCustomization = true;
    bool allowExporting = true;

    friend bool operator==(const ChartLook&, const ChartLook&) = default;
};

enum class AnnotationSymbol : std::int32_t { None = 0, Cross = 2 };

// One graph annotation slot, in plot coordinates. A deleted annotation keeps its place
// but has no symbol and no text.
struct GraphAnnotation {
    DateTime x = 0.0;
    double y = 0.0;
    AnnotationSymbol symbol = AnnotationSymbol::None;
    QString text;                     // may hold line breaks; empty for markers
    std::optional<ChartColor> color;  // empty: the chart's default annotation colour

    bool isEmpty() const { return symbol == AnnotationSymbol::None && text.isEmpty(); }

    friend bool operator==(const GraphAnnotation&, const GraphAnnotation&) = default;
};

// A vertical line annotation: cursor A is line 0, cursor B line 1. The label starts with
// kCursorLabelPrefix, which asks for the text at the top of the line, then the time, a line
// feed and the level.
struct VerticalLine {
    DateTime x = 0.0;
    QString label;

    friend bool operator==(const VerticalLine&, const VerticalLine&) = default;
};

inline constexpr QStringView kCursorLabelPrefix = u"|t";

inline constexpr float kLimitLevelRange[2] = {0.0f, 200.0f};

// Annotation slots in use by role.
constexpr int kDataPointMarkerSlot = 2;
constexpr int kFirstUserSlot = 5;

// The largest charts the program makes, and so the largest a chart state block may hold:
// a day of readings at 0.1 s fits the points; no one places notes by hand past the slot.
constexpr int kMaxChartPoints = 1'000'000;
constexpr int kMaxAnnotationSlot = 65'535;
// Fixed y limits (dB) lie within +-this; levels the meter can send go up to 6553.5 dB.
constexpr double kMaxLevelAxisLimit = 10'000.0;

struct ChartModel {
    ChartLook look;
    GraphSeries series = initialSeries();
    std::map<int, GraphAnnotation> annotations; // by slot number, slots >= 0
    std::array<VerticalLine, 2> cursorLines{};
    // The level of the limit line in dB, within kLimitLevelRange; empty: no limit. The
    // graph file keeps it after the chart state block, not in it (GraphFile.h).
    std::optional<float> limitLevel;

    // The slot, created empty when the chart has none of that number yet.
    GraphAnnotation& annotation(int slot) { return annotations[slot]; }
    const GraphAnnotation* findAnnotation(int slot) const
    {
        auto it = annotations.find(slot);
        return it == annotations.end() ? nullptr : &it->second;
    }
    // The highest slot number the chart holds, deleted ones included; -1 for none.
    int highestSlot() const { return annotations.empty() ? -1 : annotations.rbegin()->first; }

    static GraphSeries initialSeries();

    friend bool operator==(const ChartModel&, const ChartModel&) = default;
};

// The chart state block: the whole model as one self-contained byte block, the payload of
// a graph file. Layout in ChartState.cpp.
QByteArray storeChartState(const ChartModel& model);
// Empty when the block is not a complete, valid state block of a known version, or holds
// more points, later x values, wider axis limits or higher slot numbers than the program
// makes; nothing is allocated beyond what the block's own bytes can hold.
std::optional<ChartModel> loadChartState(QByteArrayView block);
// The same for the next size bytes of a device, read straight into the model; reads no
// further than those bytes.
std::optional<ChartModel> loadChartState(QIODevice& device, qsizetype size);

// The magic and version a block starts with: enough to tell a chart state block from
// other bytes before reading the rest.
constexpr qsizetype kChartStateHeaderSize = 6;
bool isChartStateHeader(QByteArrayView firstBytes);

// A block of the largest chart the program makes, its look, notes and markers fit in this.
constexpr qsizetype kMaxChartStateSize = 20 * 1024 * 1024;
static_assert(qsizetype(kMaxChartPoints) * 12 + 4 * 1024 * 1024 < kMaxChartStateSize);
