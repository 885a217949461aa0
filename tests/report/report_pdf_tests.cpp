#include "PdfText.h"
#include "ReportCharts.h"
#include "graph/ChartView.h"
#include "graph/FakeGraphHost.h"
#include "logger/MemoryImages.h"

#include "files/CollectionFile.h"
#include "graphmodel/GraphFile.h"
#include "logger/DataSets.h"
#include "logger/DownloadWindows.h"
#include "report/ReportContent.h"
#include "report/ReportWriter.h"
#include "support/FileBytes.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

// Written by make_report_fixture from streetChart(). The title, notes and limit expected below are
// that chart's, so a change there needs this file written again.
const QString kFixture = QStringLiteral(KSLM_FIXTURES "/report/street.ghf");
// Given in UTC, so that the printed time and the PDF's stamp don't depend on the time zone of the
// machine.
const QDateTime kCreated(QDate(2026, 12, 19), QTime(7, 0, 0), QTimeZone::utc());
const QString kVersion = QStringLiteral("2.0.0.0");

// The end of the scope sets German, not the language before it, since the other tests expect
// German texts.
class LanguageGuard {
public:
    explicit LanguageGuard(Language language) { setLanguage(language); }
    ~LanguageGuard() { setLanguage(Language::German); }
};

// The formats come from the current language, so a LanguageGuard must already stand when this is
// called. After a failed read the test is marked as failed and goes on with an empty source, as an
// ASSERT can't be used in a function that returns a value.
ReportSource graphFileSource(const QString& path)
{
    ReportRead read = reportSourceFromGraphFile(path, reportFormats(currentLanguage()));
    EXPECT_TRUE(read.source) << read.error.toStdString();
    return read.source ? *read.source : ReportSource{};
}

// If pdfinfo gives no "Pages" field the text is empty and the count is 0.
int pageCount(const QByteArray& pdf)
{
    return pdfInfo(pdf, QStringLiteral("Pages")).toInt();
}

// Every number and text of the facts, as the PDF's text shows them.
void expectFactsInText(const ReportFacts& facts, const QString& text, const QString& pageWord, const QString& ofWord,
    int pages)
{
    EXPECT_TRUE(text.contains(facts.title));
    // Label and value are joined by one blank, so the text passed in must have gone through
    // simplified(); the columns of the -layout output are wider apart.
    for (const auto& lines : {facts.measurement, facts.origin, facts.summary})
        for (const auto& [label, value] : lines)
            EXPECT_TRUE(text.contains(label + u' ' + value)) << (label + u' ' + value).toStdString();
    for (const ReportFigureRow& row : facts.figures)
        EXPECT_TRUE(text.contains(row.label + u' ' + row.series + u' ' + row.between))
            << (row.label + u' ' + row.series + u' ' + row.between).toStdString();
    for (const ReportNote& note : facts.notes)
        EXPECT_TRUE(text.contains(note.time + u' ' + note.level + u' ' + note.text)) << note.text.toStdString();
    for (const ReportClassRow& c : facts.classes)
        EXPECT_TRUE(text.contains(c.range + u' ' + c.readings + u' ' + c.share)) << c.range.toStdString();
    for (const QString& day : facts.dayTitles)
        EXPECT_TRUE(text.contains(day)) << day.toStdString();
    if (!facts.limit.isEmpty()) {
        EXPECT_TRUE(text.contains(facts.limit));
    }
    // Every page has to carry its own number and the total, so with 4 pages "Seite 1 von 4" to
    // "Seite 4 von 4" must all be there.
    for (int page = 1; page <= pages; ++page)
        EXPECT_TRUE(text.contains(QStringLiteral("%1 %2 %3 %4").arg(pageWord).arg(page).arg(ofWord).arg(pages))) << page;
    EXPECT_TRUE(text.contains(facts.created));
}

} // namespace

