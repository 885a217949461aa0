#include "AcousticFigures.h"

#include "core/TextTable.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <numeric>

namespace {

constexpr std::uint16_t kNoReading = std::numeric_limits<std::uint16_t>::max();
constexpr std::size_t kMaxLevels = kNoReading; // ids 0 .. kNoReading - 1
// The index's count table holds at most this many counts (4 MB), whatever the series.
constexpr std::int64_t kMaxCounts = std::int64_t(1) << 20;
constexpr int kMinBlock = 256;

struct LevelCount {
    float level;
    std::int64_t count;
};

// The figures from the levels of a span, rising, each with how many readings have it (at
// least one level). Both ways of finding those levels end here, so the rules live once.
AcousticFigures figuresOf(const std::vector<LevelCount>& levels, std::optional<double> spacing,
    std::optional<float> limit)
{
    AcousticFigures f;
    std::vector<std::int64_t> upTo(levels.size()); // readings at this level or lower
    std::int64_t m = 0;
    for (std::size_t i = 0; i < levels.size(); ++i)
        upTo[i] = m += levels[i].count;
    f.readings = int(m);
    f.lmin = levels.front().level;
    f.lmax = levels.back().level;

    // Energies relative to the maximum, so no level overflows.
    double energy = 0.0;
    std::int64_t above = 0;
    for (const LevelCount& l : levels) {
        energy += double(l.count) * std::pow(10.0, (double(l.level) - f.lmax) / 10.0);
        // Compared as levels are held, so a reading shown as the limit is not above it.
        if (limit && l.level > *limit)
            above += l.count;
    }
    f.leq = f.lmax + 10.0 * std::log10(energy / double(m));

    const auto levelAtRank = [&](std::int64_t rank) {
        const auto it = std::upper_bound(upTo.begin(), upTo.end(), rank);
        return double(levels[std::size_t(it - upTo.begin())].level);
    };
    const struct {
        int n;
        double AcousticFigures::*field;
    } exceeded[] = {{5, &AcousticFigures::l5}, {10, &AcousticFigures::l10}, {50, &AcousticFigures::l50},
        {90, &AcousticFigures::l90}, {95, &AcousticFigures::l95}};
    for (const auto& e : exceeded) {
        // h = (M - 1)(100 - n) / 100, in hundredths so the ranks are exact.
        const std::int64_t h100 = (m - 1) * (100 - e.n);
        const std::int64_t lower = h100 / 100;
        const double fraction = double(h100 % 100) / 100.0;
        const double low = levelAtRank(lower);
        f.*e.field = fraction > 0.0 ? low + fraction * (levelAtRank(lower + 1) - low) : low;
    }

    if (spacing) {
        f.spanSeconds = double(m) * *spacing;
        if (*f.spanSeconds > 0.0)
            f.sel = f.leq + 10.0 * std::log10(*f.spanSeconds);
        if (limit)
            f.secondsAboveLimit = double(above) * *spacing;
    }
    return f;
}

// Rising levels, each with its count, of sorted readings.
std::vector<LevelCount> runLengths(const std::vector<float>& sorted)
{
    std::vector<LevelCount> levels;
    for (float v : sorted) {
        if (levels.empty() || levels.back().level != v)
            levels.push_back({v, 0});
        ++levels.back().count;
    }
    return levels;
}

// Gives every point's level an id into levels (its distinct levels, rising), kNoReading
// to a point without data. The levels are found by their bits in a hash table, as a sort of
// every reading would take many times longer. False with more than kMaxLevels levels.
bool numberLevels(const GraphSeries& series, std::vector<float>& levels, std::vector<std::uint16_t>& ids)
{
    const int n = series.points();
    int bits = 4;
    while ((std::size_t(1) << bits) < 2 * std::min(std::size_t(n), kMaxLevels))
        ++bits;
    const std::size_t mask = (std::size_t(1) << bits) - 1;
    std::vector<std::uint32_t> keys(mask + 1);
    std::vector<std::uint16_t> idAt(mask + 1, kNoReading);
    ids.assign(std::size_t(n), kNoReading);
    levels.clear();
    for (int i = 0; i < n; ++i) {
        if (!series.hasData(i))
            continue;
        const float level = series.y[std::size_t(i)];
        const auto key = std::bit_cast<std::uint32_t>(level == 0.0f ? 0.0f : level); // one zero, not two
        std::size_t at = std::uint32_t(key * 2654435761u) >> (32 - bits);
        while (idAt[at] != kNoReading && keys[at] != key)
            at = (at + 1) & mask;
        if (idAt[at] == kNoReading) {
            if (levels.size() == kMaxLevels)
                return false;
            keys[at] = key;
            idAt[at] = std::uint16_t(levels.size());
            levels.push_back(level);
        }
        ids[std::size_t(i)] = idAt[at];
    }
    // From the order of first appearance to rising levels.
    std::vector<std::uint16_t> order(levels.size());
    std::iota(order.begin(), order.end(), std::uint16_t(0));
    std::sort(order.begin(), order.end(), [&](std::uint16_t a, std::uint16_t b) { return levels[a] < levels[b]; });
    std::vector<std::uint16_t> rank(levels.size());
    std::vector<float> rising(levels.size());
    for (std::size_t r = 0; r < order.size(); ++r) {
        rank[order[r]] = std::uint16_t(r);
        rising[r] = levels[order[r]];
    }
    for (std::uint16_t& id : ids)
        if (id != kNoReading)
            id = rank[id];
    levels = std::move(rising);
    return true;
}

std::optional<AcousticFigures> spanFigures(const GraphSeries& series, int first, int last,
    std::optional<double> spacing, std::optional<float> limit)
{
    first = std::max(first, 0);
    last = std::min(last, series.points() - 1);
    std::vector<float> readings;
    for (int i = first; i <= last; ++i)
        if (series.hasData(i))
            readings.push_back(series.y[std::size_t(i)]);
    return readingFigures(std::move(readings), spacing, limit);
}

} // namespace

