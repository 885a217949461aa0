#include "ChartModel.h"

#include <QIODevice>
#include <QSysInfo>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>
#include <utility>

// Layout of the chart state block, all numbers little-endian:
//
//   magic "KSCB", u16 version (1), then the look, the series, the annotations and the two
//   cursor lines in the order of the field lists below.
//   - bool, enum: u8; int: i32; colour: u32; double: f64; float: f32 (IEEE 754)
//   - text: u32 count of UTF-16 code units, then the units
//   - series: f64 no-data value, u32 point count N, N × f64 x, then N × f32 y
//   - x values, x axis limits, annotation and cursor line x: date-times of years 1 to 9999;
//     y axis limits within +-kMaxLevelAxisLimit; slots 0 to kMaxAnnotationSlot
//   - annotations: u32 count, then per slot in rising slot order: i32 slot, f64 x, f64 y,
//     i32 symbol, u8 has colour, u32 colour (0 when it has none), text
//   - cursor lines: 2 × (f64 x, text)
//
// The block ends exactly after the last line. The loader checks every count against the
// bytes that are left before it allocates, and builds a new model, so a refused block
// changes nothing.

namespace {

constexpr char kMagic[4] = {'K', 'S', 'C', 'B'};
constexpr std::uint16_t kVersion = 1;
static_assert(sizeof kMagic + sizeof kVersion == kChartStateHeaderSize);
// slot, x, y, symbol, has colour, colour, text length: an annotation's smallest size.
constexpr std::size_t kMinAnnotationBytes = 4 + 8 + 8 + 4 + 1 + 4 + 4;
constexpr int kMaxTextSize = 1000; // percent; beyond it a font would fill the screen

class Writer {
public:
    QByteArray bytes;

    template <class T>
    void raw(T value)
    {
        value = qToLittleEndian(value);
        bytes.append(reinterpret_cast<const char*>(&value), sizeof(T));
    }

    template <class T>
    void array(const std::vector<T>& values)
    {
        const qsizetype at = bytes.size();
        bytes.resize(at + qsizetype(values.size() * sizeof(T)));
        qToLittleEndian<T>(values.data(), qsizetype(values.size()), bytes.data() + at);
    }

    void field(bool v) { raw<std::uint8_t>(v ? 1 : 0); }
    void field(int v) { raw<std::int32_t>(v); }
    void field(std::uint32_t v) { raw(v); }
    void field(double v) { raw(v); }
    void field(float v) { raw(v); }
    void field(const QString& v)
    {
        raw(std::uint32_t(v.size()));
        for (QChar c : v)
            raw(std::uint16_t(c.unicode()));
    }
    void field(const ChartFont& f)
    {
        field(f.family);
        field(f.bold);
        field(f.italic);
        field(f.underline);
    }
    template <class E>
        requires std::is_enum_v<E>
    void enumeration(E v, E)
    {
        raw<std::uint8_t>(std::uint8_t(v));
    }
    // The bounds only matter to the reader.
    void bounded(int v, int, int) { field(v); }
    void finite(double v) { field(v); }
    void dateTime(double v) { field(v); }
    void level(double v) { field(v); }
};

// Where the reader takes a block's bytes from: memory, or a device read in place, so a
// file's arrays go straight into the series. take() fills count bytes or gives false.
class MemorySource {
public:
    explicit MemorySource(QByteArrayView block) : data_(block) {}

    std::size_t left() const { return std::size_t(data_.size()) - pos_; }
    bool take(void* into, std::size_t count)
    {
        if (left() < count)
            return false;
        std::memcpy(into, data_.data() + pos_, count);
        pos_ += count;
        return true;
    }

private:
    QByteArrayView data_;
    std::size_t pos_ = 0;
};

class DeviceSource {
public:
    DeviceSource(QIODevice& device, std::size_t size) : device_(device), left_(size) {}

    std::size_t left() const { return left_; }
    bool take(void* into, std::size_t count)
    {
        if (left_ < count || device_.read(static_cast<char*>(into), qint64(count)) != qint64(count))
            return false;
        left_ -= count;
        return true;
    }

private:
    QIODevice& device_;
    std::size_t left_;
};

// Whether each of count values is valid, counted without a branch per value so that the
// loop vectorises: the count is kept in T, since the compiler does not put comparisons of
// doubles and 64-bit integers in one vector, and in separate sums, since one sum of
// floating values must be added up in order. Exact for the pieces the reader checks.
template <class T, class Valid>
bool allValidValues(const T* values, std::size_t count, Valid valid)
{
    constexpr std::size_t kSums = 64 / sizeof(T);
    std::array<T, kSums> inside{};
    const std::size_t whole = count / kSums * kSums;
    for (std::size_t i = 0; i < whole; i += kSums)
        for (std::size_t k = 0; k < kSums; ++k)
            inside[k] += valid(values[i + k]) ? T(1) : T(0);
    for (std::size_t i = whole; i < count; ++i)
        inside[0] += valid(values[i]) ? T(1) : T(0);
    T total = 0;
    for (const T sum : inside)
        total += sum;
    return total == T(count);
}

bool allInDateTimeRange(const double* values, std::size_t count)
{
    return allValidValues(values, count, [](double v) { return isInDateTimeRange(v); });
}

bool allFinite(const float* values, std::size_t count)
{
    return allValidValues(values, count, [](float v) { return std::abs(v) <= std::numeric_limits<float>::max(); });
}

template <class Source>
class Reader {
public:
    explicit Reader(Source& source) : source_(source) {}

