// The online run against the meter model in virtual time: the link decodes the meter's
// frames and hands every reading to the run, as in the program.
#include "RunFixture.h"

#include "core/TextTable.h"
#include "meter/CommandLetters.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Test times are DateTime values, so every span of seconds is a multiple of kOneSecond and
// dividing by it gives seconds back.
constexpr DateTime kOneHour = 3600 * kOneSecond;

// Seconds between consecutive points 0 .. count - 1.
std::vector<double> spacings(const GraphSeries& s, int count)
{
    std::vector<double> out;
    // Starting at 1 makes a count of 0 or 1 give an empty list. Ten points give nine gaps, and gap
    // k lies between points k and k + 1. The count is passed in because the series of a running
    // run already has its full length, with points not yet filled.
    for (int i = 1; i < count; ++i)
        out.push_back((s.x[std::size_t(i)] - s.x[std::size_t(i - 1)]) / kOneSecond);
    return out;
}

// Steps virtual time until the run holds at least this many readings. It does not fail when the
// limit is reached first, so a test that depends on the count must check it.
void runUntilReadings(RunFixture& f, int count)
{
    // One millisecond a step stops the clock close behind the wanted reading, before the next one
    // is due. The limit of 3,000 s keeps a run that takes nothing from looping forever, and still
    // leaves room for the longest use here, 2000 readings at 1 s.
    for (int ms = 0; ms < 3'000'000 && f.run.readingCount() < count; ++ms)
        f.clock.runFor(1);
}

// Builds a reading by hand, so that a test can choose level and time stamp itself and hand it
// straight to TakeOnlineReading without the link. Fields not set here keep their defaults.
LiveReading reading(float level, DateTime at)
{
    LiveReading r;
    r.level = level;
    r.receivedAt = at;
    return r;
}

} // namespace

TEST(OnlineRun, ReadingsAreTakenAtTheRateRoundedUpToTheNextFrame)
{
    struct Case {
        const char* rate;
        int framePeriodMs;
        double spacing;
    };
    const Case cases[] = {
        {"0,2", 300, 0.3}, // every frame
        {"0,5", 300, 0.6}, // every second frame
        {"0,2", 200, 0.2}, // a frame exactly at the rate is taken
    };
    for (const Case& c : cases) {
        MeterOptions options;
        options.periodMs = c.framePeriodMs;
        RunFixture f(options);
        ASSERT_TRUE(f.link.connected()) << c.rate;
        f.start(c.rate, " 2000");
        ASSERT_TRUE(f.marks.runActive) << c.rate;
        f.clock.runFor(6000);
        const int n = f.run.readingCount();
        EXPECT_NEAR(n, 6.0 / c.spacing, 1.0) << c.rate;
        for (double s : spacings(f.series(), n))
            EXPECT_NEAR(s, c.spacing, 0.002) << c.rate << " every " << c.framePeriodMs << " ms";
        EXPECT_EQ(f.live->field(GraphField::DataNo), QString::number(n)) << c.rate;
        EXPECT_FALSE(f.series().hasData(n)) << c.rate;
        EXPECT_TRUE(f.marks.unsaved.online) << c.rate;
    }
}

TEST(OnlineRun, FullCountStopsByItselfWithoutACut)
{
    RunFixture f;
    f.start("1,0", " 2000");
    ASSERT_TRUE(f.marks.runActive);
    EXPECT_FALSE(f.runEnabled);
    EXPECT_TRUE(f.stopEnabled);
    EXPECT_FALSE(f.clearEnabled);
    runUntilReadings(f, 2000);
    f.clock.runFor(10);

    EXPECT_FALSE(f.marks.runActive) << "the 2000th reading stopped the run";
    EXPECT_TRUE(f.runEnabled);
    EXPECT_FALSE(f.stopEnabled);
    EXPECT_TRUE(f.clearEnabled);
    const GraphSeries& s = f.series();
    ASSERT_EQ(s.points(), 2000);
    EXPECT_TRUE(s.hasData(1999));
    for (double spacing : spacings(s, 2000))
        ASSERT_NEAR(spacing, 1.0, 0.002);
    EXPECT_EQ(f.live->field(GraphField::AvgAll), formatLevel(*levelStatistics(s, 0, 1999).average, f.formats));
    EXPECT_EQ(f.live->thumbs, (SliderThumbs{666, 1333}));
    EXPECT_TRUE(f.live->cursorsShown);
    EXPECT_EQ(f.run.readingCount(), 2000);
}