TEST(ReportPdf, GermanReportOfAGraphFileShowsEveryFigureNoteAndTheHash)
{
    const ReportSource source = graphFileSource(kFixture);
    const QByteArray pdf = renderReportPdf(source, kVersion, kCreated);
    const QString text = simplified(pdfText(pdf));
    const int pages = pageCount(pdf);
    ASSERT_GE(pages, 2);
    const ReportFacts facts = reportFacts(source, kVersion, kCreated, reportFormats(Language::German));
    expectFactsInText(facts, text, QStringLiteral("Seite"), QStringLiteral("von"), pages);

    EXPECT_TRUE(text.contains("SHA-256 " + sha256Hex(bytesOf(kFixture))));
    for (const char* note : {"Lkw fährt vorbei", "Markierung", "Baustelle beginnt", "Regen setzt ein"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(note))) << note;
    for (const char* fixed : {"Messbericht", "Grenzwert: 65,0 dB", "Leq", "L95", "Zeit über Grenzwert",
             "Erstellt: 19.12.2026 07:00:00", "Pegelverteilung", "kslm_2 2.0.0.0"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(fixed))) << fixed;
    // The chart's own texts are drawn as text, not as a picture.
    EXPECT_TRUE(text.contains(QStringLiteral("Hauptstraße 12, Messpunkt 1")));
    EXPECT_EQ(pdfInfo(pdf, QStringLiteral("Page size")).left(3), "595") << "A4";
    EXPECT_EQ(pdfInfo(pdf, QStringLiteral("Title")), "Messbericht");
}

TEST(ReportPdf, EnglishReportInTheEnglishTextsAndFormats)
{
    // Set before the source is read and rendered: renderReportPdf() takes no language, it uses the
    // current one.
    const LanguageGuard english(Language::English);
    const ReportSource source = graphFileSource(kFixture);
    const QByteArray pdf = renderReportPdf(source, kVersion, kCreated);
    const QString text = simplified(pdfText(pdf));
    const ReportFacts facts = reportFacts(source, kVersion, kCreated, reportFormats(Language::English));
    expectFactsInText(facts, text, QStringLiteral("Page"), QStringLiteral("of"), pageCount(pdf));
    for (const char* fixed : {"Measurement report", "Limit: 65.0 dB", "Time above limit", "Source file", "Created: 19/12/2026 07:00:00"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(fixed))) << fixed;
    EXPECT_FALSE(text.contains(QStringLiteral("Messbericht")));
}

TEST(ReportPdf, SameSourceAndTimeGiveTheSameBytes)
{
    const ReportSource source = graphFileSource(kFixture);
    const QByteArray first = renderReportPdf(source, kVersion, kCreated);
    // The file is read again, so reading it must be as repeatable as rendering.
    EXPECT_EQ(renderReportPdf(graphFileSource(kFixture), kVersion, kCreated), first);
    EXPECT_TRUE(pdfInfo(first, QStringLiteral("CreationDate")).startsWith(QStringLiteral("2026-12-19T07:00:00")))
        << pdfInfo(first, QStringLiteral("CreationDate")).toStdString();

    const QByteArray later = renderReportPdf(source, kVersion, kCreated.addSecs(3600));
    EXPECT_NE(later, first);
    QString laterText = pdfText(later);
    // One hour later prints as 08:00:00. With that put back to 07:00:00 the two texts must be
    // equal, so the time may not affect anything else.
    laterText.replace(QStringLiteral("19.12.2026 08:00:00"), QStringLiteral("19.12.2026 07:00:00"));
    EXPECT_EQ(laterText, pdfText(first)) << "only the time differs";
}

