#include "ReportContent.h"

#include "files/CollectionFile.h"
#include "core/FileWriting.h"
#include "graphmodel/GraphFile.h"
#include "files/IsoSeries.h"
#include "graphmodel/Annotations.h"
#include "graphmodel/GraphTexts.h"
#include "logger/DataSetView.h"
#include "logger/DataSets.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTimeZone>

#include <algorithm>
#include <cmath>
#include <map>

namespace {

// Gives 64 lower-case hex digits for the file's raw bytes. A file that can't be opened gives an
// empty string, and reportFacts then leaves the hash line out.
QString fileHash(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    return QString::fromLatin1(hash.result().toHex());
}

// The first and last point that hold data; empty when none does.
std::optional<std::pair<int, int>> dataExtent(const GraphSeries& series)
{
    // -1 marks that no point with data has been met yet. With data at points 2, 3 and 7 of ten,
    // the result is {2, 7}.
    int first = -1;
    int last = -1;
    for (int i = 0; i < series.points(); ++i) {
        if (!series.hasData(i))
            continue;
        if (first < 0)
            first = i;
        last = i;
    }
    if (first < 0)
        return std::nullopt;
    return std::pair{first, last};
}

QString levelText(const std::optional<LevelPoint>& point, const SystemFormats& f)
{
    return point ? formatLevel(point->level, f) + QStringLiteral(" dB") : QString();
}

QString levelTimeText(const std::optional<LevelPoint>& point, const SystemFormats& f)
{
    return point ? formatDateTime(point->time, f) : QString();
}

QString averageText(const std::optional<double>& average, const SystemFormats& f)
{
    return average ? formatLevel(*average, f) + QStringLiteral(" dB") : QString();
}

QString cursorText(const GraphSeries& s, int cursor, const SystemFormats& f)
{
    // A cursor beyond the series is pulled to its nearest end, so the indexing below stays inside
    // the arrays. The series needs at least one point, or the upper bound would be -1.
    const int i = std::clamp(cursor, 0, s.points() - 1);
    if (!s.hasData(i))
        return {};
    return formatLevel(s.y[std::size_t(i)], f) + QStringLiteral(" dB @ ") + formatDateTime(s.x[std::size_t(i)], f);
}

QString withTime(const QString& level, const QString& time)
{
    return time.isEmpty() ? level : level + QStringLiteral(" @ ") + time;
}

} // namespace

SystemFormats reportFormats(Language language)
{
    // A two-digit year is widened afterwards: dd.MM.yy becomes dd.MM.yyyy. A format that already
    // has yyyy is left alone, because replacing each yy in it would give eight letters.
    SystemFormats f = SystemFormats::fromLocale(language == Language::English
            ? QLocale(QLocale::English, QLocale::UnitedKingdom)
            : QLocale(QLocale::German, QLocale::Germany));
    // A record keeps the century.
    if (!f.shortDateFormat.contains(QStringLiteral("yyyy")))
        f.shortDateFormat.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
    return f;
}

QString sha256Hex(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

std::optional<PointRange> initialCursors(const GraphSeries& series)
{
    // Two cursors need two points to stand on. With fewer the result is empty, and reportFacts
    // then writes no cursor rows.
    if (series.points() < 2)
        return std::nullopt;
    const SliderThumbs thumbs = initialThumbs(series.points());
    return PointRange{thumbs.first, thumbs.second};
}

void placeReportCursors(ReportSource& source, const SystemFormats& formats)
{
    source.cursors = initialCursors(source.chart.series);
    if (source.cursors)
        placeCursorLines(source.chart, source.cursors->first, source.cursors->last, formats);
}

ReportRead reportSourceFromGraphFile(const QString& path, const SystemFormats& formats)
{
    GraphFileRead read = readGraphFile(path);
    if (!read.chart)
        return {std::nullopt, read.error};
    ReportSource source;
    source.chart = std::move(*read.chart);
    source.sourceName = QFileInfo(path).absoluteFilePath();
    // The file is opened again here, so the hash covers its raw bytes and not the parsed chart. If
    // that fails, the report is still made, without a hash.
    source.sha256 = fileHash(path);
    placeReportCursors(source, formats);
    return {std::move(source), QString()};
}

ReportRead reportSourceFromStandardFile(const QString& path, const std::optional<ChartLook>& templateLook,
    const QTimeZone& zone, const SystemFormats& formats)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {std::nullopt, cannotOpenText(path, file.errorString())};
    const IsoFileRead read = readIsoFile(file, path, zone);
    if (read.readings.empty())
        return {std::nullopt, read.error};
    ReportSource source;
    prepareIsoChart(source.chart, templateLook, read.readings);
    source.sourceName = QFileInfo(path).absoluteFilePath();
    source.sha256 = fileHash(path);
    placeReportCursors(source, formats);
    return {std::move(source), QString()};
}

