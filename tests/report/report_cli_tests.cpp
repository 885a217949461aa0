#include "PdfText.h"
#include "support/FileBytes.h"

#include <QFile>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString kFixture = QStringLiteral(KSLM_FIXTURES "/report/street.ghf");

struct Outcome {
    int exitCode = -1;
    QString errors;
};

// Without a display: the program picks its platform itself.
Outcome run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.insert(QStringLiteral("SOURCE_DATE_EPOCH"), QStringLiteral("1797670800")); // 19.12.2026 09:00:00 UTC
    process.setProcessEnvironment(env);
    process.start(program, arguments);
    process.waitForFinished(120'000);
    // After a crash exitCode() means nothing, so -1 takes its place, a value that no test here
    // expects.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
        QString::fromUtf8(process.readAllStandardError())};
}

} // namespace

TEST(ReportCommandLine, WindowProgramWritesTheReportWithoutADisplay)
{
    QTemporaryDir dir;
    const QString german = dir.filePath("de.pdf");
    const Outcome de = run(KSLM_2_PATH, {"--report", kFixture, "-o", german});
    ASSERT_EQ(de.exitCode, 0) << de.errors.toStdString();
    const QString text = simplified(pdfFileText(german));
    EXPECT_TRUE(text.contains(QStringLiteral("Messbericht")));
    EXPECT_TRUE(text.contains(QStringLiteral("Lkw fährt vorbei")));

    const QString english = dir.filePath("en.pdf");
    ASSERT_EQ(run(KSLM_2_PATH, {"--report", kFixture, "--language", "en", "-o", english}).exitCode, 0);
    EXPECT_TRUE(simplified(pdfFileText(english)).contains(QStringLiteral("Measurement report")));

    // The time comes from SOURCE_DATE_EPOCH, so a second run gives the same bytes.
    const QString again = dir.filePath("again.pdf");
    ASSERT_EQ(run(KSLM_2_PATH, {"--report", kFixture, "-o", again}).exitCode, 0);
    EXPECT_EQ(bytesOf(again), bytesOf(german));
}

TEST(ReportCommandLine, KslmRunsTheWindowProgramWithTheSameArguments)
{
    QTemporaryDir dir;
    const QString direct = dir.filePath("direct.pdf");
    const QString viaKslm = dir.filePath("kslm.pdf");
    ASSERT_EQ(run(KSLM_2_PATH, {"--report", kFixture, "--language", "en", "-o", direct}).exitCode, 0);
    const Outcome r = run(KSLM_PATH, {"report", kFixture, "--language", "en", "-o", viaKslm});
    ASSERT_EQ(r.exitCode, 0) << r.errors.toStdString();
    // The bytes can match because run() gives both programs the same SOURCE_DATE_EPOCH.
    EXPECT_EQ(bytesOf(viaKslm), bytesOf(direct));
}

TEST(ReportCommandLine, FailuresHaveTheirExitCodesAndWriteNothing)
{
    QTemporaryDir dir;
    const QString shortRec = dir.filePath("short.rec");
    ASSERT_TRUE(writeBytes(shortRec, QByteArray(10, '\0')));
    const QString out = dir.filePath("out.pdf");
    struct Case {
        const char* name;
        QString program;
        QStringList arguments;
        int exitCode;
    };
    const Case cases[] = {
        {"no output", KSLM_2_PATH, {"--report", kFixture}, 2},
        {"not a graph or collection file", KSLM_2_PATH, {"--report", dir.filePath("notes.txt"), "-o", out}, 2},
        {"a data set of a graph file", KSLM_2_PATH, {"--report", kFixture, "--set", "2", "-o", out}, 2},
        {"a set that is no number", KSLM_2_PATH, {"--report", shortRec, "--set", "zwei", "-o", out}, 2},
        {"an unknown language", KSLM_2_PATH, {"--report", kFixture, "--language", "fr", "-o", out}, 2},
        {"a missing file", KSLM_2_PATH, {"--report", dir.filePath("missing.ghf"), "-o", out}, 3},
        {"a collection file too short", KSLM_2_PATH, {"--report", shortRec, "-o", out}, 3},
        {"an output folder that is not there", KSLM_2_PATH, {"--report", kFixture, "-o", dir.filePath("no/out.pdf")}, 6},
        {"kslm without a file", KSLM_PATH, {"report", "-o", out}, 2},
        {"kslm passes the code on", KSLM_PATH, {"report", dir.filePath("missing.ghf"), "-o", out}, 3},
    };
    for (const Case& c : cases) {
        const Outcome r = run(c.program, c.arguments);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.name << ": " << r.errors.toStdString();
        EXPECT_FALSE(r.errors.isEmpty()) << c.name;
        EXPECT_FALSE(QFile::exists(out)) << c.name;
    }
}

TEST(ReportCommandLine, StandardFormsReportTheFiguresOfTheGraphTheyCameFrom)
{
    QTemporaryDir dir;
    // The report's lines of times, counts and figures, blanks simplified.
    const auto figures = [](const QString& pdf) {
        QStringList lines;
        static const QRegularExpression kept(QStringLiteral("^(Start|End|Readings|Maximum|Minimum|L|SEL)"));
        for (const QString& line : pdfFileText(pdf).split(u'\n'))
            if (kept.match(line).hasMatch() && !line.startsWith(u"Limit"))
                lines << line.simplified();
        return lines;
    };
    const QString ghfPdf = dir.filePath("ghf.pdf");
    ASSERT_EQ(run(KSLM_PATH, {"report", kFixture, "--language", "en", "-o", ghfPdf}).exitCode, 0);
    const QStringList expected = figures(ghfPdf);
    ASSERT_TRUE(expected.filter(QStringLiteral("Leq")).size() == 1) << expected.join('\n').toStdString();
    for (const QStringList& form : {QStringList{"street.csv", "--iso"}, QStringList{"street.jsonl"}}) {
        SCOPED_TRACE(form[0].toStdString());
        const QString file = dir.filePath(form[0]);
        const Outcome exported = run(KSLM_PATH, QStringList{"export", kFixture, "-o", file} + form.mid(1));
        ASSERT_EQ(exported.exitCode, 0) << exported.errors.toStdString();
        const QString pdf = file + ".pdf";
        const Outcome report = run(KSLM_PATH, {"report", file, "--language", "en", "-o", pdf});
        ASSERT_EQ(report.exitCode, 0) << report.errors.toStdString();
        EXPECT_EQ(figures(pdf), expected);
    }
}
