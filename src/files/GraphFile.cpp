#include "GraphFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QtEndian>

#include <algorithm>
#include <cstdint>
#include <cstring>

const QString kStreamReadError = QStringLiteral("Stream read error");
const QString kInvalidGraphError = QStringLiteral("Invalid stream format");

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

constexpr char kLimitMagic[4] = {'K', 'S', 'L', 'L'};
constexpr std::uint16_t kLimitVersion = 1;
constexpr qsizetype kLimitTrailerSize = sizeof kLimitMagic + 2 + 4;

QByteArray limitTrailer(float level)
{
    QByteArray trailer(kLimitTrailerSize, '\0');
    std::memcpy(trailer.data(), kLimitMagic, sizeof kLimitMagic);
    qToLittleEndian(kLimitVersion, trailer.data() + 4);
    qToLittleEndian(level, trailer.data() + 6);
    return trailer;
}

// The limit level of the trailer that follows the payload; reads no more than the trailer.
std::optional<float> readLimitTrailer(QIODevice& device)
{
    const QByteArray trailer = device.read(kLimitTrailerSize);
    if (trailer.size() != kLimitTrailerSize || std::memcmp(trailer.data(), kLimitMagic, sizeof kLimitMagic) != 0
        || qFromLittleEndian<std::uint16_t>(trailer.data() + 4) != kLimitVersion)
        return std::nullopt;
    const auto level = qFromLittleEndian<float>(trailer.data() + 6);
    if (!(level >= kLimitLevelRange[0] && level <= kLimitLevelRange[1]))
        return std::nullopt;
    return level;
}

} // namespace

QByteArray buildGraphFile(const ChartModel& model)
{
    const QByteArray block = storeChartState(model);
    QByteArray file(kLengthSize, '\0');
    qToLittleEndian(std::uint32_t(block.size()), file.data());
    file += block;
    if (model.limitLevel)
        file += limitTrailer(*model.limitLevel);
    return file;
}

bool isGraphFileName(const QString& path)
{
    return path.toLower().endsWith(QStringLiteral(".ghf"));
}

std::optional<QString> WriteGraphFile(const ChartModel& model, const QString& path)
{
    const auto cannotCreate = [&path](const QString& reason) {
        return QStringLiteral("Cannot create file \"%1\". %2").arg(path, reason);
    };
    const QByteArray bytes = buildGraphFile(model);
    // Nothing is written that the reader would refuse, such as a run of more points than
    // a graph file holds. The payload is checked without the limit trailer after it.
    const qsizetype payload = qFromLittleEndian<std::uint32_t>(bytes.constData());
    if (payload > kMaxChartStateSize || !loadChartState(QByteArrayView(bytes).sliced(kLengthSize, payload)))
        return cannotCreate(QStringLiteral("The chart does not fit a graph file."));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return cannotCreate(file.errorString());
    if (file.write(bytes) != bytes.size() || !file.commit())
        return cannotCreate(file.errorString());
    return std::nullopt;
}

GraphFileRead readGraphFile(const QString& path)
{
    const auto cannotOpen = [&path](const QString& reason) {
        return failure(QStringLiteral("Cannot open file \"%1\". %2").arg(path, reason));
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
    chart->limitLevel = readLimitTrailer(device);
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
