// The built kslm_2 against metersim, driven over the accessibility bus by online_run.py: an
// online run of 20 readings at 0.5 s, its points exported from the window and saved as a
// graph file, and the file read back.
#include "KeyedRun.h"
#include "Processes.h"

#include "graphmodel/GraphFile.h"
#include "graphmodel/GraphText.h"
#include "graphmodel/GraphStatistics.h"
#include "graphmodel/Weighting.h"
#include "support/TestFormats.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <optional>

namespace {

// What online_run.py found after it drove an online run of kslm_2 against metersim with these
// options and saved it as graphFile; empty, with the test failed, when the drive went wrong.
std::optional<QJsonObject> driveOnlineRun(const QString& graphFile, const QStringList& options)
{
    const QString resultFile = graphFile + ".json";
    Program driver = driverScript(QStringList{ONLINE_RUN_PY, "--kslm2", KSLM2_PATH, "--metersim", METERSIM_PATH,
                                      "--graph-file", graphFile, "--result", resultFile}
        + options);
    if (!driver.process.waitForFinished(180'000)) {
        ADD_FAILURE() << "the drive did not end";
        return std::nullopt;
    }
    const QString errors = QString::fromUtf8(driver.process.readAll());
    QFile result(resultFile);
    if (driver.process.exitCode() != 0 || !result.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << errors.toStdString();
        return std::nullopt;
    }
    return QJsonDocument::fromJson(result.readAll()).object();
}

} // namespace

TEST(EndToEnd, OnlineRunSavedAsAGraphFileGivesTheSamePoints)
{
    QTemporaryDir dir;
    const QString graphFile = dir.filePath("run.ghf");
    const std::optional<QJsonObject> drive = driveOnlineRun(graphFile, {"--count", "20", "--rate", "0,5"});
    ASSERT_TRUE(drive);
    const QJsonObject& result = *drive;
    const QJsonObject fields = result["fields"].toObject();

    const GraphFileRead read = readGraphFile(graphFile);
    ASSERT_TRUE(read.chart) << read.error.toStdString();
    const GraphSeries& s = read.chart->series;
    ASSERT_EQ(s.points(), 20);

    // Every point of the window, as its export listed it, is the file's.
    const QStringList lines = result["clipboard"].toString().split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 11 + 20) << lines.join(" | ").toStdString();
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(lines[11 + i], graphTextLine(s.x[std::size_t(i)], s.y[std::size_t(i)], kGerman, u'\t')) << i;

    // At the rate, rounded up to the next of the meter's frames (every 250 ms).
    for (int i = 1; i < 20; ++i) {
        const double spacing = (s.x[std::size_t(i)] - s.x[std::size_t(i - 1)]) / kOneSecond;
        EXPECT_GE(spacing, 0.495) << i;
        EXPECT_LE(spacing, 1.5) << i;
    }

    const LevelStatistics levels = levelStatistics(s, 0, 19);
    EXPECT_EQ(fields["Datensatz"].toString(), "20");
    // The start time is the moment the run started; its first reading comes a frame or a rate
    // step later, which can fall into the next second.
    const QString started = fields["Start Zeit"].toString();
    QStringList shortlyBeforeTheFirstReading;
    for (int seconds = 0; seconds <= 2; ++seconds)
        shortlyBeforeTheFirstReading << formatDateTime(s.x[0] - seconds * kOneSecond, kGerman);
    EXPECT_TRUE(shortlyBeforeTheFirstReading.contains(started))
        << started.toStdString() << " vs " << shortlyBeforeTheFirstReading.join(", ").toStdString();
    EXPECT_EQ(fields["Mittel"].toString(), formatLevel(*levels.average, kGerman));
    EXPECT_EQ(fields["Maximum"].toString(), formatLevel(levels.maximum->level, kGerman));
    EXPECT_EQ(fields["Minimum"].toString(), formatLevel(levels.minimum->level, kGerman));
}

TEST(EndToEnd, OnlineRunKeepsTheWeightingsAndTheRealRateItGot)
{
    QTemporaryDir dir;
    const QString graphFile = dir.filePath("weighting.ghf");
    // At 0,1 s, faster than the meter's frames; A/C and FAST/SLOW pressed on the meter after 6 readings.
    const std::optional<QJsonObject> drive
        = driveOnlineRun(graphFile, {"--count", "16", "--rate", "0,1", "--rate-note", "--press-keys-after", "6"});
    ASSERT_TRUE(drive);
    const QJsonObject& result = *drive;

    // The set-up said how often the readings would come.
    EXPECT_TRUE(result["rateNote"].toString().contains(QStringLiteral("nicht alle 0,1 s")))
        << result["rateNote"].toString().toStdString();

    const std::optional<KeyedRun> run = readKeyedRun(graphFile, 16, 6);
    ASSERT_TRUE(run);
    const GraphSeries& s = run->series;
    // Every frame, not every 0,1 s.
    EXPECT_NEAR((s.x[15] - s.x[0]) / 15 / kOneSecond, 0.25, 0.02);

    // The live window and the file opened again both show the change and its time.
    const QString expected = QStringLiteral("A FAST; C SLOW ab ")
        + toQDateTime(s.x[std::size_t(run->slowFrom)]).toString(QStringLiteral("HH:mm:ss"));
    EXPECT_EQ(result["fields"].toObject()["Bewertung"].toString(), expected);
    EXPECT_EQ(result["reopened"].toObject()["Bewertung"].toString(), expected);
    EXPECT_EQ(result["reopened"].toObject()["Datensatz"].toString(), "16");
}
