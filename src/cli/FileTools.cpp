// The subcommands on files: the data sets of a collection, conversions and figures.
#include "AssessOutput.h"
#include "CliFormat.h"
#include "CommandRun.h"
#include "Commands.h"
#include "Completions.h"
#include "ExitCodes.h"
#include "SeriesFiles.h"
#include "Streams.h"
#include "Subcommands.h"

#include "files/StandardInput.h"

#include "graphmodel/AcousticFigures.h"
#include "graphmodel/GraphFile.h"
#include "graphmodel/GraphStatistics.h"
#include "logger/DataSetView.h"

#include "core/TextTable.h"

#include <QDate>
#include <QJsonArray>
#include <QTextStream>

#include <cmath>

namespace {

DateTime now()
{
    return toDateTime(QDateTime::currentDateTime());
}

// The one positional argument, the input file.
std::optional<QString> inputFile(const QCommandLineParser& args)
{
    // Two files are refused like none: the caller gets nullopt in both cases and prints one
    // message for both.
    const QStringList files = args.positionalArguments();
    return files.size() == 1 ? std::optional(files[0]) : std::nullopt;
}

// Tells three cases apart: no --set gives nullopt with *bad false, a number gives that number, and
// text that is no number sets *bad. Callers must look at *bad first, because the returned value is
// then meaningless. The range is not checked here: 0 or -1 passes and is refused by readSeries,
// which knows how many sets there are.
std::optional<int> setNumber(const QCommandLineParser& args, bool* bad)
{
    *bad = false;
    if (!args.isSet("set"))
        return std::nullopt;
    bool ok = false;
    const int n = args.value("set").trimmed().toInt(&ok);
    *bad = !ok;
    return n;
}

// What the stats and export commands read, or the exit status of a failure.
struct Input {
    std::optional<ChartModel> chart;
    int exit = kExitOk;
    bool tooLong = false; // more table rows than asked for; the caller tells it
};

Input readInput(const QString& command, const QCommandLineParser& args, int maxTableRows = kNoRowLimit)
{
    const std::optional<QString> file = inputFile(args);
    if (!file)
        return {std::nullopt, usage(command, "one FILE is needed")};
    bool bad = false;
    const std::optional<int> set = setNumber(args, &bad);
    if (bad)
        return {std::nullopt, usage(command, "--set needs a data set number from 1 on")};
    StandardInputFile standardInput;
    QString path = *file;
    if (path == kStandardStream) {
        if (const std::optional<QString> error = standardInput.read(kMaxStandardInput, inputExtension)) {
            err() << "kslm " << command << ": " << *error << Qt::endl;
            return {std::nullopt, kExitFileUnreadable};
        }
        path = standardInput.path();
    }
    SeriesRead read = readSeries(path, set, now(), SystemFormats::fromLocale(QLocale::system()), maxTableRows);
    if (path != *file)
        read.error.replace(path, *file);
    if (!read.chart) {
        if (read.usage)
            return {std::nullopt, usage(command, read.error)};
        if (read.tooLong)
            return {std::nullopt, kExitFileNotWritten, true};
        err() << "kslm " << command << ": " << read.error << Qt::endl;
        return {std::nullopt, kExitFileUnreadable};
    }
    if (!read.note.isEmpty())
        err() << "kslm " << command << ": " << read.note << Qt::endl;
    return {std::move(read.chart), kExitOk};
}

QString label(const char16_t* key)
{
    return GetText(key).trimmed() + u':';
}

} // namespace