ReportRead reportSourceFromCollection(const QString& path, int dataSet, const std::optional<ChartLook>& templateLook,
    DateTime now, const SystemFormats& formats)
{
    const CollectionRead read = readCollectionFile(path);
    if (!read.image)
        return {std::nullopt, read.error};
    const std::optional<int> pointer = memoryPointerLow16(*read.image);
    const Decoding decoding = pointer ? DecodeDataSets(*read.image, *pointer, now) : Decoding{};
    if (decoding.result != DownloadResult::Ok && decoding.result != DownloadResult::NoData)
        return {std::nullopt, GetText(u"Files.CollectionDamaged")};
    const DataSetStore& store = decoding.store;
    const int sets = int(store.sets.size());
    if (dataSet < 1 || dataSet > sets)
        return {std::nullopt, GetText(u"Report.NoSuchDataSet").arg(dataSet).arg(sets)};
    ReportSource source;
    prepareDataSetChart(source.chart, templateLook, now, 0);
    putDataSetIntoChart(source.chart, store, dataSet - 1);
    source.sourceName = QFileInfo(path).absoluteFilePath();
    source.sha256 = sha256Hex(*read.image);
    source.dataSet = dataSet;
    source.dataSets = sets;
    placeReportCursors(source, formats);
    return {std::move(source), QString()};
}

std::optional<float> levelAt(const GraphSeries& series, DateTime x)
{
    std::optional<float> level;
    double nearest = 0.0;
    for (int i = 0; i < series.points(); ++i) {
        if (!series.hasData(i))
            continue;
        const double distance = std::abs(series.x[std::size_t(i)] - x);
        // The first point with data is taken whatever its distance. After that only a strictly
        // smaller distance wins: with readings at 10.0 and 10.5 and x at 10.25, the one at 10.0
        // stays.
        if (!level || distance < nearest) {
            level = series.y[std::size_t(i)];
            nearest = distance;
        }
    }
    return level;
}

std::vector<LevelClass> levelHistogram(const GraphSeries& series)
{
    std::map<int, int> counts;
    for (int i = 0; i < series.points(); ++i) {
        const float y = series.y[std::size_t(i)];
        // Rounding down, not towards zero, keeps the classes equally wide below 0 dB: -0.5 falls
        // into class -1, where a plain cast would give class 0. Values that aren't finite are
        // dropped, as they have no integer to convert to.
        if (series.hasData(i) && std::isfinite(y))
            ++counts[int(std::floor(double(y)))];
    }
    std::vector<LevelClass> classes;
    if (counts.empty())
        return classes;
    // The map is sorted, so its ends are the lowest and highest class. Levels 61.2, 61.9 and 64.0
    // give 2 readings in 61, none in 62 and 63, and 1 in 64.
    const int low = counts.begin()->first;
    const int high = counts.rbegin()->first;
    for (int c = low; c <= high; ++c) {
        const auto it = counts.find(c);
        classes.push_back({c, it == counts.end() ? 0 : it->second});
    }
    return classes;
}

