#include "PdfText.h"
#include "ReportCharts.h"

#include "report/ReportAssessment.h"
#include "report/ReportWriter.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

const QDateTime kCreated(QDate(2027, 1, 8), QTime(7, 0, 0), QTimeZone::utc());

// 48 hours from Monday 4 January 2027 00:00 at 60 dB, a reading a minute, and 80 dB on
// Tuesday from 10:00 to 10:05.
ReportSource twoDays()
{
    ReportSource source;
    const DateTime monday = *encodeDate(2027, 1, 4);
    constexpr int n = 48 * 60;
    PrepareChart(source.chart, std::nullopt, 130.0f, 30.0f, monday + n / 1440.0, monday, n);
    for (int i = 0; i < n; ++i) {
        source.chart.series.x[std::size_t(i)] = monday + i / 1440.0;
        source.chart.series.y[std::size_t(i)] = i >= 1440 + 600 && i < 1440 + 605 ? 80.0f : 60.0f;
    }
    source.sourceName = QStringLiteral("two-days.ghf");
    source.assessment.dayLimit = 55.0;
    source.assessment.nightLimit = 45.0;
    source.assessment.surcharge = true;
    source.assessment.holidays = {QDate(2027, 1, 6)};
    return source;
}

// A table row as pdftotext lays it out: the first lines of its cells, then the second ones.
QStringList rowLines(const QStringList& cells)
{
    QStringList lines;
    for (int line = 0;; ++line) {
        QStringList parts;
        for (const QString& cell : cells)
            if (const QStringList cellLines = cell.split(u'\n'); line < cellLines.size())
                parts << cellLines[line];
        if (parts.isEmpty())
            return lines;
        lines << parts.join(u' ');
    }
}

// pdftotext drops some blanks in narrow cells ("0 / 0" comes as "0/0"): lines compare
// without blanks.
QString noBlanks(QString text)
{
    return text.remove(QRegularExpression(QStringLiteral("\\s")));
}

} // namespace

TEST(ReportAssessment, TheAssessmentPdfShowsEveryDayLimitAndEvent)
{
    const ReportSource source = twoDays();
    const QByteArray pdf = renderAssessmentPdf(source, QStringLiteral("2.0.0.0"), kCreated);
    const QString text = noBlanks(pdfText(pdf));
    EXPECT_EQ(pdfInfo(pdf, QStringLiteral("Title")), QStringLiteral("Lärmbeurteilung"));

    // Monday by hand: 60 dB throughout, Lden 66.4; the rating day with 6 dB on three of
    // its sixteen hours is 61.9, against 55 exceeded by 6.9; the night's loudest hour 60.
    for (const char* expected : {"Lärmbeurteilung", "Zeiträume: Tag 07-19, Abend 19-23, Nacht 23-07",
             "6 dB Zuschlag für Ruhezeiten; Feiertage: 06.01.2027", "Mo. 60,0 60,0 60,0 66,4 61,9 60,0 0 / 0 / 0",
             "04.01.2027 100 % 100 % 100 % 100 % 100 %", "Mo. 04.01.2027 61,9: überschritten um 6,9 dB 60,0: "
             "überschritten um 15,0 dB", "Stundenpegel Mo. 04.01.2027", "05.01.2027 10:00:00 0:05:00,0 80,0",
             "* zu weniger als 75 % abgedeckt", "Seite 1 von"})
        EXPECT_TRUE(text.contains(noBlanks(QString::fromUtf8(expected)))) << expected;

    const ReportAssessment r = reportAssessment(source.chart.series, source.assessment, reportFormats(Language::German));
    ASSERT_EQ(r.days.size(), 3u); // Sunday's night, Monday, Tuesday
    for (const QStringList& row : r.days)
        for (const QString& line : rowLines(row))
            EXPECT_TRUE(text.contains(noBlanks(line))) << line.toStdString();
    for (const auto* rows : {&r.limits, &r.events})
        for (const QStringList& row : *rows)
            EXPECT_TRUE(text.contains(noBlanks(row.join(u' ')))) << row.join(u' ').toStdString();
    for (const QString& title : r.hourTitles)
        EXPECT_TRUE(text.contains(noBlanks(title))) << title.toStdString();
    EXPECT_EQ(r.events.size(), 1u);
}

TEST(ReportAssessment, TheMeasurementReportHoldsTheSameSection)
{
    const ReportSource source = twoDays();
    const QString text = noBlanks(pdfText(renderReportPdf(source, QStringLiteral("2.0.0.0"), kCreated)));
    for (const char* expected : {"Messbericht", "Beurteilung", "Mo. 60,0 60,0 60,0 66,4 61,9 60,0 0 / 0 / 0",
             "Stundenpegel Di. 05.01.2027", "05.01.2027 10:00:00 0:05:00,0 80,0"})
        EXPECT_TRUE(text.contains(noBlanks(QString::fromUtf8(expected)))) << expected;

    // Without limits there is no limits table; without readings the section says so.
    ReportSource plain = twoDays();
    plain.assessment = {};
    EXPECT_FALSE(simplified(pdfText(renderAssessmentPdf(plain, QString(), kCreated))).contains(QStringLiteral("überschritten")));
    ReportSource empty;
    PrepareChart(empty.chart, std::nullopt, 130.0f, 30.0f, 1.0, 0.0, 0);
    EXPECT_TRUE(simplified(pdfText(renderAssessmentPdf(empty, QString(), kCreated)))
                    .contains(QStringLiteral("Die Messreihe enthält keine Messwerte.")));
}