int runSets(const QCommandLineParser& args)
{
    const std::optional<QString> file = inputFile(args);
    if (!file)
        return usage("sets", "one FILE.rec is needed");
    const SetsRead read = readDataSets(*file, now());
    if (!read.store) {
        err() << "kslm sets: " << read.error << Qt::endl;
        return kExitFileUnreadable;
    }
    const DataSetStore& store = *read.store;
    const SystemFormats formats = SystemFormats::fromLocale(QLocale::system());
    for (int p = 0; p < int(store.sets.size()); ++p) {
        const DataSet& set = store.sets[std::size_t(p)];
        const DataSetRow row = dataSetRow(store, p, formats);
        const DataSetSummary summary = dataSetSummary(store, p, formats);
        const std::size_t max = std::size_t(set.firstValue + set.maxIndex);
        const std::size_t min = std::size_t(set.firstValue + set.minIndex);
        const bool values = set.count > 0;
        if (args.isSet("json")) {
            QJsonObject object{{"set", p + 1}, {"startInvented", set.startInvented}, {"interval", set.interval},
                {"values", set.count}, {"weighting", set.weightingA() ? "A" : "C"},
                {"max", jsonLevel(values ? std::optional<double>(store.values[max]) : std::nullopt)},
                {"min", jsonLevel(values ? std::optional<double>(store.values[min]) : std::nullopt)},
                {"average", jsonLevel(set.average)}};
            insertTime(object, "start", set.start);
            insertTime(object, "maxTime", values ? std::optional(store.times[max]) : std::nullopt);
            insertTime(object, "minTime", values ? std::optional(store.times[min]) : std::nullopt);
            out() << jsonLine("kslm.set", object) << Qt::endl;
            continue;
        }
        QStringList cells(row.cells.begin(), row.cells.end());
        if (args.isSet("iso")) {
            cells.replace(1, isoDateTime(set.start) + (set.startInvented ? kInventedStartMark.toString() : QString()));
            cells.removeAt(2);
        }
        cells << summary.max << summary.min << summary.average;
        out() << cells.join(u'\t') << Qt::endl;
    }
    return kExitOk;
}

int runExport(const QCommandLineParser& args)
{
    const QString output = args.value("output");
    if (output.isEmpty())
        return usage("export", "-o OUT is needed");
    const bool standard = args.isSet("iso");
    const bool toOutput = output == kStandardStream;
    if (args.isSet("format") && !toOutput)
        return usage("export", "--format is for -o -: a file's kind is its extension");
    // What standard output gets is told, as a file's extension tells it.
    const FileBranch branch = seriesBranch(
        toOutput ? u'.' + (args.isSet("format") ? args.value("format") : QStringLiteral("txt")) : output, standard);
    if (branch == FileBranch::None)
        return usage("export", toOutput ? "--format takes ghf, txt, csv or jsonl"
                                        : output + ": the file's extension must be .ghf, .txt, .csv or .jsonl");
    // A graph file holds no more points than a chart: a longer table is refused at the row
    // after them, as the graph file would be.
    const Input input = readInput("export", args, branch == FileBranch::GraphFile ? kMaxChartPoints : kNoRowLimit);
    if (input.tooLong) {
        err() << "kslm export: " << (toOutput ? kChartTooLargeError : cannotCreateText(output, kChartTooLargeError))
              << Qt::endl;
        return input.exit;
    }
    if (!input.chart)
        return input.exit;
    // A data set of a collection is named by its number; other series have one data set.
    const QString dataSet = args.isSet("set") ? args.value("set").trimmed() : QString();
    const SystemFormats formats = SystemFormats::fromLocale(QLocale::system());
    if (const std::optional<QString> error = toOutput
            ? writeSeriesTo(outputBytes(), *input.chart, branch, formats, dataSet)
            : writeSeries(*input.chart, output, formats, standard, dataSet)) {
        err() << "kslm export: " << *error << Qt::endl;
        return kExitFileNotWritten;
    }
    return kExitOk;
}

