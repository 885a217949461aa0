#include "Readings.h"

#include "panel/MaxMinKey.h"
#include "panel/PanelDisplay.h"
#include "panel/PanelKeys.h"

#include "core/VirtualClock.h"

#include <gtest/gtest.h>

#include <QRect>

#include <cmath>
#include <limits>
#include <set>
#include <vector>

namespace {

using Digits = std::array<int, kDigitPositions>;
// B is an image of its own that gets drawn, while U leaves a position's image alone; expected rows
// must not mix the two.
constexpr int B = kBlankDigit;
constexpr int U = PanelUpdate::kUnchanged;

} // namespace

// ---- Pure display rules ---------------------------------------------------------------

TEST(DigitIndices, FourPositionsWithAHalfDigitInFront)
{
    struct Case {
        std::int32_t n;
        std::optional<Digits> digits;
    };
    // No value means that the row stays as it is, which is not the same as drawing {B, 0, 0, 0}.
    // 10999 still gives digits and 11000 no longer does.
    const Case cases[] = {
        {943, Digits{B, 9, 4, 3}},
        {1050, Digits{1, 0, 5, 0}},
        {57, Digits{B, 0, 5, 7}},
        {0, Digits{B, 0, 0, 0}},
        {1999, Digits{1, 9, 9, 9}},
        // A thousands digit other than 1 is never drawn.
        {2345, Digits{B, 3, 4, 5}},
        {10000, Digits{B, 0, 0, 0}},
        {10999, Digits{B, 9, 9, 9}},
        // Beyond what the positions can show: no image changes.
        {11000, std::nullopt},
        {12000, std::nullopt},
        {65535, std::nullopt},
        {-1, std::nullopt},
        {std::numeric_limits<std::int32_t>::min(), std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(digitIndices(c.n), c.digits) << c.n;
}

TEST(PanelDrawWait, TheNewestReadingAtMostEveryTenthOfASecond)
{
    struct Case {
        const char* name;
        std::optional<std::uint32_t> lastDrawn;
        std::uint32_t now;
        std::uint32_t wait;
    };
    const Case cases[] = {
        {"nothing drawn yet", std::nullopt, 5000, 0},
        {"a frame time of the line later", 5000, 5020, 80},
        {"at once", 5000, 5000, 100},
        {"just in time", 5000, 5100, 0},
        {"at the meter's own rate", 5000, 5250, 0},
        {"across the tick's wrap", 0xFFFF'FFF0u, 0x10, 68},
    };
    for (const Case& c : cases)
        EXPECT_EQ(panelDrawWait(c.lastDrawn, c.now), c.wait) << c.name;
}

TEST(BarWidth, OnePixelPerDecibelFrom30To130)
{
    struct Case {
        float level;
        int width;
    };
    // 94.3 dB lies 64 whole decibels above 30, and the column for 30 itself makes 65. The width
    // stops at 101, the column for 130, even at 6553.5, the level of raw value 65535. NaN needs
    // its own answer because converting it to an integer is undefined.
    const Case cases[] = {
        {30.0f, 1},
        {94.3f, 65},
        {130.0f, 101},
        {6553.5f, 101},
        // Truncated toward zero: just below 30 dB still shows the first column ...
        {29.0f, 1},
        {28.1f, 1},
        // ... further down there is no bar.
        {27.9f, 0},
        {20.0f, 0},
        {0.0f, 0},
        {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(barWidth(c.level), c.width) << c.level;
}

TEST(Indicators, MaxMinTableAndCaptions)
{
    using M = MaxMinIndicators;
    // With the mode off the selection has no say: both captions are hidden whatever it holds.
    for (int select = 0; select < 4; ++select)
        EXPECT_EQ(maxMinIndicators(false, select), M::Hidden);
    // Selection 0 with the mode on leaves the captions as the previous frame left them.
    EXPECT_EQ(maxMinIndicators(true, 0), M::Unchanged);
    EXPECT_EQ(maxMinIndicators(true, 1), M::MaxOnly);
    EXPECT_EQ(maxMinIndicators(true, 2), M::MinOnly);
    EXPECT_EQ(maxMinIndicators(true, 3), M::Blinking);

    // Recording wins over a full memory.
    EXPECT_EQ(recCaption(true, true), "REC");
    EXPECT_EQ(recCaption(false, true), "FULL");
    EXPECT_EQ(recCaption(false, false), "");
    EXPECT_EQ(fastCaption(true), "FAST");
    EXPECT_EQ(fastCaption(false), "SLOW");
    EXPECT_EQ(weightingCaption(true), "dBA");
    EXPECT_EQ(weightingCaption(false), "dBC");
}

// ---- Compare and skip -----------------------------------------------------------------

struct DisplayFixture : ::testing::Test {
    VirtualClock clock;
    VirtualTimer maxMinTimer{clock};
    BusyFlags busy;
    std::vector<std::pair<bool, bool>> blinks; // phase, blink-busy flag during the tick
    // Built last because it works with the timer, the flags and blinks, and so it is destroyed
    // first. The callback copies busy.blink during the tick, since the flag is down again once
    // runFor() returns.
    PanelDisplay display{maxMinTimer, busy, [this](bool on) { blinks.emplace_back(on, busy.blink); }};
};

TEST_F(DisplayFixture, FirstReadingDrawsEverythingAndARepeatOnlyTheFrameParts)
{
    const LiveReading r = reading(kPlainA, kPlainB, 943);
    const PanelUpdate first = display.ShowReading(r);
    EXPECT_EQ(first.digits, (Digits{B, 9, 4, 3}));
    ASSERT_TRUE(first.status);
    EXPECT_EQ(first.status->battery, 3);
    EXPECT_EQ(first.status->rec, "");
    EXPECT_EQ(first.status->fast, "FAST");
    EXPECT_TRUE(first.clockTexts);
    EXPECT_FALSE(display.forceRefresh());

    const PanelUpdate again = display.ShowReading(r);
    EXPECT_EQ(again.digits, (Digits{U, U, U, U}));
    // No status at all means that no caption is touched, unlike a status with empty texts.
    EXPECT_FALSE(again.status);
    EXPECT_FALSE(again.clockTexts);
    // What is decided every frame.
    EXPECT_TRUE(again.clockShown);
    EXPECT_FALSE(again.readNumber);
    EXPECT_EQ(again.barWidth, 65);
}

TEST_F(DisplayFixture, OnlyPositionsThatChangeAreRedrawn)
{
    display.ShowReading(reading(kPlainA, kPlainB, 943));
    // From 943 to 953 only the third position differs; from 953 to 1053 the first two change,
    // blank to 1 and 9 to 0.
    EXPECT_EQ(display.ShowReading(reading(kPlainA, kPlainB, 953)).digits, (Digits{U, U, 5, U}));
    EXPECT_EQ(display.ShowReading(reading(kPlainA, kPlainB, 1053)).digits, (Digits{1, 0, U, U}));
    // 12000 leaves the digits; back at the number shown before, nothing needs drawing.
    EXPECT_EQ(display.ShowReading(reading(kPlainA, kPlainB, 12000)).digits, (Digits{U, U, U, U}));
    EXPECT_EQ(display.ShowReading(reading(kPlainA, kPlainB, 1053)).digits, (Digits{U, U, U, U}));
    // Compared with 1053 the 0 in the second position is already there, so it is left alone.
    EXPECT_EQ(display.ShowReading(reading(kPlainA, kPlainB, 10000)).digits, (Digits{B, U, 0, 0}));
}

TEST_F(DisplayFixture, ForceRefreshRedrawsDigitsIndicatorsAndBatteryButNotTheClock)
{
    const LiveReading r = reading(kPlainA | 0x01, kPlainB, 943);
    display.ShowReading(r);
    display.setForceRefresh();
    // The same bytes would normally give no status; the flag brings it back, battery included,
    // though the level has not changed.
    const PanelUpdate update = display.ShowReading(r);
    EXPECT_EQ(update.digits, (Digits{B, 9, 4, 3}));
    ASSERT_TRUE(update.status);
    EXPECT_EQ(update.status->rec, "REC");
    EXPECT_EQ(update.status->battery, 3);
    // The clock texts wait for the next second.
    EXPECT_FALSE(update.clockTexts);
    EXPECT_TRUE(display.ShowReading(reading(kPlainA | 0x01, kPlainB, 943, 0x31)).clockTexts);
    EXPECT_FALSE(display.forceRefresh());
}

TEST_F(DisplayFixture, BatteryOnlyWhenItsLevelChanges)
{
    display.ShowReading(reading(kPlainA, 0x22, 943));
    // Byte A changes and byte B does not, so a status is due but its battery field stays empty.
    const PanelUpdate other = display.ShowReading(reading(kPlainA | 0x01, 0x22, 943));
    ASSERT_TRUE(other.status);
    EXPECT_FALSE(other.status->battery);
    const PanelUpdate lower = display.ShowReading(reading(kPlainA | 0x01, 0x21, 943));
    ASSERT_TRUE(lower.status);
    EXPECT_EQ(lower.status->battery, 1);
}

TEST_F(DisplayFixture, MemoryReadNumberWithItsSign)
{
    // With 0x40 set in byte B the raw value is packed decimal: 0x0857 shows as 857, where plain
    // binary, 2135, would show as 135.
    const PanelUpdate update = display.ShowReading(reading(kPlainA, 0x40, 0x0857, 0x30, -2));
    EXPECT_EQ(update.readNumber, std::int8_t(-2));
    EXPECT_FALSE(update.clockShown);
    EXPECT_EQ(update.digits, (Digits{B, 8, 5, 7}));
}

TEST_F(DisplayFixture, SelectionThreeBlinksUnderTheBusyFlagUntilOneSelectsMax)
{
    const PanelUpdate blinking = display.ShowReading(reading(kMaxMinA, maxMinB(3), 943));
    ASSERT_TRUE(blinking.status);
    EXPECT_EQ(blinking.status->maxMin, MaxMinIndicators::Blinking);
    EXPECT_TRUE(maxMinTimer.isActive());
    // 1000 ms hold two ticks, on at 500 and off at 1000.
    clock.runFor(1000);
    EXPECT_EQ(blinks, (std::vector<std::pair<bool, bool>>{{true, true}, {false, true}}));
    EXPECT_FALSE(busy.blink);

    const PanelUpdate max = display.ShowReading(reading(kMaxMinA, maxMinB(1), 943));
    EXPECT_EQ(max.status->maxMin, MaxMinIndicators::MaxOnly);
    EXPECT_FALSE(maxMinTimer.isActive());
    clock.runFor(1000);
    EXPECT_EQ(blinks.size(), 2u);
}

TEST_F(DisplayFixture, ChangingStatusBytesDoNotHoldTheBlinkOff)
{
    // Five frames follow 200 ms apart. If each restarted the 500 ms timer, no tick would come;
    // left running, it ticks at 500 and 1000 ms.
    display.ShowReading(reading(kMaxMinA, maxMinB(3), 943));
    for (int i = 0; i < 5; ++i) {
        clock.runFor(200);
        // REC toggles every 200 ms: the status bytes change with every one of these.
        display.ShowReading(reading(std::uint8_t(kMaxMinA | (i % 2 == 0 ? 0x01 : 0x00)), maxMinB(3), 943));
    }
    EXPECT_EQ(blinks.size(), 2u);
}

TEST_F(DisplayFixture, BlinkGoesOnWithoutAPanel)
{
    PanelDisplay alone{maxMinTimer, busy, nullptr};
    alone.ShowReading(reading(kMaxMinA, maxMinB(3), 943));
    // Three ticks take the phase on, off and on again, with no callback to call on the way.
    clock.runFor(1500);
    EXPECT_TRUE(alone.blinkPhase());
}

// ---- MIN/MAX key ----------------------------------------------------------------------

TEST(MaxMinKey, ShortLongAndUnconnectedPresses)
{
    using R = MaxMinKey::Release;
    // tick() is true on the third tick after press(), when the long press is due. endLongPress()
    // then marks the press as dealt with, so that release() answers Handled.
    MaxMinKey key;

    key.press();
    EXPECT_FALSE(key.tick());
    EXPECT_EQ(key.release(true), R::ShortPress);
    EXPECT_FALSE(key.pressed());
    EXPECT_EQ(key.ticks(), 0);

    key.press();
    EXPECT_FALSE(key.tick());
    EXPECT_FALSE(key.tick());
    EXPECT_TRUE(key.tick());
    key.endLongPress();
    EXPECT_EQ(key.release(true), R::Handled);

    // Released without a connection: the press stays pending and the third tick comes.
    key.press();
    EXPECT_EQ(key.release(false), R::NoConnection);
    EXPECT_TRUE(key.pressed());
    EXPECT_FALSE(key.tick());
    EXPECT_FALSE(key.tick());
    EXPECT_TRUE(key.tick());

    // A new press starts the count afresh.
    key.press();
    // This tick belongs to the old press: if it still counted, the second tick after the new press
    // would already be the third.
    key.tick();
    key.press();
    EXPECT_FALSE(key.tick());
    EXPECT_FALSE(key.tick());
    EXPECT_TRUE(key.tick());
}

TEST(WaitForReceiver, EndsWithTheFlagOrAfterTheLimit)
{
    // The wrap comes 1296 ms after this start, so elapsed time has to be an unsigned difference:
    // at 1300 ms the counter reads 4, and 4 - 4294966000 is still 1300.
    VirtualClock clock(4'294'966'000u); // the tick counter wraps during the wait
    bool busy = false;
    const std::uint32_t t0 = clock.tickMs();
    waitForReceiver(busy, clock, kReceiverWaitMs);
    EXPECT_EQ(clock.tickMs(), t0);

    busy = true;
    // Runs as the virtual clock moves, which is how the flag can fall while waitForReceiver() has
    // control.
    const int id = clock.onTick([&] {
        if (std::uint32_t(clock.tickMs() - t0) == 200)
            busy = false;
    });
    waitForReceiver(busy, clock, kReceiverWaitMs);
    EXPECT_EQ(clock.tickMs() - t0, 200u);
    clock.remove(id);

    busy = true;
    const std::uint32_t t1 = clock.tickMs();
    waitForReceiver(busy, clock, kReceiverWaitMs);
    EXPECT_EQ(clock.tickMs() - t1, kReceiverWaitMs);
}

// ---- Keys -----------------------------------------------------------------------------

TEST(PanelKeys, DistinctLettersOnSeparateAreasOfTheKeyField)
{
    std::set<char> letters;
    for (std::size_t i = 0; i < kPanelKeys.size(); ++i) {
        const PanelKey& key = kPanelKeys[i];
        const QRect area(key.left, key.top, key.width, key.height);
        EXPECT_TRUE(QRect(0, 0, 215, 603).contains(area)) << key.name;
        // Starting at i + 1 tests each pair once and never a key against itself.
        for (std::size_t j = i + 1; j < kPanelKeys.size(); ++j) {
            const PanelKey& other = kPanelKeys[j];
            EXPECT_FALSE(area.intersects(QRect(other.left, other.top, other.width, other.height)))
                << key.name << " " << other.name;
        }
        // insert() reports false for a letter already in the set, so a repeat fails under the name
        // of the second key. Keys of other kinds must carry no letter.
        if (key.kind == PanelKey::Kind::Letter)
            EXPECT_TRUE(letters.insert(key.letter).second) << key.name;
        else
            EXPECT_EQ(key.letter, '\0') << key.name;
    }
    EXPECT_EQ(letters.size(), 10u);
}