    bool ok() const { return ok_; }
    std::size_t left() const { return source_.left(); }
    void fail() { ok_ = false; }

    template <class T>
    T raw()
    {
        T value{};
        if (!ok_ || !source_.take(&value, sizeof(T))) {
            ok_ = false;
            return T{};
        }
        return qFromLittleEndian(value);
    }

    // count values, or nothing when fewer bytes are left or a value is not valid. Read in
    // pieces that stay in the cache, checked there and appended, so the bytes of a million
    // values are neither zeroed first nor walked again.
    template <class T, class AllValid>
    void array(std::vector<T>& values, std::size_t count, AllValid allValid)
    {
        if (!ok_ || left() / sizeof(T) < count) {
            ok_ = false;
            return;
        }
        constexpr std::size_t kPieceBytes = 128 * 1024;
        std::vector<T> piece(std::min(count, kPieceBytes / sizeof(T)));
        values.clear();
        values.reserve(count);
        while (values.size() < count) {
            const std::size_t n = std::min(piece.size(), count - values.size());
            if (!source_.take(piece.data(), n * sizeof(T))) {
                ok_ = false;
                return;
            }
            if constexpr (QSysInfo::ByteOrder != QSysInfo::LittleEndian)
                qFromLittleEndian<T>(piece.data(), qsizetype(n), piece.data());
            if (!allValid(piece.data(), n)) {
                ok_ = false;
                return;
            }
            values.insert(values.end(), piece.begin(), piece.begin() + std::ptrdiff_t(n));
        }
    }

    void field(bool& v)
    {
        const auto b = raw<std::uint8_t>();
        if (b > 1)
            ok_ = false;
        v = b == 1;
    }
    void field(int& v) { v = raw<std::int32_t>(); }
    void field(std::uint32_t& v) { v = raw<std::uint32_t>(); }
    void field(double& v) { v = raw<double>(); }
    void field(float& v) { v = raw<float>(); }
    void field(QString& v)
    {
        const auto count = raw<std::uint32_t>();
        if (!ok_ || count > left() / 2) {
            ok_ = false;
            return;
        }
        v.resize(qsizetype(count));
        for (QChar& c : v)
            c = QChar(raw<std::uint16_t>());
    }
    void field(ChartFont& f)
    {
        field(f.family);
        field(f.bold);
        field(f.italic);
        field(f.underline);
    }
    template <class E>
        requires std::is_enum_v<E>
    void enumeration(E& v, E last)
    {
        const auto b = raw<std::uint8_t>();
        if (b > std::uint8_t(last))
            ok_ = false;
        v = E(b);
    }
    void bounded(int& v, int min, int max)
    {
        field(v);
        if (v < min || v > max)
            ok_ = false;
    }
    void finite(double& v)
    {
        field(v);
        if (!std::isfinite(v))
            ok_ = false;
    }
    void dateTime(double& v)
    {
        field(v);
        if (!isInDateTimeRange(v))
            ok_ = false;
    }
    void level(double& v)
    {
        field(v);
        if (!(std::abs(v) <= kMaxLevelAxisLimit))
            ok_ = false;
    }

private:
    Source& source_;
    bool ok_ = true;
};

// One list of the look's fields, walked by the writer and by the reader alike, so the two
// cannot drift apart. Look is ChartLook or const ChartLook.
template <class Archive, class Look>
void lookFields(Archive& a, Look& l)
{
    a.field(l.mainTitle);
    a.field(l.subTitle);
    a.field(l.xAxisLabel);
    a.field(l.yAxisLabel);
    a.enumeration(l.fontSize, FontSize::Large);
    a.field(l.mainTitleFont);
    a.field(l.subTitleFont);
    a.field(l.labelFont);
    a.enumeration(l.viewingStyle, ViewingStyle::Monochrome);
    a.enumeration(l.plottingMethod, PlottingMethod::Bar);
    a.field(l.allowBar);
    a.enumeration(l.gridLines, GridLines::None);
    a.enumeration(l.gridStyle, GridStyle::Dash);
    a.enumeration(l.legendLocation, LegendLocation::Right);
    a.enumeration(l.borderType, BorderType::Inset);
    a.field(l.dataShadows);
    a.bounded(l.dataPrecision, 0, 9);
    a.field(l.deskColor);
    a.field(l.graphBackColor);
    a.field(l.graphForeColor);
    a.field(l.textColor);
    a.field(l.yAxisColor);
    for (auto& s : l.subsets) {
        a.field(s.color);
        a.enumeration(s.lineType, LineType::ThickSolid);
    }
    a.field(l.xDateTime);
    a.enumeration(l.xScale.type, AxisType::Log);
    a.enumeration(l.xScale.control, ScaleControl::ManualMinMax);
    a.dateTime(l.xScale.manualMin);
    a.dateTime(l.xScale.manualMax);
    a.enumeration(l.yScale.type, AxisType::Log);
    a.enumeration(l.yScale.control, ScaleControl::ManualMinMax);
    a.level(l.yScale.manualMin);
    a.level(l.yScale.manualMax);
    a.enumeration(l.zoomMode, ZoomMode::HorizontalAndVertical);
    a.field(l.scrollingHorzZoom);
    a.field(l.scrollingVertZoom);
    a.field(l.showGraphAnnotations);
    a.field(l.showVertLineAnnotations);
    a.field(l.annotationsInFront);
    a.bounded(l.graphAnnotationTextSize, 1, kMaxTextSize);
    a.bounded(l.lineAnnotationTextSize, 1, kMaxTextSize);
    a.field(l.allowDataHotSpots);
    a.field(l.allowGraphHotSpots);
    a.field(l.allowGraphAnnotHotSpots);
    a.field(l.allowVertLineAnnotHotSpots);
    a.field(l.allowCustomization);
    a.field(l.allowExporting);
}

template <class Source>
bool loadSeries(Reader<Source>& r, GraphSeries& s)
{
    r.finite(s.noDataValue);
    const auto n = r.template raw<std::uint32_t>();
    if (!r.ok() || n > std::uint32_t(kMaxChartPoints) || n > r.left() / (sizeof(double) + sizeof(float)))
        return false;
    r.array(s.x, n, allInDateTimeRange);
    r.array(s.y, n, allFinite);
    return r.ok();
}

template <class Source>
bool loadAnnotations(Reader<Source>& r, std::map<int, GraphAnnotation>& table)
{
    const auto count = r.template raw<std::uint32_t>();
    if (!r.ok() || count > r.left() / kMinAnnotationBytes)
        return false;
    int previous = -1;
    for (std::uint32_t i = 0; i < count && r.ok(); ++i) {
        int slot = 0;
        r.field(slot);
        if (slot <= previous || slot > kMaxAnnotationSlot)
            return false;
        previous = slot;
        GraphAnnotation a;
        r.dateTime(a.x);
        r.finite(a.y);
        int symbol = 0;
        r.field(symbol);
        if (symbol != int(AnnotationSymbol::None) && symbol != int(AnnotationSymbol::Cross))
            return false;
        a.symbol = AnnotationSymbol(symbol);
        bool hasColor = false;
        std::uint32_t color = 0;
        r.field(hasColor);
        r.field(color);
        if (hasColor)
            a.color = color;
        else if (color != 0)
            return false; // one chart, one block
        r.field(a.text);
        table.emplace_hint(table.end(), slot, std::move(a));
    }
    return r.ok();
}

} // namespace

