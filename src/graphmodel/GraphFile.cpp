#include "GraphFile.h"

#include "core/FileWriting.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <algorithm>
#include <cstdint>
#include <cstring>

const QString kStreamReadError = QStringLiteral("Stream read error");
const QString kInvalidGraphError = QStringLiteral("Invalid stream format");
const QString kChartTooLargeError = QStringLiteral("The chart does not fit a graph file.");

namespace {

constexpr qsizetype kLengthSize = 4;

QString withTrailingSeparator(const QString& folder)
{
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

GraphFileRead failure(const QString& error)
{
    return {std::nullopt, error};
}

constexpr qsizetype kTrailerMagicSize = 4;
constexpr char kLimitMagic[kTrailerMagicSize] = {'K', 'S', 'L', 'L'};
constexpr std::uint16_t kLimitVersion = 1;
constexpr qsizetype kLimitTrailerSize = kTrailerMagicSize + 2 + 4;
constexpr char kWeightingMagic[kTrailerMagicSize] = {'K', 'S', 'L', 'W'};
constexpr std::uint16_t kWeightingVersion = 1;
constexpr qsizetype kWeightingHeaderSize = kTrailerMagicSize + 2 + 4;
constexpr qsizetype kWeightingSpanSize = 4 + 1 + 1;

QByteArray limitTrailer(float level)
{
    QByteArray trailer(kLimitTrailerSize, '\0');
    std::memcpy(trailer.data(), kLimitMagic, sizeof kLimitMagic);
    qToLittleEndian(kLimitVersion, trailer.data() + 4);
    qToLittleEndian(level, trailer.data() + 6);
    return trailer;
}

QByteArray weightingTrailer(const std::vector<WeightingSpan>& spans)
{
    QByteArray trailer(kWeightingHeaderSize + qsizetype(spans.size()) * kWeightingSpanSize, '\0');
    char* at = trailer.data();
    std::memcpy(at, kWeightingMagic, sizeof kWeightingMagic);
    qToLittleEndian(kWeightingVersion, at + 4);
    qToLittleEndian(std::uint32_t(spans.size()), at + 6);
    at += kWeightingHeaderSize;
    for (const WeightingSpan& span : spans) {
        qToLittleEndian(std::uint32_t(span.first), at);
        at[4] = char(span.weighting.frequency);
        at[5] = char(span.weighting.time);
        at += kWeightingSpanSize;
    }
    return trailer;
}

// The limit level of a limit trailer; reads no more than the trailer.
std::optional<float> readLimitTrailer(QIODevice& device)
{
    const QByteArray trailer = device.read(kLimitTrailerSize);
    if (trailer.size() != kLimitTrailerSize || qFromLittleEndian<std::uint16_t>(trailer.data() + 4) != kLimitVersion)
        return std::nullopt;
    const auto level = qFromLittleEndian<float>(trailer.data() + 6);
    if (!(level >= kLimitLevelRange[0] && level <= kLimitLevelRange[1]))
        return std::nullopt;
    return level;
}

// The spans of a weighting trailer, each starting at one of the series' points, rising, no
// two alike in a row; empty when the trailer is anything else. Reads no more than the
// spans that many points can have.
std::vector<WeightingSpan> readWeightingTrailer(QIODevice& device, int points)
{
    const QByteArray header = device.read(kWeightingHeaderSize);
    if (header.size() != kWeightingHeaderSize || qFromLittleEndian<std::uint16_t>(header.data() + 4) != kWeightingVersion)
        return {};
    const auto count = qFromLittleEndian<std::uint32_t>(header.data() + 6);
    if (count > std::uint32_t(points))
        return {};
    const QByteArray bytes = device.read(qint64(count) * kWeightingSpanSize);
    if (bytes.size() != qsizetype(count) * kWeightingSpanSize)
        return {};
    std::vector<WeightingSpan> spans;
    spans.reserve(count);
    for (qsizetype i = 0; i < bytes.size(); i += kWeightingSpanSize) {
        const auto first = qFromLittleEndian<std::uint32_t>(bytes.constData() + i);
        const auto frequency = std::uint8_t(bytes[i + 4]);
        const auto time = std::uint8_t(bytes[i + 5]);
        if (first >= std::uint32_t(points) || (!spans.empty() && int(first) <= spans.back().first)
            || frequency > std::uint8_t(FrequencyWeighting::C) || time > std::uint8_t(TimeWeighting::Slow))
            return {};
        const WeightingSpan span{int(first), {FrequencyWeighting(frequency), TimeWeighting(time)}};
        if (spans.empty() ? span.weighting == Weighting{} : span.weighting == spans.back().weighting)
            return {};
        spans.push_back(span);
    }
    return spans;
}

// What follows the payload: each trailer at most once, in any order; anything else ends
// the reading there.
void readTrailers(QIODevice& device, ChartModel& chart)
{
    bool limitRead = false;
    bool weightingRead = false;
    for (;;) {
        const QByteArray magic = device.peek(kTrailerMagicSize);
        if (magic.size() != kTrailerMagicSize)
            return;
        if (!limitRead && std::memcmp(magic.data(), kLimitMagic, kTrailerMagicSize) == 0) {
            chart.limitLevel = readLimitTrailer(device);
            limitRead = true;
        } else if (!weightingRead && std::memcmp(magic.data(), kWeightingMagic, kTrailerMagicSize) == 0) {
            chart.series.weightings = readWeightingTrailer(device, chart.series.points());
            weightingRead = true;
        } else {
            return;
        }
    }
}

} // namespace

QByteArray buildGraphFile(const ChartModel& model)
{
    const QByteArray block = storeChartState(model);
    QByteArray file(kLengthSize, '\0');
    qToLittleEndian(std::uint32_t(block.size()), file.data());
    file += block;
    // The limit first: a reader that knows the limit alone finds it right after the payload.
    if (model.limitLevel)
        file += limitTrailer(*model.limitLevel);
    // The unknown weighting of the points before the first span is no span of the file.
    std::vector<WeightingSpan> spans = weightingChanges(model.series);
    if (!spans.empty() && spans.front().weighting == Weighting{})
        spans.erase(spans.begin());
    if (!spans.empty())
        file += weightingTrailer(spans);
    return file;
}

bool isGraphFileName(const QString& path)
{
    return path.toLower().endsWith(QStringLiteral(".ghf"));
}

std::optional<QByteArray> graphFileBytes(const ChartModel& model)
{
    QByteArray bytes = buildGraphFile(model);
    // The payload is checked without the trailers after it.
    const qsizetype payload = qFromLittleEndian<std::uint32_t>(bytes.constData());
    if (payload > kMaxChartStateSize || !loadChartState(QByteArrayView(bytes).sliced(kLengthSize, payload)))
        return std::nullopt;
    return bytes;
}

std::optional<QString> WriteGraphFile(const ChartModel& model, const QString& path)
{
    const std::optional<QByteArray> bytes = graphFileBytes(model);
    if (!bytes)
        return cannotCreateText(path, kChartTooLargeError);
    return writeWholeFile(path, *bytes);
}

GraphFileRead readGraphFile(const QString& path)
{
    const auto cannotOpen = [&path](const QString& reason) {
        return failure(cannotOpenText(path, reason));
    };
    // A FIFO would block the open until someone writes to it, a device never ends.
    const QFileInfo info(path);
    if (info.exists() && !info.isFile())
        return cannotOpen(QStringLiteral("Not a regular file"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return cannotOpen(file.errorString());
    return readGraphFile(file);
}

GraphFileRead readGraphFile(QIODevice& device)
{
    char length[kLengthSize];
    if (device.read(length, kLengthSize) != kLengthSize)
        return failure(kStreamReadError);
    const auto n = qFromLittleEndian<std::uint32_t>(length);
    // Everything about the payload is checked before any of it is read or reserved: its
    // length against what is there (a file in /proc reads more than its size of 0) and
    // against the largest chart, then its first bytes.
    if (!device.isSequential() && qint64(n) > std::max<qint64>(0, device.size() - device.pos()))
        return failure(kStreamReadError);
    if (n > std::uint32_t(kMaxChartStateSize))
        return failure(kInvalidGraphError);
    const qsizetype headerSize = std::min<qsizetype>(kChartStateHeaderSize, qsizetype(n));
    const QByteArray header = device.peek(headerSize);
    if (header.size() < headerSize)
        return failure(kStreamReadError);
    if (!isChartStateHeader(header))
        return failure(kInvalidGraphError);
    // The series goes straight from the device into the model's vectors.
    const qint64 start = device.pos();
    std::optional<ChartModel> chart = loadChartState(device, qsizetype(n));
    if (!chart)
        return failure(device.pos() - start < qint64(n) && device.atEnd() ? kStreamReadError : kInvalidGraphError);
    readTrailers(device, *chart);
    return {std::move(chart), {}};
}

QString graphTemplatePath(const QString& templateFolder)
{
    return withTrailingSeparator(templateFolder) + QStringLiteral("graph.ghf");
}

std::optional<ChartLook> LoadGraphTemplate(const QString& templateFolder)
{
    GraphFileRead read = readGraphFile(graphTemplatePath(templateFolder));
    if (!read.chart)
        return std::nullopt;
    return std::move(read.chart->look);
}

std::optional<QString> SaveGraphTemplate(const ChartModel& model, const QString& templateFolder)
{
    const QString folder = withTrailingSeparator(templateFolder);
    if (!QDir().mkpath(folder))
        return QStringLiteral("Cannot create ") + QDir::toNativeSeparators(folder) + QStringLiteral(" directory.");
    return WriteGraphFile(model, graphTemplatePath(folder));
}