int runStats(const QCommandLineParser& args)
{
    const SystemFormats formats = SystemFormats::fromLocale(QLocale::system());
    const int year = QDate::currentDate().year();
    std::optional<DateTime> from, to;
    if (args.isSet("from") && !(from = parseTimeArgument(args.value("from"), formats, year)))
        return usage("stats", "--from needs a date and time");
    if (args.isSet("to") && !(to = parseTimeArgument(args.value("to"), formats, year)))
        return usage("stats", "--to needs a date and time");
    const Input input = readInput("stats", args);
    if (!input.chart)
        return input.exit;
    const ChartModel& chart = *input.chart;

    // The readings from --from to --to, both included.
    GraphSeries series;
    series.noDataValue = chart.series.noDataValue;
    std::vector<float> readings;
    for (int i = 0; i < chart.series.points(); ++i) {
        const DateTime x = chart.series.x[std::size_t(i)];
        if ((from && x < *from) || (to && x > *to))
            continue;
        series.setWeightingFrom(series.points(), chart.series.weightingAt(i));
        series.x.push_back(x);
        series.y.push_back(chart.series.y[std::size_t(i)]);
        if (chart.series.hasData(i))
            readings.push_back(chart.series.y[std::size_t(i)]);
    }
    if ((from || to) && readings.empty()) {
        err() << "kslm stats: " << args.positionalArguments().value(0) << " holds no readings from "
              << (from ? isoDateTime(*from) : QStringLiteral("its start")) << " to "
              << (to ? isoDateTime(*to) : QStringLiteral("its end")) << Qt::endl;
        return kExitNoReadings;
    }
    const Weighting common = commonWeighting(series);
    // Each reading stands for the whole series' spacing, as between the window's cursors, and
    // that is the rate shown.
    const std::optional<double> spacing = nominalSpacing(chart.series);
    std::optional<GraphSummary> summary = summarizeGraph(series);
    if (summary)
        summary->samplingRate = spacing.value_or(0.0);
    const std::optional<AcousticFigures> figures = readingFigures(std::move(readings), spacing, chart.limitLevel);
    const LevelStatistics levels = summary ? summary->levels : LevelStatistics{};

    if (args.isSet("json")) {
        QJsonObject object = figures ? acousticFiguresJson(*figures) : QJsonObject{{"readings", 0}};
        object.insert("file", args.positionalArguments().value(0));
        insertTime(object, "start", summary && summary->points > 0 ? std::optional(summary->startTime) : std::nullopt);
        object.insert("samplingRate", jsonSeconds(summary ? std::optional(summary->samplingRate) : std::nullopt));
        object.insert("points", series.points());
        object.insert("max", jsonLevel(levels.maximum ? std::optional<double>(levels.maximum->level) : std::nullopt));
        insertTime(object, "maxTime", levels.maximum ? std::optional(levels.maximum->time) : std::nullopt);
        object.insert("min", jsonLevel(levels.minimum ? std::optional<double>(levels.minimum->level) : std::nullopt));
        insertTime(object, "minTime", levels.minimum ? std::optional(levels.minimum->time) : std::nullopt);
        object.insert("average", jsonLevel(levels.average));
        const auto orNull = [](const QString& text) { return text.isEmpty() ? QJsonValue() : QJsonValue(text); };
        object.insert("frequencyWeighting", orNull(frequencyWeightingText(common.frequency)));
        object.insert("timeWeighting", orNull(timeWeightingText(common.time)));
        QJsonArray changes;
        for (const WeightingSpan& span : weightingChanges(series)) {
            QJsonObject change{{"from", span.first},
                {"frequencyWeighting", orNull(frequencyWeightingText(span.weighting.frequency))},
                {"timeWeighting", orNull(timeWeightingText(span.weighting.time))}};
            insertTime(change, "time", series.x[std::size_t(span.first)]);
            changes.append(change);
        }
        object.insert("weightings", changes);
        out() << jsonLine("kslm.stats", object) << Qt::endl;
        return kExitOk;
    }
    const TimeStyle style{formats, args.isSet("iso")};
    const auto point = [&](const std::optional<LevelPoint>& p) {
        return p ? formatLevel(p->level, formats) + u' ' + formatTime(p->time, style) : QString();
    };
    out() << label(u"TfrmGraph.lblStartTime") << (summary ? formatTime(summary->startTime, style) : QString()) << '\n'
          << label(u"TfrmGraph.lblSamplingRate")
          << (summary ? formatRate(summary->samplingRate, formats) + u' ' + GetText(u"TfrmGraph.lblSamplingRateUnit") : QString()) << '\n'
          << label(u"TfrmGraph.lblDataNo") << series.points() << '\n'
          << label(u"TfrmGraph.lblWeighting") << weightingSummary(series, formats) << '\n'
          << label(u"TfrmGraph.lblMax") << point(levels.maximum) << '\n'
          << label(u"TfrmGraph.lblMin") << point(levels.minimum) << '\n'
          << label(u"TfrmGraph.lblAvgAll") << (levels.average ? formatLevel(*levels.average, formats) : QString())
          << '\n'
          << acousticFigureLines(figures, QString(), formats, common) << Qt::flush;
    return kExitOk;
}

