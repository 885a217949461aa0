#include "ReportCharts.h"
#include "logger/MemoryImages.h"

#include "files/CollectionFile.h"
#include "graphmodel/GraphFile.h"
#include "graphmodel/Annotations.h"
#include "graphmodel/GraphTexts.h"
#include "logger/DataSetView.h"
#include "logger/DataSets.h"
#include "report/ReportContent.h"
#include "support/FileBytes.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

// The level of a point without a reading. seriesOf() fills only x and y, so the tests count on a
// fresh GraphSeries taking this value as "no reading".
constexpr float kNone = 9999.0f;

// Times are counted in days, so the step in seconds is scaled by kOneSecond: a step of 21'600 puts
// the points 0.25 apart.
GraphSeries seriesOf(std::vector<float> levels, DateTime start = 45'000.0, double stepSeconds = 1.0)
{
    GraphSeries s;
    s.y = std::move(levels);
    // The count comes from s.y because levels has been moved from.
    for (std::size_t i = 0; i < s.y.size(); ++i)
        s.x.push_back(start + double(i) * stepSeconds * kOneSecond);
    return s;
}


QString valueOf(const std::vector<ReportLine>& lines, const QString& label)
{
    for (const auto& [l, v] : lines)
        if (l == label)
            return v;
    return QStringLiteral("<none>");
}

// Switches the language for one scope, also when a failed ASSERT leaves the test early. The
// destructor sets German rather than the language found before, so guards can't be nested, and
// tests without a guard rely on German.
class LanguageGuard {
public:
    explicit LanguageGuard(Language language) { setLanguage(language); }
    ~LanguageGuard() { setLanguage(Language::German); }
};

} // namespace