QByteArray storeChartState(const ChartModel& model)
{
    Writer w;
    // Growing a block of a million bytes field by field would copy it many times over.
    w.bytes.reserve(qsizetype(1024 + model.series.x.size() * 12 + model.annotations.size() * 64));
    w.bytes.append(kMagic, sizeof kMagic);
    w.raw(kVersion);
    lookFields(w, model.look);

    const GraphSeries& s = model.series;
    w.field(s.noDataValue);
    w.raw(std::uint32_t(s.x.size()));
    w.array(s.x);
    w.array(s.y);

    w.raw(std::uint32_t(model.annotations.size()));
    for (const auto& [slot, a] : model.annotations) {
        w.field(slot);
        w.field(a.x);
        w.field(a.y);
        w.field(int(a.symbol));
        w.field(a.color.has_value());
        w.field(a.color.value_or(0));
        w.field(a.text);
    }

    for (const VerticalLine& line : model.cursorLines) {
        w.field(line.x);
        w.field(line.label);
    }
    return w.bytes;
}

bool isChartStateHeader(QByteArrayView firstBytes)
{
    if (firstBytes.size() < kChartStateHeaderSize || std::memcmp(firstBytes.data(), kMagic, sizeof kMagic) != 0)
        return false;
    return qFromLittleEndian<std::uint16_t>(firstBytes.data() + sizeof kMagic) == kVersion;
}

namespace {

template <class Source>
std::optional<ChartModel> loadChartState(Source& source)
{
    char header[kChartStateHeaderSize];
    if (!source.take(header, sizeof header) || !isChartStateHeader(QByteArrayView(header, sizeof header)))
        return std::nullopt;
    Reader r(source);

    ChartModel model;
    lookFields(r, model.look);
    if (!r.ok() || !loadSeries(r, model.series) || !loadAnnotations(r, model.annotations))
        return std::nullopt;
    for (VerticalLine& line : model.cursorLines) {
        r.dateTime(line.x);
        r.field(line.label);
    }
    if (!r.ok() || r.left() != 0)
        return std::nullopt;
    return model;
}

} // namespace

std::optional<ChartModel> loadChartState(QByteArrayView block)
{
    MemorySource source(block);
    return loadChartState(source);
}

std::optional<ChartModel> loadChartState(QIODevice& device, qsizetype size)
{
    if (size < 0)
        return std::nullopt;
    DeviceSource source(device, std::size_t(size));
    return loadChartState(source);
}