std::vector<DaySpan> reportDays(const GraphSeries& series)
{
    const auto extent = dataExtent(series);
    if (!extent)
        return {};
    const DateTime first = series.x[std::size_t(extent->first)];
    const DateTime last = series.x[std::size_t(extent->second)];
    // The negated comparison also ends here when the difference is NaN. The range check must come
    // before the loop, whose length depends on both dates.
    if (!(last - first > 1.0) || !isInDateTimeRange(first) || !isInDateTimeRange(last))
        return {};
    std::vector<DaySpan> days;
    // Times count in days, so the whole part is midnight. A series from 100.75 to 102.25 lasts 1.5
    // days but touches three dates, and gives spans starting at 100, 101 and 102.
    for (double day = std::floor(first); day <= std::floor(last); day += 1.0)
        days.push_back({day, day + 1.0});
    return days;
}

ReportFacts reportFacts(const ReportSource& source, const QString& programVersion, const QDateTime& created,
    const SystemFormats& f)
{
    const GraphSeries& s = source.chart.series;
    const std::optional<float> limit = source.chart.limitLevel;
    ReportFacts facts;
    facts.title = GetText(u"Report.Title");
    facts.created = formatDateTime(toDateTime(created), f);

    const std::optional<AcousticFigures> whole = acousticFigures(s, 0, s.points() - 1, limit);
    std::optional<AcousticFigures> between;
    if (source.cursors)
        between = acousticFigures(s, source.cursors->first, source.cursors->last, limit);

    if (const auto extent = dataExtent(s)) {
        facts.measurement.push_back({GetText(u"Report.Start"), formatDateTime(s.x[std::size_t(extent->first)], f)});
        facts.measurement.push_back({GetText(u"Report.End"), formatDateTime(s.x[std::size_t(extent->second)], f)});
    }
    if (const std::optional<double> interval = nominalSpacing(s))
        facts.measurement.push_back({GetText(u"Report.Interval"), formatSpacing(*interval, f) + QStringLiteral(" s")});
    facts.measurement.push_back({GetText(u"Report.Readings"), QString::number(whole ? whole->readings : 0)});
    if (whole && whole->spanSeconds)
        facts.measurement.push_back({GetText(u"TfrmGraph.lblSpan"), formatDuration(*whole->spanSeconds, f)});
    if (const QString weighting = weightingSummary(s, f); !weighting.isEmpty())
        facts.measurement.push_back({GetText(u"Report.Weighting"), weighting});

    facts.origin.push_back({GetText(u"Report.Source"), source.sourceName});
    if (!source.sha256.isEmpty())
        facts.origin.push_back({QStringLiteral("SHA-256"), source.sha256});
    if (source.dataSet && source.dataSets)
        facts.origin.push_back({GetText(u"Report.DataSet"), GetText(u"Report.DataSetOf").arg(*source.dataSet).arg(*source.dataSets)});
    facts.origin.push_back({GetText(u"Report.Program"), QStringLiteral("kslm_2 ") + programVersion});

    if (const std::optional<GraphSummary> summary = summarizeGraph(s)) {
        const LevelStatistics& all = summary->levels;
        facts.summary.push_back({GetText(u"TfrmGraph.lblStartTime"), formatDateTime(summary->startTime, f)});
        facts.summary.push_back({GetText(u"TfrmGraph.lblSamplingRate"),
            formatSpacing(summary->samplingRate, f) + u' ' + GetText(u"TfrmGraph.lblSamplingRateUnit")});
        facts.summary.push_back({GetText(u"TfrmGraph.lblDataNo"), QString::number(summary->points)});
        facts.summary.push_back({GetText(u"TfrmGraph.lblMax"), withTime(levelText(all.maximum, f), levelTimeText(all.maximum, f))});
        facts.summary.push_back({GetText(u"TfrmGraph.lblMin"), withTime(levelText(all.minimum, f), levelTimeText(all.minimum, f))});
        facts.summary.push_back({GetText(u"TfrmGraph.lblAvgAll"), averageText(all.average, f)});
        if (source.cursors) {
            const LevelStatistics ab = cursorStatistics(s, source.cursors->first, source.cursors->last);
            facts.summary.push_back({GetText(u"TfrmGraph.lblCursorA"), cursorText(s, source.cursors->first, f)});
            facts.summary.push_back({GetText(u"TfrmGraph.lblCursorB"), cursorText(s, source.cursors->last, f)});
            facts.summary.push_back({GetText(u"TfrmGraph.lblMaxAB"), withTime(levelText(ab.maximum, f), levelTimeText(ab.maximum, f))});
            facts.summary.push_back({GetText(u"TfrmGraph.lblMinAB"), withTime(levelText(ab.minimum, f), levelTimeText(ab.minimum, f))});
            facts.summary.push_back({GetText(u"TfrmGraph.lblAvgAB"), averageText(ab.average, f)});
        }
    }

    if (limit)
        facts.limit = GetText(u"TfrmGraph.chkLimit") + QStringLiteral(": ") + formatLevel(*limit, f) + QStringLiteral(" dB");
    for (AcousticFigure figure : kAcousticFigureOrder) {
        if (figure == AcousticFigure::TimeAboveLimit && !limit)
            continue;
        facts.figures.push_back({acousticFigureLabel(figure, commonWeighting(s)), acousticFigureText(whole, figure, f),
            acousticFigureText(between, figure, f)});
    }

    for (const DeleteListRow& row : deleteListRows(source.chart)) {
        const GraphAnnotation& a = source.chart.annotations.at(row.slot);
        const std::optional<float> level = levelAt(s, row.x);
        QString text = a.symbol == AnnotationSymbol::Cross && a.text.isEmpty() ? GetText(u"Report.Marker") : a.text;
        text.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(u'\r', u' ').replace(u'\n', u' ');
        facts.notes.push_back({formatDateTime(row.x, f), level ? formatLevel(*level, f) + QStringLiteral(" dB") : QString(), text});
    }

    facts.histogram = levelHistogram(s);
    const int readings = whole ? whole->readings : 0;
    for (const LevelClass& c : facts.histogram) {
        facts.classes.push_back({QStringLiteral("%1 – %2 dB").arg(c.low).arg(c.low + 1), QString::number(c.readings),
            formatLevel(100.0 * c.readings / std::max(readings, 1), f) + QStringLiteral(" %")});
    }

    facts.days = reportDays(s);
    for (std::size_t d = 0; d < facts.days.size(); ++d) {
        const QDate date = toQDateTime(facts.days[d].start).date();
        facts.dayTitles.push_back(GetText(u"Report.Day").arg(d + 1).arg(date.toString(f.shortDateFormat)));
    }
    // Some window captions carry blanks for the window's layout ("Maximum ").
    for (auto* lines : {&facts.measurement, &facts.origin, &facts.summary})
        for (auto& line : *lines)
            line.first = line.first.trimmed();
    for (ReportFigureRow& row : facts.figures)
        row.label = row.label.trimmed();
    return facts;
}