TEST(OnlineRun, StopAfterTenReadings)
{
    RunFixture f;
    f.start("0,5", " 2000");
    const DateTime started = f.wallClock.now();
    EXPECT_EQ(f.live->field(GraphField::StartTime), formatDateTime(started, f.formats));
    EXPECT_NEAR((f.live->model.look.xScale.manualMax - started) / kOneSecond, 100.0, 1e-6);
    runUntilReadings(f, 10);
    f.clock.runFor(100);
    ASSERT_EQ(f.run.readingCount(), 10);
    EXPECT_EQ(f.live->latestReading, f.series().y[9]) << "the limit alarm hears every reading";
    f.run.StopOnlineRun();
    EXPECT_FALSE(f.live->latestReading) << "and that the run ended";

    const GraphSeries& s = f.series();
    ASSERT_EQ(s.points(), 10);
    EXPECT_TRUE(s.hasData(9));
    EXPECT_DOUBLE_EQ(f.live->model.look.xScale.manualMax, f.wallClock.now());
    EXPECT_DOUBLE_EQ(f.live->model.look.xScale.manualMin, started);
    double sum = 0;
    for (float y : s.y)
        sum += y;
    EXPECT_EQ(f.live->field(GraphField::AvgAll), formatLevel(sum / 10, f.formats));
    EXPECT_EQ(f.live->sliderMaximum, 9);
    EXPECT_EQ(f.live->thumbs, (SliderThumbs{3, 6}));
    EXPECT_TRUE(f.live->cursorsShown);
    EXPECT_TRUE(f.runEnabled);
    EXPECT_FALSE(f.stopEnabled);
    EXPECT_TRUE(f.marks.unsaved.online) << "stopping neither saves nor clears the mark";

    f.clock.runFor(2000);
    EXPECT_EQ(f.run.readingCount(), 10) << "no reading after the stop";
}

TEST(OnlineRun, StopBeforeAnyReadingOrAfterOneShowsNoCursors)
{
    // Two cursors need at least two points. None and one are the counts below that, and none is
    // also where an average would divide by zero.
    for (int readings : {0, 1}) {
        RunFixture f;
        // Lines the last run left, which must not stand over the new series.
        f.live->model.cursorLines[0].x = f.wallClock.now() + 50 * kOneSecond;
        f.start("0,5", " 2000");
        // For 0 the helper returns at once, so the stop follows the start directly.
        runUntilReadings(f, readings);
        f.run.StopOnlineRun();
        EXPECT_EQ(f.series().points(), readings);
        // Without readings the average field shows a formatted zero, and with one reading that
        // reading itself.
        EXPECT_EQ(f.live->field(GraphField::AvgAll), readings ? formatLevel(f.series().y[0], f.formats) : "0,0");
        EXPECT_FALSE(f.live->cursorsShown) << readings;
        EXPECT_EQ(f.live->sliderMaximum, 0) << readings;
        EXPECT_EQ(f.live->model.cursorLines[0].x, 0.0) << readings;
        EXPECT_EQ(f.live->field(GraphField::CursorA), "") << readings;
    }
}