TEST(ReportPdf, ThreeDaysGiveOneGraphADay)
{
    QTemporaryDir dir;
    const DateTime midnight = toDateTime(QDateTime(QDate(2026, 5, 11), QTime(0, 0)));
    const QString path = dir.filePath("three-days.ghf");
    ASSERT_FALSE(WriteGraphFile(seriesChart(midnight, 3 * 1440, 60.0, 55.0), path));
    const QString oneDay = dir.filePath("one-day.ghf");
    ASSERT_FALSE(WriteGraphFile(seriesChart(midnight, 1440, 60.0, 55.0), oneDay));

    const QByteArray pdf = renderReportPdf(graphFileSource(path), kVersion, kCreated);
    const QString text = simplified(pdfText(pdf));
    for (const char* day : {"Tag 1: 11.05.2026", "Tag 2: 12.05.2026", "Tag 3: 13.05.2026"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(day))) << day;
    EXPECT_FALSE(text.contains(QStringLiteral("Tag 4")));
    // A single day's report takes four pages (the assessment the last); the three day
    // graphs come after the three days' assessment, two a page.
    const QByteArray single = renderReportPdf(graphFileSource(oneDay), kVersion, kCreated);
    EXPECT_FALSE(simplified(pdfText(single)).contains(QStringLiteral("Tag 1")));
    EXPECT_EQ(pageCount(single), 4);
    const int pages = pageCount(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("Seite %1 von %1").arg(pages)));
    const QString last = simplified(pdfPageText(pdf, pages));
    EXPECT_TRUE(last.contains(QStringLiteral("Tag 2: 12.05.2026")) && last.contains(QStringLiteral("Tag 3: 13.05.2026")));
    EXPECT_LT(text.lastIndexOf(QStringLiteral("Stundenpegel")), text.indexOf(QStringLiteral("Tag 1: 11.05.2026")));
}

// A day's graph shows that day's notes alone, and the graph of the whole series all of them,
// whether that graph is the offscreen chart's or the window's own.
TEST(ReportPdf, EachDayGraphShowsItsOwnNotes)
{
    const DateTime midnight = toDateTime(QDateTime(QDate(2026, 5, 11), QTime(0, 0)));
    ReportSource source;
    source.chart = seriesChart(midnight, 3 * 1440, 60.0, 55.0);
    for (int d = 0; d < 3; ++d)
        source.chart.annotations[kFirstUserSlot + d] = {midnight + d + 0.5, 70.0, AnnotationSymbol::None,
            QStringLiteral("Notiz %1").arg(d + 1), std::nullopt};
    placeReportCursors(source, reportFormats(currentLanguage()));
    ChartModel shown = source.chart;
    ChartView window(shown, reportFormats(currentLanguage()));
    window.setAttribute(Qt::WA_DontShowOnScreen);
    window.resize(900, 460);
    window.show();
    window.redraw();
    for (ChartView* view : {static_cast<ChartView*>(nullptr), &window}) {
        SCOPED_TRACE(view ? "the window's chart" : "the offscreen chart");
        const QByteArray pdf = renderReportPdf(source, kVersion, kCreated, view);
        const int pages = pageCount(pdf);
        // The graph's page, and the last: the graphs of days 2 and 3.
        const QString graph = simplified(pdfPageText(pdf, 1)) + u' ' + simplified(pdfPageText(pdf, 2));
        const QString last = simplified(pdfPageText(pdf, pages));
        for (const char* note : {"Notiz 1", "Notiz 2", "Notiz 3"})
            EXPECT_TRUE(graph.contains(QString::fromUtf8(note))) << note;
        EXPECT_TRUE(last.contains(QStringLiteral("Notiz 2")) && last.contains(QStringLiteral("Notiz 3"))) << last.toStdString();
        EXPECT_FALSE(last.contains(QStringLiteral("Notiz 1"))) << last.toStdString();
    }
}

