// The text files the program writes, opened by LibreOffice Calc as a spreadsheet user
// would import them, and written back as CSV: fields, characters and numbers as meant.
// Skipped where LibreOffice is not installed (scripts/ensure-packages installs it).
#include "FakeProgress.h"

#include "files/Cp1252.h"
#include "files/IsoTable.h"
#include "files/TextExports.h"
#include "support/FileBytes.h"
#include "support/TestFormats.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QUrl>

namespace {


GraphSeries series()
{
    GraphSeries s;
    s.reset(3);
    for (int i = 0; i < 3; ++i) {
        s.x[std::size_t(i)] = *encodeDate(2014, 10, 13) + *encodeTime(8, 5, 3 + i, 7);
        s.y[std::size_t(i)] = 60.5f + float(i);
    }
    return s;
}

QString exportTo(const QTemporaryDir& dir, const QString& name, char separator, const SystemFormats& formats)
{
    const QString path = dir.filePath(name);
    const GraphSeries s = series();
    AtomicFile file(path);
    EXPECT_TRUE(file.open());
    FakeProgress progress;
    exportGraphText([&] { return &s; }, {1, 3}, separator, formats, progress, file);
    EXPECT_EQ(file.commit(), std::nullopt);
    return path;
}

class Calc {
public:
    QTemporaryDir dir;

    // The rows Calc makes of a text file imported with these options (separator, quote,
    // character set 1 = Windows-1252, first line, column types, language), written out as
    // UTF-8 CSV with every text cell quoted, so a bare field is a number, date or time.
    std::vector<QStringList> rows(const QString& path, const QString& importOptions)
    {
        QProcess soffice;
        soffice.start("soffice",
            {"-env:UserInstallation=" + QUrl::fromLocalFile(dir.filePath("profile")).toString(), "--headless",
                "--infilter=Text - txt - csv (StarCalc):" + importOptions, "--convert-to",
                "csv:Text - txt - csv (StarCalc):44,34,76,1,,1033,true,true,false", "--outdir", dir.filePath("out"),
                path});
        soffice.waitForFinished(120000);
        QFile out(QDir(dir.filePath("out")).filePath(QFileInfo(path).completeBaseName() + ".csv"));
        std::vector<QStringList> result;
        if (!out.open(QIODevice::ReadOnly))
            return result;
        for (const QString& line : QString::fromUtf8(out.readAll()).split(u'\n', Qt::SkipEmptyParts))
            result.push_back(line.trimmed().split(u','));
        return result;
    }
};

bool available()
{
    return !QStandardPaths::findExecutable("soffice").isEmpty();
}

} // namespace

TEST(LibreOffice, GraphExportsOpenAsDatesTimesAndNumbers)
{
    if (!available())
        GTEST_SKIP() << "soffice is not installed";
    QTemporaryDir dir;
    Calc calc;

    // An English system's comma-separated file.
    const auto english = calc.rows(exportTo(dir, "english.csv", ',', kEnglish), "44,34,1,1,,1033");
    ASSERT_EQ(english.size(), 3u);
    EXPECT_EQ(english[0], QStringList({"10/13/2014", "08:05:03.007", "60.5"})) << english[0].join('|').toStdString();
    EXPECT_EQ(english[2][2], "62.5");

    // A German system's tab-separated file, imported in German.
    const auto german = calc.rows(exportTo(dir, "german.txt", '\t', kGerman), "9,34,1,1,1/4/2/1/3/1,1031");
    ASSERT_EQ(german.size(), 3u);
    EXPECT_EQ(german[0].value(0), "10/13/2014") << "the date as a date";
    EXPECT_EQ(german[0].value(2), "60.5") << "the level as a number";
    // German Calc reads a time only with its decimal comma before the milliseconds; the
    // point the file has keeps the time a text there.
    EXPECT_EQ(german[0].value(1), "\"08:05:03.007\"");

    // A German system's comma-separated file: its numbers carry a point, so they stay one
    // field and read as numbers with a point language.
    const auto germanCsv = calc.rows(exportTo(dir, "german.csv", ',', kGerman), "44,34,1,1,1/4/2/1/3/1,1033");
    ASSERT_EQ(germanCsv.size(), 3u);
    EXPECT_EQ(germanCsv[1], QStringList({"10/13/2014", "08:05:04.007", "61.5"})) << germanCsv[1].join('|').toStdString();
}

TEST(LibreOffice, TableLinesKeepTheirCellsAndCharacters)
{
    if (!available())
        GTEST_SKIP() << "soffice is not installed";
    QTemporaryDir dir;
    const QString path = dir.filePath("table.txt");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    TableStore table = TableStore::listTable();
    table.appendLine(toCp1252(u"13.10.14\t08:05:03.007\t94,5\tGeräusch € \tx\ty"), '\t');
    QByteArray bytes;
    appendTableLine(bytes, table, 1, '\t', u',');
    file.write(bytes);
    file.close();

    Calc calc;
    const auto rows = calc.rows(path, "9,34,1,1,1/4/2/1/3/1,1031");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0], QStringList({"10/13/2014", "\"08:05:03.007\"", "94.5", "\"Geräusch € \"", "\"x\"", "\"y\""}))
        << rows[0].join('|').toStdString();
}

TEST(LibreOffice, StandardCsvOpensWithDatesAndNumbersInEveryLanguage)
{
    if (!available())
        GTEST_SKIP() << "soffice is not installed";
    QTemporaryDir dir;
    const QString path = dir.filePath("standard.csv");
    const GraphSeries s = series();
    std::vector<IsoReading> readings;
    for (int i = 0; i < s.points(); ++i)
        readings.push_back({s.x[std::size_t(i)], s.y[std::size_t(i)], "A", "FAST", u"Straße, Nord"_qs});
    ASSERT_TRUE(writeBytes(path, isoCsvHeader() + isoCsvLines(readings, QTimeZone("Europe/Berlin"))));
    Calc calc;
    // UTF-8 (76), comma, quote; the languages of an English and a German Calc.
    for (const char* language : {"1033", "1031"}) {
        SCOPED_TRACE(language);
        const auto rows = calc.rows(path, QStringLiteral("44,34,76,1,,%1").arg(language));
        ASSERT_EQ(rows.size(), 4u);
        EXPECT_EQ(rows[0].value(0), "\"time\"");
        // localTime as a date, the data set's name whole (the output splits at its comma).
        EXPECT_EQ(rows[1].value(1), "2014-10-13T08:05:03.007") << rows[1].join('|').toStdString();
        EXPECT_EQ(rows[3].value(4), "\"FAST\"");
        EXPECT_EQ(rows[3].value(5), "\"Straße");
        EXPECT_EQ(rows[3].value(6), " Nord\"");
    }
    // The level is a number where the point is the decimal separator.
    EXPECT_EQ(calc.rows(path, "44,34,76,1,,1033")[2].value(2), "61.5");
}