namespace {

// The assessment's settings from the options; empty after a usage message.
std::optional<AssessmentSettings> assessmentSettings(const QCommandLineParser& args, const SystemFormats& formats)
{
    AssessmentSettings settings;
    if (args.isSet("periods")) {
        const std::optional<AssessmentPeriods> periods = parsePeriods(args.value("periods"));
        if (!periods) {
            usage("assess", "--periods needs eu, de or three rising hours HH-HH-HH");
            return std::nullopt;
        }
        settings.periods = *periods;
    }
    // A number with a point, or the system's decimal separator where it is no comma.
    const auto number = [&](const QString& text) -> std::optional<double> {
        bool ok = false;
        const double value = text.trimmed().toDouble(&ok);
        if (ok && std::isfinite(value))
            return value;
        return formats.decimalSeparator == u',' ? std::nullopt : parseDecimal(text, formats);
    };
    if (args.isSet("limits")) {
        const QStringList parts = args.value("limits").split(u',');
        std::optional<double> day, night;
        if (parts.size() != 2 || (!parts[0].trimmed().isEmpty() && !(day = number(parts[0])))
            || (!parts[1].trimmed().isEmpty() && !(night = number(parts[1])))) {
            usage("assess", "--limits needs DAY,NIGHT in dB (either may be left empty)");
            return std::nullopt;
        }
        settings.dayLimit = day;
        settings.nightLimit = night;
    }
    if (args.isSet("coverage")) {
        const std::optional<double> percent = number(args.value("coverage"));
        if (!percent || *percent < 0.0 || *percent > 100.0) {
            usage("assess", "--coverage needs a share from 0 to 100 %");
            return std::nullopt;
        }
        settings.minCoverage = *percent / 100.0;
    }
    if (args.isSet("threshold")) {
        const std::optional<double> threshold = number(args.value("threshold"));
        if (!threshold) {
            usage("assess", "--threshold needs a level in dB");
            return std::nullopt;
        }
        settings.eventThreshold = *threshold;
    }
    if (args.isSet("quiet")) {
        const std::optional<double> seconds = parseSeconds(args.value("quiet"), formats);
        if (!seconds || *seconds < 0.0) {
            usage("assess", "--quiet needs seconds");
            return std::nullopt;
        }
        settings.quietSeconds = *seconds;
    }
    settings.surcharge = args.isSet("surcharge");
    for (const QString& day : args.values("holidays").join(u',').split(u',', Qt::SkipEmptyParts)) {
        const QDate date = QDate::fromString(day.trimmed(), Qt::ISODate);
        if (!date.isValid()) {
            usage("assess", "--holidays needs dates as 2027-12-25");
            return std::nullopt;
        }
        settings.holidays.push_back(date);
    }
    return settings;
}

} // namespace

int runAssess(const QCommandLineParser& args)
{
    const SystemFormats formats = SystemFormats::fromLocale(QLocale::system());
    const std::optional<AssessmentSettings> settings = assessmentSettings(args, formats);
    if (!settings)
        return kExitUsage;
    const Input input = readInput("assess", args);
    if (!input.chart)
        return input.exit;
    const GraphSeries& series = input.chart->series;
    const Assessment assessment = assessSeries(series, nominalSpacing(series), *settings);
    if (args.isSet("json")) {
        for (QJsonObject object : assessmentJson(assessment)) {
            if (object.value("kind").toString() == u"series")
                object.insert("file", args.positionalArguments().value(0));
            out() << jsonLine("kslm.assess", object) << '\n';
        }
        out() << Qt::flush;
        return kExitOk;
    }
    out() << assessmentText(assessment, {formats, args.isSet("iso")}) << Qt::flush;
    return kExitOk;
}

int runHelp(const QCommandLineParser& args)
{
    if (args.isSet("man")) {
        out() << manPage() << Qt::flush;
        return kExitOk;
    }
    for (const auto& [option, script] : {std::pair{"bash-completion", &bashCompletion},
             std::pair{"zsh-completion", &zshCompletion}, std::pair{"fish-completion", &fishCompletion}})
        if (args.isSet(option)) {
            out() << script() << Qt::flush;
            return kExitOk;
        }
    const QString name = args.positionalArguments().value(0);
    if (name.isEmpty()) {
        out() << programHelp() << Qt::flush;
        return kExitOk;
    }
    const CliCommand* command = findCommand(name);
    if (!command)
        return usage("help", "no command " + name);
    out() << commandHelp(*command) << Qt::flush;
    return kExitOk;
}