TEST(ReportPdf, DataSetOfACollectionReadsAsTheSameDataSetSavedAsAGraphFile)
{
    QTemporaryDir dir;
    MemoryImage image;
    image.add(dataSet({600, 610, 620}));
    std::vector<int> raw;
    for (int i = 0; i < 1800; ++i)
        raw.push_back(550 + (i * 37) % 260);
    image.add(dataSet(raw).weighting(0x08).interval(0x00, 0x02));
    const QByteArray bytes = image.finish(2);
    const QString rec = dir.filePath("set.rec");
    ASSERT_FALSE(WriteCollectionFile(bytes, rec));

    // The data-set window shows data set 2, and its chart is saved as a graph file.
    FakeGraphHost host;
    QPointer<TfrmGraph> window;
    const DateTime now = toDateTime(QDateTime(QDate(2026, 12, 19), QTime(7, 0)));
    ASSERT_TRUE(OpenDataSetWindow(window, host, QStringLiteral("Messdatenreihe"), QSize(1000, 700), now));
    const Decoding decoding = DecodeDataSets(bytes, int(bytes.size()) - 1, now);
    ASSERT_EQ(decoding.result, DownloadResult::Ok);
    fillDataSetsGrid(*window, decoding.store, host.formats());
    ShowDataSet(*window, decoding.store, 1, host.formats());
    const QString ghf = dir.filePath("set.ghf");
    ASSERT_FALSE(WriteGraphFile(window->chart(), ghf));
    delete window;

    const SystemFormats f = reportFormats(Language::German);
    const ReportRead fromRec = reportSourceFromCollection(rec, 2, std::nullopt, now, f);
    ASSERT_TRUE(fromRec.source) << fromRec.error.toStdString();
    const QByteArray recPdf = renderReportPdf(*fromRec.source, kVersion, kCreated);
    const QByteArray ghfPdf = renderReportPdf(graphFileSource(ghf), kVersion, kCreated);

    // Only the lines that tell where the series came from differ.
    const QRegularExpression origin(QStringLiteral("^\\s*(Quelldatei|SHA-256|Messreihe \\d+ von)"));
    const auto content = [&](const QByteArray& pdf) {
        QStringList lines = simplified(pdfText(pdf)).split(u'\n');
        lines.removeIf([&](const QString& line) { return origin.match(line).hasMatch(); });
        return lines;
    };
    const QStringList recLines = content(recPdf);
    EXPECT_EQ(recLines, content(ghfPdf));
    EXPECT_GT(recLines.size(), 40);
    const QString recText = simplified(pdfText(recPdf));
    EXPECT_TRUE(recText.contains("SHA-256 " + sha256Hex(bytes)));
    EXPECT_TRUE(recText.contains(QStringLiteral("Messreihe 2 von 2")));
    // The graph file keeps the data set's weighting, so both name it.
    EXPECT_TRUE(recText.contains(QStringLiteral("Bewertung A")));
    EXPECT_TRUE(simplified(pdfText(ghfPdf)).contains("SHA-256 " + sha256Hex(bytesOf(ghf))));
}

TEST(ReportPdf, SeriesWithoutReadingsGivesAReportThatSaysSo)
{
    // A live graph window before its first run: points without readings, no file.
    ReportSource source;
    source.chart = seriesChart(46'000.0, 200, 1.0, 60.0);
    source.chart.series.reset(200);
    source.sourceName = QStringLiteral("Onlinemessung");
    // Placed after the reset, so that the cursors are set on the emptied series.
    placeReportCursors(source, reportFormats(Language::German));
    const QByteArray pdf = renderReportPdf(source, kVersion, kCreated);
    const QString text = simplified(pdfText(pdf));
    EXPECT_TRUE(text.contains(QStringLiteral("Die Messreihe enthält keine Messwerte.")));
    EXPECT_TRUE(text.contains(QStringLiteral("Die Grafik enthält keine Notizen oder Markierungen.")));
    EXPECT_TRUE(text.contains(QStringLiteral("Messwerte 0")));
    // A live window has no file behind it, so sha256 stays empty and its line is left out.
    EXPECT_FALSE(text.contains(QStringLiteral("SHA-256")));
    // The report keeps its two pages even when sentences take the place of figures and notes.
    EXPECT_EQ(pageCount(pdf), 2);
}