std::optional<double> nominalSpacing(const GraphSeries& series)
{
    std::vector<double> steps;
    int previous = -1;
    for (int i = 0; i < series.points(); ++i) {
        if (!series.hasData(i))
            continue;
        if (previous >= 0) {
            const double step = (series.x[std::size_t(i)] - series.x[std::size_t(previous)]) * kSecondsPerDay / (i - previous);
            if (step > 0.0 && std::isfinite(step))
                steps.push_back(step);
        }
        previous = i;
    }
    if (steps.empty())
        return std::nullopt;
    const auto middle = steps.begin() + std::ptrdiff_t((steps.size() - 1) / 2);
    std::nth_element(steps.begin(), middle, steps.end());
    // A date-time holds a time to about a microsecond, so one step alone is that far off.
    const double spacing = std::round(*middle * 1e6) / 1e6;
    return spacing > 0.0 ? std::optional(spacing) : std::nullopt;
}

std::optional<AcousticFigures> readingFigures(std::vector<float> readings, std::optional<double> spacing,
    std::optional<float> limit)
{
    if (readings.empty())
        return std::nullopt;
    std::sort(readings.begin(), readings.end());
    return figuresOf(runLengths(readings), spacing, limit);
}

std::optional<AcousticFigures> acousticFigures(const GraphSeries& series, int first, int last,
    std::optional<float> limit)
{
    return spanFigures(series, first, last, nominalSpacing(series), limit);
}

AcousticIndex::AcousticIndex(const GraphSeries& series)
    : m_points(series.points()), m_spacing(nominalSpacing(series))
{
    if (!numberLevels(series, m_levels, m_ids)) {
        // Levels of every shade (not readings of a meter): no table, the plain way.
        m_levels.clear();
        m_ids.clear();
        m_direct = true;
        m_series = series;
        return;
    }

    // Blocks as small as the count table allows, so a span's ends take few steps.
    const auto levels = std::int64_t(m_levels.size());
    m_block = int(std::max<std::int64_t>(kMinBlock, (std::int64_t(m_points) * levels + kMaxCounts - 1) / kMaxCounts));
    const int blocks = m_points / m_block;
    m_counts.assign(std::size_t(blocks + 1) * std::size_t(levels), 0);
    std::vector<std::int32_t> running(std::size_t(levels), 0);
    for (int b = 1; b <= blocks; ++b) {
        for (int i = (b - 1) * m_block; i < b * m_block; ++i)
            if (const std::uint16_t id = m_ids[std::size_t(i)]; id != kNoReading)
                ++running[id];
        std::copy(running.begin(), running.end(), m_counts.begin() + std::ptrdiff_t(b) * levels);
    }
}