QString reportPageFooter(const ReportFacts& facts, int page, int pages)
{
    return GetText(u"Report.Created") + QStringLiteral(": ") + facts.created + QStringLiteral("    ")
        + GetText(u"Report.Page").arg(page).arg(pages);
}

bool stampPdfCreationDate(QByteArray& pdf, const QDateTime& created)
{
    static const QByteArray key = QByteArrayLiteral("/CreationDate (D:");
    const qsizetype start = pdf.indexOf(key);
    if (start < 0)
        return false;
    const qsizetype value = start + key.size();
    const qsizetype close = pdf.indexOf(')', value);
    if (close < 0)
        return false;
    const QByteArray stamp = created.toUTC().toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1();
    // The writer ends the stamp in "Z" or in an offset "+hh'mm'"; UTC can be written both ways.
    const qsizetype length = close - value;
    // The stamp has 14 digits, so 15 characters mean a closing Z and 21 mean an offset of 7. Any
    // other length is refused with the bytes untouched, since a replacement of another length
    // would shift the offsets in the PDF's cross-reference table.
    QByteArray replacement;
    if (length == stamp.size() + 1)
        replacement = stamp + 'Z';
    else if (length == stamp.size() + 7)
        replacement = stamp + "+00'00'";
    else
        return false;
    pdf.replace(value, length, replacement);
    return true;
}