TEST(OnlineRun, SetupTextsThatStartNothing)
{
    struct Case {
        const char* rate;
        const char* count;
        const char* message; // the count's message, or empty
        const char* error;   // the rate's error, or empty
    };
    const Case cases[] = {
        {"0,5", "12 4", "12 4nicht gültig", ""},
        {"0,5", "     ", "     nicht gültig", ""},
        {"0,5", "    0", "    0nicht gültig", ""}, // would never end
        {"abc", " 2000", "", "'abc' is not a valid floating point value"},
        {"", " 2000", "", "'' is not a valid floating point value"},
        {"0", " 2000", "", "'0' ist keine Messrate: eine Messrate liegt zwischen 0,1 und 3600 Sekunden."},
        {"0,05", " 2000", "", "'0,05' ist keine Messrate: eine Messrate liegt zwischen 0,1 und 3600 Sekunden."},
        {"3600,5", " 2000", "", "'3600,5' ist keine Messrate: eine Messrate liegt zwischen 0,1 und 3600 Sekunden."},
        {"inf", " 2000", "", "'inf' is not a valid floating point value"},
        {"-1", "12 4", "", "'-1' ist keine Messrate: eine Messrate liegt zwischen 0,1 und 3600 Sekunden."}, // the rate first
    };
    for (const Case& c : cases) {
        RunFixture f;
        const ChartModel before = f.live->model;
        const std::map<GraphField, QString> fields = f.live->fields;
        f.start(c.rate, c.count);
        EXPECT_FALSE(f.marks.runActive) << c.rate << " " << c.count;
        EXPECT_EQ(f.messages, c.message[0] ? QStringList{c.message} : QStringList{}) << c.count;
        EXPECT_EQ(f.errors, c.error[0] ? QStringList{c.error} : QStringList{}) << c.rate;
        EXPECT_EQ(f.live->model, before) << c.rate << " " << c.count;
        EXPECT_EQ(f.live->fields, fields) << c.rate << " " << c.count;
        EXPECT_FLOAT_EQ(f.rate, 0.2f);
        EXPECT_TRUE(f.runEnabled);
        EXPECT_FALSE(f.stopEnabled);
    }
    // The ends of what is accepted.
    for (const auto& [rate, count, seconds, points] :
        {std::tuple{"0,1", "    1", 0.1f, 1}, std::tuple{"3600", "99999", 3600.0f, 99'999}}) {
        RunFixture f;
        f.start(rate, count);
        EXPECT_TRUE(f.marks.runActive) << rate;
        EXPECT_FLOAT_EQ(f.rate, seconds);
        EXPECT_EQ(f.series().points(), points);
    }
}

TEST(OnlineRun, SetupDialogOpensWithTheLiveRateAndThePeriodOf2000Readings)
{
    // The meter's frames come every 250 ms, so 2000 readings at 0,2 s take 2000 frames.
    RunFixture f;
    f.run.StartOnlineRun();
    EXPECT_EQ(f.setupShown, QStringList{"0,2|0:8:20"});
    EXPECT_EQ(f.setupFramePeriods, std::vector<std::optional<int>>{250});
    EXPECT_FALSE(f.marks.runActive) << "cancelled";
    EXPECT_EQ(f.series().points(), 2000);

    // A rate beyond the list: the entry stays, the period follows the rate.
    f.start("45", " 2000");
    EXPECT_EQ(f.live->rateEntry, 1);
    f.run.StopOnlineRun();
    f.run.StartOnlineRun();
    EXPECT_EQ(f.setupShown.last(), "0,2|25:0:0");
}

// Hands readings straight to the run, so that their time stamps can leap ahead while the clock
// moves only by the rate.
TEST(OnlineRun, ExtremesXRangeAndRedrawsFollowEachReading)
{
    RunFixture f;
    f.start("0,1", " 2000");
    ASSERT_EQ(f.live->rateEntry, 0);
    const DateTime t0 = f.wallClock.now();
    const int redrawsBefore = f.live->redraws;
    // The levels repeat at the top and at the bottom to test ties, and the times lie on both sides
    // of the axis end at 100 s and of its next end at 131 s.
    const struct {
        float level;
        double atSecond;
    } readings[] = {{70.0f, 1}, {80.0f, 2}, {80.0f, 3}, {60.0f, 101}, {60.0f, 120}, {90.5f, 140}};
    for (const auto& r : readings) {
        // Exactly one rate passes before each reading, which is enough for it to be taken. The
        // rate is measured on this clock and not on the reading's stamp.
        f.clock.advance(100);
        f.run.TakeOnlineReading(reading(r.level, t0 + r.atSecond * kOneSecond));
    }
    ASSERT_EQ(f.run.readingCount(), 6);
    EXPECT_EQ(f.live->field(GraphField::Max), "90,5");
    EXPECT_EQ(f.live->field(GraphField::Min), "60,0");
    EXPECT_EQ(f.live->field(GraphField::MinTime), formatDateTime(t0 + 101 * kOneSecond, f.formats))
        << "equal minima keep the first";
    // The axis end goes from 100 to 101 + 30 = 131 s, stays there for the reading at 120 s, and
    // goes to 140 + 30 = 170 s.
    EXPECT_NEAR((f.live->model.look.xScale.manualMax - t0) / kOneSecond, 170.0, 1e-6)
        << "grown by 30 s past 101 s, then past 140 s; not at 120 s";
    EXPECT_EQ(f.live->redraws - redrawsBefore, 3) << "at 0.1 s every second reading is drawn";

    // Equal maxima keep the first time too.
    RunFixture g;
    g.start("0,2", " 2000");
    const DateTime g0 = g.wallClock.now();
    for (int i = 0; i < 3; ++i) {
        g.clock.advance(200);
        g.run.TakeOnlineReading(reading(i ? 80.0f : 70.0f, g0 + i * kOneSecond));
    }
    // The levels are 70, 80 and 80, so the maximum belongs to the second reading and the minimum
    // to the first.
    EXPECT_EQ(g.live->field(GraphField::MaxTime), formatDateTime(g0 + kOneSecond, g.formats));
    EXPECT_EQ(g.live->field(GraphField::MinTime), formatDateTime(g0, g.formats));
    EXPECT_EQ(g.live->redraws, 3 + 1) << "every reading, after the start's";

    // Within the rate no reading is taken, however the frame is stamped.
    g.clock.advance(199);
    // The clock is 1 ms short of the rate. The stamp lies seconds after the last one, and still
    // the reading must be dropped.
    g.run.TakeOnlineReading(reading(99.0f, g0 + 10 * kOneSecond));
    EXPECT_EQ(g.run.readingCount(), 3);
}

TEST(OnlineRun, StartingAgainAsksEvenAfterSavingAndCancelChangesNothing)
{
    RunFixture f;
    f.start("0,5", " 2000");
    runUntilReadings(f, 3);
    f.run.StopOnlineRun();
    const QString question = GetText(u"IDS_26") + GetText(u"IDS_27");
    ASSERT_EQ(question,
        "Es sind noch Daten aus der letzten Onlinemessung vorhanden, diese Daten gehen verloren"
        "Möchten Sie die Messdaten speichern?");

    // Yes and a written file: on to the set-up dialog, which is cancelled.
    f.answers = {Answer::Yes};
    f.saves = {true};
    f.run.StartOnlineRun();
    EXPECT_EQ(f.questions, QStringList{question});
    EXPECT_TRUE(f.live->focused);
    EXPECT_EQ(f.setupShown.size(), 2);

    // Saved, and still asked; Cancel leaves everything.
    const ChartModel before = f.live->model;
    const std::map<GraphField, QString> fields = f.live->fields;
    f.answers = {Answer::Cancel};
    f.run.StartOnlineRun();
    EXPECT_EQ(f.questions.size(), 2);
    EXPECT_EQ(f.setupShown.size(), 2);
    EXPECT_EQ(f.live->model, before);
    EXPECT_EQ(f.live->fields, fields);
    EXPECT_EQ(f.run.readingCount(), 3);
    EXPECT_EQ(f.savesAsked, 1);

    // No: the readings go without a save.
    f.answers = {Answer::No};
    f.start("0,5", "   20");
    EXPECT_EQ(f.savesAsked, 1);
    EXPECT_TRUE(f.marks.runActive);
    EXPECT_EQ(f.series().points(), 20);
    EXPECT_EQ(f.run.readingCount(), 0);
    EXPECT_EQ(f.live->field(GraphField::Max), "");
    EXPECT_EQ(f.live->field(GraphField::DataNo), "3") << "kept until the first reading";
    EXPECT_EQ(f.live->thumbs, (SliderThumbs{6, 13})) << "the slider fits the new series";
}

TEST(OnlineRun, SaveThatWroteNoFileAtTheStartQuestionKeepsTheReadings)
{
    RunFixture f;
    f.start("0,5", " 2000");
    runUntilReadings(f, 4);
    f.run.StopOnlineRun();
    const ChartModel before = f.live->model;
    f.answers = {Answer::Yes};
    f.saves = {false};
    f.run.StartOnlineRun();
    EXPECT_EQ(f.savesAsked, 1);
    EXPECT_EQ(f.setupShown.size(), 1) << "only the first start's dialog";
    EXPECT_EQ(f.live->model, before);
    EXPECT_EQ(f.run.readingCount(), 4);
    EXPECT_TRUE(f.marks.unsaved.online);
}

TEST(OnlineRun, LostConnectionPausesTheRunAndReconnectionResumesIt)
{
    RunFixture f;
    f.start("0,5", " 2000");
    f.clock.runFor(3000);
    const int before = f.run.readingCount();
    ASSERT_GE(before, 5);

    f.cable.plugged = false;
    f.clock.runFor(6000);
    EXPECT_FALSE(f.link.connected());
    EXPECT_FALSE(f.runEnabled);
    EXPECT_FALSE(f.stopEnabled);
    EXPECT_TRUE(f.marks.runActive) << "the run waits";
    EXPECT_EQ(f.run.readingCount(), before);
    const int setups = int(f.setupShown.size());
    f.run.StartOnlineRun();
    EXPECT_EQ(f.setupShown.size(), setups) << "no start without a connection";

    f.cable.plugged = true;
    f.clock.runFor(4000);
    EXPECT_TRUE(f.link.connected());
    EXPECT_FALSE(f.runEnabled);
    EXPECT_TRUE(f.stopEnabled);
    EXPECT_FALSE(f.clearEnabled);
    EXPECT_GE(f.run.readingCount(), before + 3) << "readings resumed";
    const std::vector<double> gaps = spacings(f.series(), f.run.readingCount());
    EXPECT_GT(gaps[std::size_t(before - 1)], 6.0) << "the outage shows as one long interval";
}

// The rate is kept by a clock that the date and time setting does not move, while the x values
// follow the new setting.
TEST(OnlineRun, WallClockChangeMidRunKeepsTheRate)
{
    // An ASSERT in here leaves only the lambda, so the other jump is still tested.
    auto check = [](DateTime jump) {
        RunFixture f;
        f.start("0,5", " 2000");
        f.clock.runFor(3000);
        // Right after a reading, where a rule on the wall clock would take the next frame.
        runUntilReadings(f, f.run.readingCount() + 1);
        const int before = f.run.readingCount();
        // Moves only the wall clock. If the rate were measured on it, a jump back would hold up
        // readings for an hour and a jump forward would let the next frame in too early.
        f.wallClock.offset = jump;
        f.clock.runFor(3000);
        const int after = f.run.readingCount();
        ASSERT_NEAR(after - before, 6, 1);
        const DateTime across = f.series().x[std::size_t(before)] - f.series().x[std::size_t(before - 1)];
        // The gap over the change holds the jump and one normal interval. Taking the jump away has
        // to leave 0.5 s.
        EXPECT_NEAR((across - jump) / kOneSecond, 0.5, 0.002) << "x values keep the local date-time";
        std::vector<double> gaps = spacings(f.series(), after);
        // The one gap that contains the jump goes, so that all the others can be held to the rate.
        gaps.erase(gaps.begin() + (before - 1));
        for (double gap : gaps)
            EXPECT_NEAR(gap, 0.5, 0.002);
    };
    for (DateTime jump : {-kOneHour, kOneHour}) {
        // Names the failing direction in the output, as -1 or 1.
        SCOPED_TRACE(jump / kOneHour);
        check(jump);
    }
}

TEST(OnlineRun, ClosedLiveGraphEndsTheRunAndTheNextStartMakesANewOne)
{
    RunFixture f;
    f.start("0,5", " 2000");
    runUntilReadings(f, 3);
    f.live.reset();
    f.run.liveGraphClosed();
    EXPECT_FALSE(f.marks.runActive);
    EXPECT_EQ(f.run.readingCount(), 0);
    EXPECT_TRUE(f.runEnabled);
    EXPECT_FALSE(f.stopEnabled);
    f.clock.runFor(1000);

    f.start("0,5", "   10");
    EXPECT_TRUE(f.questions.isEmpty()) << "a new window holds nothing to ask about";
    ASSERT_TRUE(f.live);
    EXPECT_TRUE(f.marks.runActive);
    EXPECT_EQ(f.series().points(), 10);
}

TEST(OnlineRun, EachReadingKeepsTheWeightingItsFrameCarried)
{
    RunFixture f;
    f.start("0,5", " 2000");
    runUntilReadings(f, 4);
    // The meter's keys: C weighting, then SLOW; the readings after each carry it.
    ASSERT_TRUE(f.link.SendKeyCommand(Letter::WeightingAC));
    runUntilReadings(f, f.run.readingCount() + 2);
    ASSERT_TRUE(f.link.SendKeyCommand(Letter::FastSlow));
    runUntilReadings(f, f.run.readingCount() + 2);
    f.run.StopOnlineRun();

    const GraphSeries& s = f.series();
    const std::vector<WeightingSpan> changes = weightingChanges(s);
    ASSERT_EQ(changes.size(), 3u);
    EXPECT_EQ(changes[0].weighting, (Weighting{FrequencyWeighting::A, TimeWeighting::Fast}));
    EXPECT_EQ(changes[1].weighting, (Weighting{FrequencyWeighting::C, TimeWeighting::Fast}));
    EXPECT_EQ(changes[2].weighting, (Weighting{FrequencyWeighting::C, TimeWeighting::Slow}));
    EXPECT_GE(changes[1].first, 4);
    EXPECT_GT(changes[2].first, changes[1].first);
    EXPECT_EQ(s.weightingAt(s.points() - 1), changes[2].weighting);

    // A new run forgets the last one's weightings.
    f.answers.push_back(Answer::No);
    f.start("0,5", " 2000");
    EXPECT_TRUE(f.series().weightings.empty());
}