std::optional<AcousticFigures> AcousticIndex::figures(int first, int last, std::optional<float> limit) const
{
    if (m_direct)
        return spanFigures(m_series, first, last, m_spacing, limit);
    first = std::max(first, 0);
    last = std::min(last, m_points - 1);
    if (first > last || m_levels.empty())
        return std::nullopt;

    const std::size_t levels = m_levels.size();
    std::vector<std::int64_t> counts(levels, 0);
    const auto scan = [&](int from, int to) {
        for (int i = from; i < to; ++i)
            if (const std::uint16_t id = m_ids[std::size_t(i)]; id != kNoReading)
                ++counts[id];
    };
    const int end = last + 1;
    const int firstBlock = (first + m_block - 1) / m_block; // the first boundary in the span
    const int lastBlock = end / m_block;                    // the last one
    if (firstBlock <= lastBlock) {
        const std::int32_t* upper = m_counts.data() + std::size_t(lastBlock) * levels;
        const std::int32_t* lower = m_counts.data() + std::size_t(firstBlock) * levels;
        for (std::size_t v = 0; v < levels; ++v)
            counts[v] = upper[v] - lower[v];
        scan(first, firstBlock * m_block);
        scan(lastBlock * m_block, end);
    } else {
        scan(first, end);
    }

    std::vector<LevelCount> present;
    for (std::size_t v = 0; v < levels; ++v)
        if (counts[v] > 0)
            present.push_back({m_levels[v], counts[v]});
    if (present.empty())
        return std::nullopt;
    return figuresOf(present, m_spacing, limit);
}

QString acousticFigureLabel(AcousticFigure figure, const Weighting& weighting)
{
    const QString frequency = frequencyWeightingText(weighting.frequency);
    if (!frequency.isEmpty()) {
        // Time weighting shapes the extremes and the levels exceeded, not the energy mean.
        const QString weighted = QStringLiteral("L") + frequency + timeWeightingText(weighting.time).left(1);
        switch (figure) {
        case AcousticFigure::Leq:
            return QStringLiteral("L") + frequency + QStringLiteral("eq");
        case AcousticFigure::Lmax:
            return weighted + QStringLiteral("max");
        case AcousticFigure::Lmin:
            return weighted + QStringLiteral("min");
        case AcousticFigure::L5:
            return weighted + QStringLiteral("5");
        case AcousticFigure::L10:
            return weighted + QStringLiteral("10");
        case AcousticFigure::L50:
            return weighted + QStringLiteral("50");
        case AcousticFigure::L90:
            return weighted + QStringLiteral("90");
        case AcousticFigure::L95:
            return weighted + QStringLiteral("95");
        case AcousticFigure::Sel:
        case AcousticFigure::Span:
        case AcousticFigure::TimeAboveLimit:
            break;
        }
    }
    switch (figure) {
    case AcousticFigure::Leq:
        return GetText(u"TfrmGraph.lblLeq");
    case AcousticFigure::Lmax:
        return GetText(u"TfrmGraph.lblLmax");
    case AcousticFigure::Lmin:
        return GetText(u"TfrmGraph.lblLmin");
    case AcousticFigure::L5:
        return GetText(u"TfrmGraph.lblL5");
    case AcousticFigure::L10:
        return GetText(u"TfrmGraph.lblL10");
    case AcousticFigure::L50:
        return GetText(u"TfrmGraph.lblL50");
    case AcousticFigure::L90:
        return GetText(u"TfrmGraph.lblL90");
    case AcousticFigure::L95:
        return GetText(u"TfrmGraph.lblL95");
    case AcousticFigure::Sel:
        return GetText(u"TfrmGraph.lblSEL");
    case AcousticFigure::Span:
        return GetText(u"TfrmGraph.lblSpan");
    case AcousticFigure::TimeAboveLimit:
        return GetText(u"TfrmGraph.lblTimeAboveLimit");
    }
    return {};
}

