#include "IsoSeries.h"

#include "FileFilters.h"

#include "graphmodel/ChartPreparation.h"

#include "core/TextTable.h"

#include <QFile>

namespace {

// Room for the longest series in either form, with long data set names.
constexpr qint64 kMaxIsoFileBytes = qint64(kMaxChartPoints) * 256;

Weighting weightingOf(const IsoReading& reading)
{
    Weighting w;
    for (FrequencyWeighting f : {FrequencyWeighting::A, FrequencyWeighting::C})
        if (reading.weighting == frequencyWeightingText(f))
            w.frequency = f;
    for (TimeWeighting t : {TimeWeighting::Fast, TimeWeighting::Slow})
        if (reading.timeWeighting == timeWeightingText(t))
            w.time = t;
    return w;
}

} // namespace

std::vector<IsoReading> isoReadings(const GraphSeries& series, const QString& dataSet)
{
    std::vector<IsoReading> readings;
    readings.reserve(std::size_t(series.points()));
    for (int i = 0; i < series.points(); ++i) {
        if (!series.hasData(i) || series.x[std::size_t(i)] == 0.0)
            continue;
        const Weighting w = series.weightingAt(i);
        readings.push_back({series.x[std::size_t(i)], series.y[std::size_t(i)], frequencyWeightingText(w.frequency),
            timeWeightingText(w.time), dataSet});
    }
    return readings;
}

QByteArray isoExportBytes(const GraphSeries& series, const QString& dataSet, IsoForm form, const QTimeZone& zone)
{
    const std::vector<IsoReading> readings = isoReadings(series, dataSet);
    return form == IsoForm::Csv ? isoCsvHeader() + isoCsvLines(readings, zone) : isoJsonLines(readings, zone);
}

void prepareIsoChart(ChartModel& chart, const std::optional<ChartLook>& templateLook, std::span<const IsoReading> readings)
{
    const int n = int(readings.size());
    PrepareChart(chart, templateLook, kLevelAxisTop, kLevelAxisBottom, n ? readings.back().time : 0.0, n ? readings.front().time : 0.0, n);
    chart.look.yAxisLabel = QStringLiteral("dB");
    GraphSeries& series = chart.series;
    for (int i = 0; i < n; ++i) {
        series.x[std::size_t(i)] = readings[std::size_t(i)].time;
        series.y[std::size_t(i)] = readings[std::size_t(i)].level;
        series.setWeightingFrom(i, weightingOf(readings[std::size_t(i)]));
    }
}

IsoFileRead readIsoFile(QIODevice& file, const QString& path, const QTimeZone& zone)
{
    const QByteArray bytes = file.read(kMaxIsoFileBytes + 1);
    if (bytes.size() > kMaxIsoFileBytes)
        return {{}, GetText(u"Files.IsoTooMany").arg(path).arg(bytes.left(kMaxIsoFileBytes).count('\n') + 1).arg(kMaxChartPoints)};
    IsoTableRead read = readIsoTable(bytes, zone, kMaxChartPoints);
    if (read.stop != IsoStop::None)
        return {{}, isoTableStopText(read, path, kMaxChartPoints)};
    if (read.readings.empty())
        return {{}, path + ": " + GetText(u"IDS_83")};
    return {std::move(read.readings), {}};
}

bool isStandardCsvFile(const QString& path)
{
    QFile file(path);
    return fileExtension(path) == u".csv" && file.open(QIODevice::ReadOnly) && isoForm(file.read(256)) == IsoForm::Csv;
}
