/*
 * Checks the calculations behind the run's set-up without a window or a clock. A count and a rate
 * become whole seconds, which are then written in two forms, and typed rates and counts become
 * numbers or nothing. The tests are tables that share only the two fixed locales, so the results
 * do not depend on the settings of the machine.
 */
#include "online/RunSetup.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

const SystemFormats kGerman = SystemFormats::fromLocale(QLocale(QLocale::German, QLocale::Germany));
const SystemFormats kEnglish = SystemFormats::fromLocale(QLocale(QLocale::English, QLocale::UnitedStates));

} // namespace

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