QString formatDuration(double seconds, const SystemFormats& formats)
{
    // Beyond that a series' times are nonsense; still shown, never overflowed.
    if (!(std::abs(seconds) < 1e12))
        return QString::number(seconds, 'g', 6);
    const auto tenths = std::llround(seconds * 10.0);
    return QString::asprintf("%lld:%02lld:%02lld", tenths / 36000, tenths / 600 % 60, tenths / 10 % 60)
        + formats.decimalSeparator + QString::number(tenths % 10);
}

QString acousticFigureText(const std::optional<AcousticFigures>& figures, AcousticFigure figure,
    const SystemFormats& formats)
{
    if (!figures)
        return {};
    const AcousticFigures& f = *figures;
    const auto optionalLevel = [&](const std::optional<double>& v) { return v ? formatLevel(*v, formats) : QString(); };
    const auto optionalTime = [&](const std::optional<double>& v) { return v ? formatDuration(*v, formats) : QString(); };
    switch (figure) {
    case AcousticFigure::Leq:
        return formatLevel(f.leq, formats);
    case AcousticFigure::Lmax:
        return formatLevel(f.lmax, formats);
    case AcousticFigure::Lmin:
        return formatLevel(f.lmin, formats);
    case AcousticFigure::L5:
        return formatLevel(f.l5, formats);
    case AcousticFigure::L10:
        return formatLevel(f.l10, formats);
    case AcousticFigure::L50:
        return formatLevel(f.l50, formats);
    case AcousticFigure::L90:
        return formatLevel(f.l90, formats);
    case AcousticFigure::L95:
        return formatLevel(f.l95, formats);
    case AcousticFigure::Sel:
        return optionalLevel(f.sel);
    case AcousticFigure::Span:
        return optionalTime(f.spanSeconds);
    case AcousticFigure::TimeAboveLimit:
        return optionalTime(f.secondsAboveLimit);
    }
    return {};
}

QString acousticFigureLines(const std::optional<AcousticFigures>& figures, const QString& labelSuffix,
    const SystemFormats& formats, const Weighting& weighting)
{
    QString text;
    for (AcousticFigure figure : kAcousticFigureOrder)
        text += acousticFigureLabel(figure, weighting) + labelSuffix + u':' + acousticFigureText(figures, figure, formats) + u'\n';
    return text;
}

QString acousticClipboardText(std::optional<float> limit, const std::optional<AcousticFigures>& series,
    const std::optional<AcousticFigures>& between, const SystemFormats& formats, const Weighting& weighting)
{
    return GetText(u"TfrmGraph.lblAcoustics") + u':' + GetText(u"TfrmGraph.lblAcousticsNote") + u'\n'
        + GetText(u"TfrmGraph.chkLimit") + u':' + (limit ? formatLevel(*limit, formats) : QString()) + u'\n'
        + acousticFigureLines(series, QString(), formats, weighting)
        + acousticFigureLines(between, u' ' + GetText(u"TfrmGraph.lblAcousticsAB"), formats, weighting);
}

QJsonValue jsonLevel(std::optional<double> level)
{
    // + 0.0: no "-0" for a level just below zero.
    return level && std::isfinite(*level) ? QJsonValue(std::round(*level * 10.0) / 10.0 + 0.0) : QJsonValue();
}

QJsonValue jsonSeconds(std::optional<double> seconds)
{
    return seconds && std::isfinite(*seconds) ? QJsonValue(std::round(*seconds * 1000.0) / 1000.0 + 0.0) : QJsonValue();
}

QJsonObject acousticFiguresJson(const AcousticFigures& f)
{
    return QJsonObject{
        {QStringLiteral("readings"), f.readings},
        {QStringLiteral("leq"), jsonLevel(f.leq)},
        {QStringLiteral("lmax"), jsonLevel(f.lmax)},
        {QStringLiteral("lmin"), jsonLevel(f.lmin)},
        {QStringLiteral("l5"), jsonLevel(f.l5)},
        {QStringLiteral("l10"), jsonLevel(f.l10)},
        {QStringLiteral("l50"), jsonLevel(f.l50)},
        {QStringLiteral("l90"), jsonLevel(f.l90)},
        {QStringLiteral("l95"), jsonLevel(f.l95)},
        {QStringLiteral("sel"), jsonLevel(f.sel)},
        {QStringLiteral("spanSeconds"), jsonSeconds(f.spanSeconds)},
        {QStringLiteral("secondsAboveLimit"), jsonSeconds(f.secondsAboveLimit)},
    };
}