TEST(ReportContent, LevelClassesOfOneDecibelFromLowestToHighestReading)
{
    struct Case {
        const char* name;
        std::vector<float> levels;
        std::vector<LevelClass> classes;
    };
    // A class takes its whole decibel and everything below the next: 60.0 and 60.9 fall in 60,
    // 61.0 already in 61. Class 62 stays in the list with a count of 0, so the classes have no
    // gaps. Rounding goes down and not towards zero, which puts -0.5 in class -1.
    const Case cases[] = {
        {"no readings", {kNone, kNone}, {}},
        {"class edges and an empty class between", {60.0f, 60.9f, 61.0f, 63.2f, kNone}, {{60, 2}, {61, 1}, {62, 0}, {63, 1}}},
        {"one reading", {94.3f}, {{94, 1}}},
        {"below zero rounds down", {-0.5f, 0.0f}, {{-1, 1}, {0, 1}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(levelHistogram(seriesOf(c.levels)), c.classes) << c.name;
}

TEST(ReportContent, OneGraphForEachCalendarDayOfASeriesLongerThanADay)
{
    // A whole number is midnight, so adding 1 gives the start of the next day.
    const DateTime midnight = 46'000.0;
    struct Case {
        const char* name;
        GraphSeries series;
        std::vector<DateTime> dayStarts;
    };
    GraphSeries unfilled = seriesOf(std::vector<float>(3 * 1440, 60.0f), midnight, 60.0);
    // A series saved before it was full: unfilled points hold x = 0 and no reading.
    for (std::size_t i = 1440; i < unfilled.y.size(); ++i)
        unfilled.x[i] = 0.0, unfilled.y[i] = kNone;
    // Days are listed only when the readings span more than 24 hours. 1441 points a minute apart
    // span exactly one day and give none. 28 points an hour apart from 22:00 end 27 hours later at
    // 01:00, so they touch three dates and give three graphs, the first and last mostly empty. In
    // the unfilled series 1440 readings remain, from 00:00 to 23:59; the points at x = 0 must not
    // stretch that span.
    const Case cases[] = {
        {"three days from midnight", seriesOf(std::vector<float>(3 * 1440, 60.0f), midnight, 60.0),
            {midnight, midnight + 1, midnight + 2}},
        {"exactly one day", seriesOf(std::vector<float>(1441, 60.0f), midnight, 60.0), {}},
        {"27 hours from 22:00 touch three days", seriesOf(std::vector<float>(28, 60.0f), midnight + 22.0 / 24, 3600.0),
            {midnight, midnight + 1, midnight + 2}},
        {"unfilled points do not count", unfilled, {}},
        {"no readings", seriesOf({kNone, kNone}, midnight, 86'400.0 * 3), {}},
    };
    for (const Case& c : cases) {
        std::vector<DateTime> starts;
        for (const DaySpan& d : reportDays(c.series)) {
            starts.push_back(d.start);
            // A span covers the whole calendar day, even where the readings begin or end in the
            // middle of it.
            EXPECT_EQ(d.end, d.start + 1.0) << c.name;
        }
        EXPECT_EQ(starts, c.dayStarts) << c.name;
    }
}

TEST(ReportContent, LevelAtANoteIsTheNearestReading)
{
    // Six hours a point, so every time is exact.
    const GraphSeries s = seriesOf({50.0f, kNone, 70.0f, 80.0f}, 45'000.0, 21'600.0);
    EXPECT_EQ(levelAt(s, 45'000.0), 50.0f);
    EXPECT_EQ(levelAt(s, 45'000.25), 50.0f) << "not the point without a reading; of two as near, the earlier";
    // The point at .25 is nearest but has no reading. Of the others, .5 is 0.2 away and .0 is 0.3
    // away, so 70 wins.
    EXPECT_EQ(levelAt(s, 45'000.3), 70.0f);
    // A time far past the end takes the last reading; there is no limit on the distance.
    EXPECT_EQ(levelAt(s, 45'100.0), 80.0f);
    EXPECT_EQ(levelAt(seriesOf({kNone}), 45'000.0), std::nullopt);
}

TEST(ReportContent, CreationStampReplacedInUtcAtTheSameLength)
{
    // 08:30:05 at one hour ahead of UTC is 07:30:05 in UTC, the time in the expected stamps.
    const QDateTime created(QDate(2026, 12, 19), QTime(8, 30, 5), QTimeZone(3600));
    struct Case {
        QByteArray pdf;
        QByteArray stamped; // empty: no stamp to replace
    };
    // The new stamp must be as long as the old one, because a PDF's cross-reference table holds
    // byte offsets that a shift would make wrong. A stamp ending in Z keeps the Z, and one with an
    // offset gets +00'00', whatever the offset was. Without a stamp, or with one cut off, the call
    // returns false and leaves the bytes as they were.
    const Case cases[] = {
        {"<<\n/CreationDate (D:20240101120000Z)\n>>", "<<\n/CreationDate (D:20261219073005Z)\n>>"},
        {"<<\n/CreationDate (D:20240101120000+01'00')\n>>", "<<\n/CreationDate (D:20261219073005+00'00')\n>>"},
        {"<<\n/CreationDate (D:20240101120000-05'30')\n>>", "<<\n/CreationDate (D:20261219073005+00'00')\n>>"},
        {"<<\n/Title (x)\n>>", {}},
        {"<<\n/CreationDate (D:2024", {}},
    };
    for (const Case& c : cases) {
        QByteArray pdf = c.pdf;
        EXPECT_EQ(stampPdfCreationDate(pdf, created), !c.stamped.isEmpty()) << c.pdf.constData();
        EXPECT_EQ(pdf, c.stamped.isEmpty() ? c.pdf : c.stamped);
    }
}

TEST(ReportContent, FactsComeFromTheFunctionsTheWindowsUse)
{
    const SystemFormats f = reportFormats(Language::German);
    ReportSource source;
    source.chart = streetChart();
    source.sourceName = QStringLiteral("/tmp/street.ghf");
    source.sha256 = QStringLiteral("ab12");
    // Must come before reportFacts(): it sets source.cursors and the chart's cursor lines, and the
    // "between" figures are taken over that range.
    placeReportCursors(source, f);
    const GraphSeries& s = source.chart.series;

    ASSERT_TRUE(source.cursors);
    const SliderThumbs thumbs = initialThumbs(s.points());
    EXPECT_EQ(*source.cursors, (PointRange{thumbs.first, thumbs.second}));
    EXPECT_EQ(source.chart.cursorLines[0].x, s.x[std::size_t(thumbs.first)]) << "cursor lines placed as the window does";

    const QDateTime created(QDate(2026, 12, 19), QTime(7, 0, 0));
    const ReportFacts facts = reportFacts(source, QStringLiteral("2.0.0.0"), created, f);
    EXPECT_EQ(facts.title, "Messbericht");
    EXPECT_EQ(facts.created, "19.12.2026 07:00:00");

    // Both ends of the range are included, so the whole series runs to points() - 1.
    const auto whole = acousticFigures(s, 0, s.points() - 1, source.chart.limitLevel);
    const auto between = acousticFigures(s, thumbs.first, thumbs.second, source.chart.limitLevel);
    ASSERT_EQ(facts.figures.size(), std::size(kAcousticFigureOrder)) << "with a limit, the time above it too";
    for (std::size_t i = 0; i < facts.figures.size(); ++i) {
        const AcousticFigure figure = kAcousticFigureOrder[i];
        EXPECT_EQ(facts.figures[i].label, acousticFigureLabel(figure));
        EXPECT_EQ(facts.figures[i].series, acousticFigureText(whole, figure, f));
        EXPECT_EQ(facts.figures[i].between, acousticFigureText(between, figure, f));
        EXPECT_FALSE(facts.figures[i].series.isEmpty());
    }
    EXPECT_EQ(facts.limit, "Grenzwert: 65,0 dB");

    EXPECT_EQ(valueOf(facts.measurement, "Beginn"), "14.05.2026 22:00:00");
    // 7200 points one second apart from 22:00:00 end at 23:59:59, as the last point is 7199
    // seconds after the first.
    EXPECT_EQ(valueOf(facts.measurement, "Ende"), "14.05.2026 23:59:59");
    EXPECT_EQ(valueOf(facts.measurement, "Messintervall"), "1,0 s");
    EXPECT_EQ(valueOf(facts.measurement, "Messwerte"), "7190") << "ten readings are missing";
    EXPECT_EQ(valueOf(facts.origin, "SHA-256"), "ab12");
    EXPECT_EQ(valueOf(facts.origin, "Programm"), "kslm_2 2.0.0.0");
    // A graph file holds a single series, so the line that numbers the data set is left out
    // altogether.
    EXPECT_EQ(valueOf(facts.origin, "Messreihe"), "<none>");

    const GraphSummary summary = *summarizeGraph(s);
    const LevelStatistics ab = cursorStatistics(s, thumbs.first, thumbs.second);
    EXPECT_EQ(valueOf(facts.summary, "Maximum"), formatLevel(summary.levels.maximum->level, f) + " dB @ "
            + formatDateTime(summary.levels.maximum->time, f));
    EXPECT_EQ(valueOf(facts.summary, "Mittel"), formatLevel(*summary.levels.average, f) + " dB");
    EXPECT_EQ(valueOf(facts.summary, "Mittel zwischen A und B"), formatLevel(*ab.average, f) + " dB");
    // This counts the points, including the ten without a reading that "Messwerte" leaves out.
    EXPECT_EQ(valueOf(facts.summary, "Datensatz"), "7200");

    ASSERT_EQ(facts.notes.size(), 4u);
    // The notes come in the order of the rows of the delete list, so index i means the same
    // annotation in both.
    const std::vector<DeleteListRow> rows = deleteListRows(source.chart);
    // streetChart() gives the second annotation a symbol but no text, and it appears as
    // "Markierung". The line break inside "Baustelle\r\nbeginnt" becomes one blank.
    const QString texts[] = {"Lkw fährt vorbei", "Markierung", "Baustelle beginnt", "Regen setzt ein"};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(facts.notes[i].text, texts[i]);
        EXPECT_EQ(facts.notes[i].time, formatDateTime(rows[i].x, f));
        EXPECT_EQ(facts.notes[i].level, formatLevel(*levelAt(s, rows[i].x), f) + " dB");
    }

    // Each reading must land in exactly one class, so the counts add up to 7200 - 10.
    int counted = 0;
    for (const LevelClass& c : facts.histogram)
        counted += c.readings;
    EXPECT_EQ(counted, 7190);
    EXPECT_EQ(facts.classes.size(), facts.histogram.size());
    EXPECT_TRUE(facts.days.empty()) << "two hours make no day graphs";
}

TEST(ReportContent, AGapInTheSeriesAddsNoTime)
{
    // 20 readings 1 s apart at 70 dB, with 61 s between the tenth and the eleventh.
    const SystemFormats f = reportFormats(Language::German);
    ReportSource source;
    source.chart.series = seriesOf(std::vector<float>(20, 70.0f));
    for (std::size_t i = 10; i < 20; ++i)
        source.chart.series.x[i] += 60.0 * kOneSecond;
    source.chart.limitLevel = 65.0f;
    placeReportCursors(source, f);
    const ReportFacts facts = reportFacts(source, QStringLiteral("2.0.0.0"), QDateTime(QDate(2026, 12, 19), QTime(7, 0)), f);
    EXPECT_EQ(valueOf(facts.measurement, "Messintervall"), "1,0 s");
    EXPECT_EQ(valueOf(facts.measurement, "Dauer"), "0:00:20,0");
    EXPECT_EQ(valueOf(facts.summary, "Messrate"), "1,0 Sek");
    const auto row = [&](AcousticFigure figure) {
        const auto at = std::find(std::begin(kAcousticFigureOrder), std::end(kAcousticFigureOrder), figure);
        return facts.figures.at(std::size_t(at - std::begin(kAcousticFigureOrder)));
    };
    EXPECT_EQ(row(AcousticFigure::Sel).series, "83,0") << "70 dB + 10 lg 20";
    EXPECT_EQ(row(AcousticFigure::TimeAboveLimit).series, "0:00:20,0");
}

TEST(ReportContent, LabelsAndFormatsFollowTheLanguage)
{
    // The guard needs a name: an unnamed temporary would put German back at the end of this very
    // line.
    const LanguageGuard english(Language::English);
    const SystemFormats f = reportFormats(Language::English);
    ReportSource source;
    source.chart = seriesChart(46'000.0, 3 * 1440, 60.0, 60.0);
    placeReportCursors(source, f);
    const ReportFacts facts = reportFacts(source, QStringLiteral("2.0.0.0"), QDateTime(QDate(2026, 12, 19), QTime(7, 0)), f);
    EXPECT_EQ(facts.title, "Measurement report");
    EXPECT_EQ(valueOf(facts.measurement, "Reading interval"), "60.0 s");
    // seriesChart() sets no limit, unlike streetChart(), so one figure fewer is listed.
    EXPECT_EQ(facts.figures.size(), std::size(kAcousticFigureOrder) - 1) << "no limit, no time above it";
    EXPECT_EQ(facts.figures[0].label, "Leq");
    ASSERT_EQ(facts.dayTitles.size(), 3u);
    EXPECT_EQ(facts.dayTitles[0], "Day 1: " + toQDateTime(46'000.0).date().toString(f.shortDateFormat));
    EXPECT_EQ(reportPageFooter(facts, 2, 5), "Created: " + facts.created + "    Page 2 of 5");
}

TEST(ReportContent, DataSetOfACollectionAsTheDataSetWindowShowsIt)
{
    QTemporaryDir dir;
    MemoryImage image;
    image.add(dataSet({600, 610, 620}));
    image.add(dataSet({700, 710, 720, 730, 740}).weighting(0x00).interval(0x01, 0x00));
    const QByteArray bytes = image.finish(2);
    const QString path = dir.filePath("two.rec");
    ASSERT_FALSE(WriteCollectionFile(bytes, path));
    const SystemFormats f = reportFormats(Language::German);

    const ReportRead read = reportSourceFromCollection(path, 2, std::nullopt, 46'000.0, f);
    ASSERT_TRUE(read.source) << read.error.toStdString();
    const ReportSource& source = *read.source;

    const Decoding decoding = DecodeDataSets(bytes, int(bytes.size()) - 1, 46'000.0);
    ChartModel expected;
    prepareDataSetChart(expected, std::nullopt, 46'000.0, 500);
    putDataSetIntoChart(expected, decoding.store, 1);
    placeCursorLines(expected, 1, 3, f);
    EXPECT_EQ(source.chart, expected);
    EXPECT_EQ(source.cursors, (PointRange{1, 3}));
    EXPECT_EQ(source.dataSet, 2);
    EXPECT_EQ(source.dataSets, 2);
    EXPECT_EQ(source.sha256, sha256Hex(bytes));
    const ReportFacts facts = reportFacts(source, {}, QDateTime(), f);
    EXPECT_EQ(valueOf(facts.origin, "Messreihe"), "2 von 2");
    EXPECT_EQ(valueOf(facts.measurement, "Bewertung"), "C");
    EXPECT_EQ(facts.figures.front().label, QStringLiteral("LCeq"));
    EXPECT_EQ(valueOf(facts.measurement, "Messintervall"), "60,0 s");

    struct Bad {
        const char* name;
        int set;
        QByteArray bytes;
        QString error;
    };
    const Bad bad[] = {
        {"no such data set", 3, bytes, "Es gibt keine Messreihe 3; die Datei enthält 2."},
        {"data set 0", 0, bytes, "Es gibt keine Messreihe 0; die Datei enthält 2."},
        {"damaged", 1, bytes.left(1030), GetText(u"Files.CollectionDamaged")},
    };
    for (const Bad& b : bad) {
        const QString file = dir.filePath(QStringLiteral("bad.rec"));
        ASSERT_TRUE(writeBytes(file, b.bytes));
        const ReportRead r = reportSourceFromCollection(file, b.set, std::nullopt, 46'000.0, f);
        EXPECT_FALSE(r.source) << b.name;
        EXPECT_EQ(r.error, b.error) << b.name;
    }
    const ReportRead missing = reportSourceFromGraphFile(dir.filePath("missing.ghf"), f);
    EXPECT_FALSE(missing.source);
    EXPECT_FALSE(missing.error.isEmpty());
}
