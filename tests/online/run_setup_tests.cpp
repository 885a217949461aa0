#include "online/RunSetup.h"

#include "core/TextTable.h"
#include "support/TestFormats.h"

#include <gtest/gtest.h>

#include <limits>

TEST(RunSetup, PeriodTexts)
{
    // The initial text leaves minutes and seconds unpadded, the other gives them two digits. Hours
    // have no upper limit in either and never turn into days.
    struct Case {
        int count;
        float rate;
        const char* initial;
        const char* padded;
    };
    const Case cases[] = {
        {2000, 0.2f, "0:6:40", "0:06:40"},
        {2000, 0.1f, "0:3:20", "0:03:20"},
        {0, 0.5f, "0:0:0", "0:00:00"},
        {3, 0.5f, "0:0:2", "0:00:02"}, // 1.5 s rounds up
        {7, 0.3f, "0:0:2", "0:00:02"}, // 2.1 s
        {99'999, 3600.0f, "99999:0:0", "99999:00:00"},
        {2000, 45.0f, "25:0:0", "25:00:00"},
    };
    for (const Case& c : cases) {
        // Rounds to the nearest second once, so both texts show the same time.
        const std::int64_t s = recordingSeconds(c.count, c.rate);
        EXPECT_EQ(initialPeriodText(s), c.initial) << c.count << " × " << c.rate;
        EXPECT_EQ(periodText(s), c.padded) << c.count << " × " << c.rate;
    }
}

TEST(RunSetup, RatesInTheLocalesDecimalFormatWithinTheirLimits)
{
    struct Case {
        const char* text;
        const SystemFormats* formats;
        std::optional<float> rate;
    };
    // Blanks around a number are allowed, but the decimal sign has to be the locale's own. The
    // limits 0.1 and 3600 are themselves valid.
    const Case cases[] = {
        {"0,5", &kGerman, 0.5f},
        {" 10,0 ", &kGerman, 10.0f},
        {"0.5", &kEnglish, 0.5f},
        {"0,5", &kEnglish, std::nullopt},
        {"0,1", &kGerman, 0.1f},
        {"3600", &kGerman, 3600.0f},
        {"0,09", &kGerman, std::nullopt},
        {"3600,01", &kGerman, std::nullopt},
        {"0", &kGerman, std::nullopt},
        {"-0,5", &kGerman, std::nullopt},
        {"nan", &kGerman, std::nullopt},
        {"inf", &kGerman, std::nullopt},
        {"1e300", &kGerman, std::nullopt},
        {"", &kGerman, std::nullopt},
        {"zwei", &kGerman, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parseRate(c.text, *c.formats), c.rate) << c.text;
    // Every comparison with NaN is false, so a check that only looks for values too small or too
    // large would let it pass.
    EXPECT_FALSE(isValidRate(std::numeric_limits<double>::quiet_NaN()));
}

TEST(RunSetup, CountsFromOneToTheFieldsFiveDigits)
{
    struct Case {
        const char* text;
        std::optional<int> count;
    };
    // Blanks may stand before or after the digits, but not between them. A sixth digit is refused
    // even where the text did not come through the dialog's field.
    const Case cases[] = {
        {" 2000", 2000}, {"    1", 1}, {"99999", 99'999}, {"20   ", 20},
        {"12 4", std::nullopt}, {"", std::nullopt}, {"     ", std::nullopt},
        {"0", std::nullopt}, {"00000", std::nullopt}, {"100000", std::nullopt}, {"-5", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parseCount(c.text), c.count) << c.text;
}

TEST(RunSetup, RealSpacingIsTheRateRoundedUpToWholeFrames)
{
    struct Case {
        float rate;
        std::optional<int> framePeriodMs;
        double spacing;
        const char* warning; // empty: none
    };
    const Case cases[] = {
        {0.2f, 250, 0.25, "The meter sends a reading every 0.25 s: the run takes one every 0.25 s, not every 0.2 s."},
        {0.3f, 250, 0.5, "The meter sends a reading every 0.25 s: the run takes one every 0.5 s, not every 0.3 s."},
        {0.5f, 250, 0.5, ""},
        {0.2f, 300, 0.3, "The meter sends a reading every 0.3 s: the run takes one every 0.3 s, not every 0.2 s."},
        {0.5f, 300, 0.6, "The meter sends a reading every 0.3 s: the run takes one every 0.6 s, not every 0.5 s."},
        {1.0f, 251, 1.004, ""}, // a late millisecond is the line's jitter
        {0.1f, 100, 0.1, ""},
        {0.2f, std::nullopt, 0.2f, ""},
    };
    setLanguage(Language::English);
    for (const Case& c : cases) {
        EXPECT_NEAR(realSpacing(c.rate, c.framePeriodMs), c.spacing, 1e-9) << c.rate << " / " << c.framePeriodMs.value_or(0);
        EXPECT_EQ(realRateWarning(c.rate, c.framePeriodMs, kEnglish).value_or(QString()), QString::fromLatin1(c.warning))
            << c.rate << " / " << c.framePeriodMs.value_or(0);
    }
    setLanguage(Language::German);
    EXPECT_EQ(realRateWarning(0.2f, 250, kGerman),
        QStringLiteral("Das Messgerät sendet alle 0,25 s einen Messwert: die Messung nimmt alle 0,25 s einen auf, nicht alle 0,2 s."));
}

TEST(RunSetup, FramePaceIsTheMedianOfTheLatestSpacings)
{
    struct Case {
        const char* name;
        std::vector<std::uint32_t> ticks;
        std::optional<int> period;
    };
    const Case cases[] = {
        {"too few frames", {1000, 1250, 1500}, std::nullopt},
        {"steady", {1000, 1250, 1500, 1750}, 250},
        {"jitter", {1000, 1251, 1499, 1750, 2000, 2250}, 250},
        {"a pause of the stream", {1000, 1250, 1500, 9000, 9250, 9500}, 250},
        {"the tick wraps", {0xFFFFFF00u, 0xFFFFFF00u + 300, 44, 344}, 300},
        {"slower now", {0, 250, 500, 750, 1750, 2750, 3750, 4750, 5750, 6750}, 1000},
    };
    for (const Case& c : cases) {
        FramePace pace;
        for (std::uint32_t tick : c.ticks)
            pace.note(tick);
        EXPECT_EQ(pace.periodMs(), c.period) << c.name;
    }
}

TEST(RunSetup, SpacingTextsToTheMillisecond)
{
    const struct {
        double seconds;
        const char* german;
    } cases[] = {{0.25, "0,25"}, {0.2, "0,2"}, {1.0, "1,0"}, {0.2504, "0,25"}, {0.1256, "0,126"}, {60.0, "60,0"}};
    for (const auto& c : cases)
        EXPECT_EQ(formatSpacing(c.seconds, kGerman), QString::fromLatin1(c.german)) << c.seconds;
    EXPECT_EQ(formatSpacing(0.25, kEnglish), QStringLiteral("0.25"));
}
