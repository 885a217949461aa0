#include <QDateTime>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace {

struct Finished {
    int exitCode = -1;
    QByteArray out, err;
};

Finished runProgram(const QString& program, const QStringList& arguments)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("LC_ALL", "C.UTF-8");
    env.insert("TZ", "UTC");
    process.setProcessEnvironment(env);
    process.start(program, arguments);
    process.waitForFinished(60'000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, process.readAllStandardOutput(),
        process.readAllStandardError()};
}

QList<QJsonObject> jsonLines(const QByteArray& text)
{
    QList<QJsonObject> objects;
    for (const QByteArray& line : text.split('\n'))
        if (!line.isEmpty())
            objects << QJsonDocument::fromJson(line).object();
    return objects;
}

// Saturday 9 January 2027 05:00 to Monday 11 January 20:00, a reading every 20 s: day,
// evening and night levels with a scatter, a loud passage every 37 minutes, and Sunday
// 10:00-16:00 missing. Lines as kslm writes a .csv under the C locale.
void writeTable(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    const QDateTime start(QDate(2027, 1, 9), QTime(5, 0));
    const QDateTime gapFrom(QDate(2027, 1, 10), QTime(10, 0)), gapTo(QDate(2027, 1, 10), QTime(16, 0));
    std::uint32_t random = 12345;
    for (int i = 0; i < 63 * 180; ++i) {
        const QDateTime t = start.addSecs(20 * i);
        if (t >= gapFrom && t < gapTo)
            continue;
        random = random * 1664525u + 1013904223u;
        const double scatter = double(random >> 8) / double(1u << 24) * 6.0 - 3.0;
        const int hour = t.time().hour();
        double level = hour >= 7 && hour < 19 ? 55.0 + 5.0 * std::sin(hour) : hour >= 19 && hour < 23 ? 50.0 : 40.0;
        if (i % 111 < 4)
            level = 75.0;
        file.write(QLocale::c().toString(t, "d MMM yyyy,HH:mm:ss.zzz,").toUtf8()
            + QByteArray::number(level + scatter, 'f', 1) + '\n');
    }
}

} // namespace

TEST(AssessCommand, AgreesWithAnIndependentComputationFromTheSameFile)
{
    QTemporaryDir dir;
    const QString table = dir.filePath("three-days.csv");
    writeTable(table);
    const QStringList settings{"--limits", "55,45", "--surcharge", "--holidays", "2027-01-11"};

    const Finished kslm = runProgram(KSLM_PATH, QStringList{"assess", table, "--json"} + settings);
    ASSERT_EQ(kslm.exitCode, 0) << kslm.err.constData();
    const Finished reference
        = runProgram("/usr/bin/python3", QStringList{ASSESS_REFERENCE, table} + settings + QStringList{"--threshold", "65"});
    ASSERT_EQ(reference.exitCode, 0) << reference.err.constData();

    QList<QJsonObject> days;
    int events = 0;
    for (const QJsonObject& o : jsonLines(kslm.out)) {
        if (o["kind"] == QStringLiteral("day"))
            days << o;
        events += o["kind"] == QStringLiteral("event");
    }
    const QList<QJsonObject> expected = jsonLines(reference.out);
    ASSERT_EQ(days.size() + 1, expected.size()) << kslm.out.constData();
    EXPECT_EQ(events, expected.last()["events"].toInt());
    EXPECT_GT(events, 30);

    const auto near = [](const QJsonValue& actual, const QJsonValue& wanted, double tolerance) {
        return wanted.isNull() ? actual.isNull() : !actual.isNull() && std::abs(actual.toDouble() - wanted.toDouble()) <= tolerance;
    };
    for (int i = 0; i < days.size(); ++i) {
        const QJsonObject& d = days[i];
        const QJsonObject& e = expected[i];
        SCOPED_TRACE(e["date"].toString().toStdString());
        ASSERT_EQ(d["date"], e["date"]);
        for (const char* key : {"ld", "le", "ln"}) {
            EXPECT_TRUE(near(d[key]["leq"], e[key], 0.1)) << key << ' ' << d[key]["leq"].toDouble();
            EXPECT_TRUE(near(d[key]["coverage"], e[QString(key) + "Coverage"], 0.001)) << key;
        }
        EXPECT_TRUE(near(d["lden"], e["lden"], 0.1)) << d["lden"].toDouble();
        EXPECT_TRUE(near(d["ratingDay"]["leq"], e["ratingDay"], 0.1)) << d["ratingDay"]["leq"].toDouble();
        EXPECT_TRUE(near(d["ratingNight"]["leq"], e["ratingNight"], 0.1));
        EXPECT_TRUE(near(d["ratingNight"]["coverage"], e["ratingNightCoverage"], 0.001));
        EXPECT_EQ(d["ratingNight"]["loudestHour"].toString().left(16), e["loudestHour"].toString());
        EXPECT_TRUE(near(d["ratingDay"]["excess"], e["dayExcess"], 1e-9));
        EXPECT_TRUE(near(d["ratingNight"]["excess"], e["nightExcess"], 1e-9));
    }
    // Sunday lost six of its twelve day hours: shown, and marked.
    const QJsonObject sunday = days[2];
    ASSERT_EQ(sunday["date"], QStringLiteral("2027-01-10"));
    EXPECT_NEAR(sunday["ld"]["coverage"].toDouble(), 0.5, 1e-9);
    EXPECT_FALSE(sunday["ld"]["enough"].toBool());
    EXPECT_FALSE(sunday["ld"]["leq"].isNull());
}

TEST(AssessCommand, TextFormAndBadSettings)
{
    QTemporaryDir dir;
    const QString table = dir.filePath("three-days.csv");
    writeTable(table);
    const Finished text = runProgram(KSLM_PATH, {"assess", table, "--periods", "de", "--limits", "55,", "--language", "de"});
    ASSERT_EQ(text.exitCode, 0) << text.err.constData();
    const QString out = QString::fromUtf8(text.out);
    for (const char* expected : {"Ld 06-18", "Le 18-22", "Ln 22-06", "Lden", "Grenzwert 55.0", "50 % *",
             "Gesamte Messreihe", "* zu weniger als 75 % abgedeckt"})
        EXPECT_TRUE(out.contains(QString::fromUtf8(expected))) << expected << '\n' << text.out.constData();

    for (const QStringList& bad : {QStringList{"--periods", "19-07-23"}, QStringList{"--limits", "55"},
             QStringList{"--limits", "a,b"}, QStringList{"--coverage", "120"}, QStringList{"--holidays", "25.12.2027"}}) {
        const Finished f = runProgram(KSLM_PATH, QStringList{"assess", table} + bad);
        EXPECT_EQ(f.exitCode, 2) << bad.join(u' ').toStdString();
        EXPECT_TRUE(f.out.isEmpty());
    }
    EXPECT_EQ(runProgram(KSLM_PATH, {"assess", dir.filePath("missing.csv")}).exitCode, 3);
}
