// The series files of the command line: the record command's check that the file it wrote
// reads back with every reading, for each kind it writes, and a journal read around damage.
#include "cli/SeriesFiles.h"
#include "graphmodel/ChartPreparation.h"
#include "graphmodel/GraphFile.h"
#include "online/RunJournal.h"
#include "support/FileBytes.h"
#include "support/TestFormats.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

namespace {


constexpr DateTime kStart = 46'000.25;
constexpr DateTime kNow = kStart + 1;

ChartModel recorded(int points)
{
    ChartModel chart = preparedChart(points, kStart, kStart + points * kOneSecond / 2);
    for (int i = 0; i < points; ++i) {
        chart.series.x[std::size_t(i)] = kStart + i * kOneSecond / 2 + 0.123 * kOneSecond;
        chart.series.y[std::size_t(i)] = 60.0f + float(i % 7) / 10;
    }
    return chart;
}

} // namespace

TEST(SeriesFiles, AWrittenFileReadsBackWholeOrTheCheckSaysSo)
{
    QTemporaryDir dir;
    const ChartModel chart = recorded(50);
    struct Kind {
        const char* name;
        bool standard;
    };
    for (const Kind& kind : {Kind {"run.ghf", false}, Kind {"run.txt", false}, Kind {"run.csv", false},
             Kind {"iso.csv", true}, Kind {"run.jsonl", false}}) {
        SCOPED_TRACE(kind.name);
        const QString path = dir.filePath(kind.name);
        ASSERT_EQ(writeSeries(chart, path, kGerman, kind.standard, QString()), std::nullopt);
        const std::optional<QString> whole = checkReadsBack(chart.series, path, kNow, kGerman);
        EXPECT_EQ(whole, std::nullopt) << whole.value_or(QString()).toStdString();

        // One level otherwise than written, and the file cut short.
        GraphSeries other = chart.series;
        other.y[17] += 0.2f;
        EXPECT_NE(checkReadsBack(other, path, kNow, kGerman), std::nullopt);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.resize(file.size() * 2 / 3));
        file.close();
        const std::optional<QString> cut = checkReadsBack(chart.series, path, kNow, kGerman);
        ASSERT_NE(cut, std::nullopt);
        EXPECT_TRUE(cut->startsWith(path + " was written but")) << cut->toStdString();
    }
}

TEST(SeriesFiles, AJournalReadsAroundADamagedRecordAndSaysSo)
{
    QTemporaryDir dir;
    QByteArray bytes = journalHeader(kStart, 0.5f, 100);
    for (int i = 0; i < 5; ++i)
        bytes += journalRecord(bytes, i, kStart + i * kOneSecond, 60.0f + float(i));
    bytes[32 + 2 * 16 + 8] = char(bytes[32 + 2 * 16 + 8] ^ 0x04);
    const QString path = dir.filePath("run.ghf.journal");
    ASSERT_TRUE(writeBytes(path, bytes));
    const SeriesRead read = readSeries(path, std::nullopt, kNow, kGerman);
    ASSERT_TRUE(read.chart) << read.error.toStdString();
    EXPECT_EQ(read.chart->series.y, (std::vector<float> {60.0f, 61.0f, 63.0f, 64.0f}));
    EXPECT_EQ(read.note, path + ": 4 readings, 1 damaged records skipped");
}

TEST(SeriesFiles, ATableComesInRowByRowAndOneLongerThanAskedForIsRefused)
{
    QTemporaryDir dir;
    const QString runFile = dir.filePath("run.txt");
    ASSERT_TRUE(writeBytes(runFile, "13.10.2014\t08:05:03.007\t60,5\r\n13.10.2014\tspäter\t61,0\r\n13.10.2014\t08:05:05.007\t62,0\r\n"));
    const SeriesRead whole = readSeries(runFile, std::nullopt, kNow, kGerman, 3);
    ASSERT_TRUE(whole.chart) << whole.error.toStdString();
    const DateTime day = *encodeDate(2014, 10, 13);
    EXPECT_EQ(whole.chart->series.x, (std::vector<DateTime>{day + *encodeTime(8, 5, 3, 7), 0, day + *encodeTime(8, 5, 5, 7)}));
    EXPECT_EQ(whole.chart->series.y, (std::vector<float>{60.5f, float(kNoDataValue), 62.0f}));
    EXPECT_EQ(whole.chart->look.xScale.manualMin, whole.chart->series.x.front());
    EXPECT_EQ(whole.chart->look.xScale.manualMax, whole.chart->series.x.back());

    const SeriesRead past = readSeries(runFile, std::nullopt, kNow, kGerman, 2);
    EXPECT_FALSE(past.chart);
    EXPECT_TRUE(past.tooLong);
    EXPECT_EQ(past.error, kChartTooLargeError);
}
