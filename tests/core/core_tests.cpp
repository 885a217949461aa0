#include "core/BusyFlags.h"
#include "core/Clock.h"
#include "core/DateTime.h"
#include "core/SystemFormats.h"
#include "core/TextTable.h"
#include "core/VirtualClock.h"

#include <gtest/gtest.h>

#include <stdexcept>

TEST(DateTime, KnownDaysAndRoundTrip)
{
    EXPECT_DOUBLE_EQ(*encodeDate(1899, 12, 30), 0.0);
    EXPECT_DOUBLE_EQ(*encodeDate(1900, 1, 1), 2.0);
    EXPECT_DOUBLE_EQ(*encodeDate(2014, 10, 13), 41925.0);
    EXPECT_DOUBLE_EQ(*encodeTime(12, 0, 0), 0.5);
    EXPECT_FALSE(encodeDate(2014, 2, 30));
    EXPECT_FALSE(encodeTime(25, 0, 0));

    const QDateTime t(QDate(2014, 10, 13), QTime(9, 5, 30, 250));
    EXPECT_EQ(toQDateTime(toDateTime(t)), t);
    // A value a hair below midnight rounds to the next day, never to 24:00:00.
    EXPECT_EQ(toQDateTime(41925.0 - 1e-12), QDateTime(QDate(2014, 10, 13), QTime(0, 0)));
}

TEST(BusyWait, EndsOnFirstTickPastTheSpanAcrossTheWrap)
{
    VirtualClock clock(0xFFFF'FFF0u);
    int ticks = 0;
    clock.onTick([&] { ++ticks; });
    int events = 0;
    clock.onEvents([&] { ++events; });
    BusyWait(clock, 100);
    EXPECT_EQ(ticks, 101);
    EXPECT_EQ(events, 0) << "a busy wait dispatches nothing";
}

TEST(VirtualTimer, FiresEveryIntervalAndNeverNests)
{
    VirtualClock clock;
    VirtualTimer timer(clock, 100);
    int fired = 0;
    int depth = 0;
    int maxDepth = 0;
    timer.setHandler([&] {
        ++fired;
        maxDepth = std::max(maxDepth, ++depth);
        clock.runFor(150); // a handler that lets the event loop run
        --depth;
    });
    timer.start();
    clock.runFor(1000);
    EXPECT_EQ(maxDepth, 1);
    EXPECT_GE(fired, 4);

    timer.stop();
    const int before = fired;
    clock.runFor(500);
    EXPECT_EQ(fired, before);
}

TEST(BusyGuard, ClearsTheFlagOnException)
{
    BusyFlags flags;
    try {
        BusyGuard guard(flags.receiver);
        EXPECT_TRUE(flags.receiver);
        throw std::runtime_error("port gone");
    } catch (const std::runtime_error&) {
    }
    EXPECT_FALSE(flags.receiver);
}

TEST(SystemFormats, GermanAndEnglishSideBySide)
{
    const SystemFormats de = SystemFormats::fromLocale(QLocale(QLocale::German, QLocale::Germany));
    const SystemFormats en = SystemFormats::fromLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(de.dateSeparator, u'.');
    EXPECT_EQ(de.timeSeparator, u':');
    EXPECT_EQ(de.decimalSeparator, u',');
    EXPECT_EQ(en.dateSeparator, u'/');
    EXPECT_EQ(en.decimalSeparator, u'.');

    EXPECT_EQ(formatLevel(94.3f, de), "94,3");
    EXPECT_EQ(formatLevel(94.3f, en), "94.3");
    EXPECT_EQ(formatLevel(9999.0, en), "9999.0");

    const DateTime t = *encodeDate(2014, 10, 13) + *encodeTime(9, 5, 30);
    EXPECT_EQ(formatDateTime(t, de), "13.10.14 09:05:30");
    EXPECT_FALSE(en.longTimeFormat.contains(u't'));
}

TEST(TextTable, GermanFirstEnglishFallbackUnknownKeyShown)
{
    EXPECT_EQ(GetText(u"IDS_6"), "Keine Verbindung");
    EXPECT_EQ(GetEnglishText(u"IDS_6"), "No Connection");
    EXPECT_EQ(GetText(u"IDS_NOPE"), "IDS_NOPE");
}
