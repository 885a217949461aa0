#include "core/BusyFlags.h"
#include "core/Clock.h"
#include "core/DateFormat.h"
#include "core/DateTime.h"
#include "core/SystemFormats.h"
#include "core/TextTable.h"
#include "core/VirtualClock.h"
#include "core/WindowFit.h"

#include <gtest/gtest.h>

#include <ctime>
#include <limits>
#include <stdexcept>

TEST(DateTime, KnownDaysAndRoundTrip)
{
    // Day zero is 30 December 1899. Whole numbers count days from there and the fraction is the
    // time of day, so 1 January 1900 is 2.0 and noon is 0.5.
    EXPECT_DOUBLE_EQ(*encodeDate(1899, 12, 30), 0.0);
    EXPECT_DOUBLE_EQ(*encodeDate(1900, 1, 1), 2.0);
    EXPECT_DOUBLE_EQ(*encodeDate(2014, 10, 13), 41925.0);
    EXPECT_DOUBLE_EQ(*encodeTime(12, 0, 0), 0.5);
    // An impossible date or time gives an empty optional. It is not carried over into the next
    // month or day.
    EXPECT_FALSE(encodeDate(2014, 2, 30));
    EXPECT_FALSE(encodeTime(25, 0, 0));

    const QDateTime t(QDate(2014, 10, 13), QTime(9, 5, 30, 250));
    EXPECT_EQ(toQDateTime(toDateTime(t)), t);
    // A value a hair below midnight rounds to the next day, never to 24:00:00.
    EXPECT_EQ(toQDateTime(41925.0 - 1e-12), QDateTime(QDate(2014, 10, 13), QTime(0, 0)));
}

TEST(DateTime, LocalMillisecondsSince1970)
{
    EXPECT_DOUBLE_EQ(fromLocalMsSinceEpoch(0), 25569.0);
    EXPECT_DOUBLE_EQ(fromLocalMsSinceEpoch(86'400'000 + 43'200'000), 25570.5);
    EXPECT_DOUBLE_EQ(fromLocalMsSinceEpoch(-43'200'000), 25568.5) << "before 1970 the day still starts at midnight";
    // The same value as a local QDateTime gives, to the last bit.
    for (const QDateTime& t : {QDateTime(QDate(2014, 10, 13), QTime(9, 5, 30, 250)),
             QDateTime(QDate(2027, 1, 4), QTime(23, 59, 59, 999)), QDateTime(QDate(1969, 12, 31), QTime(0, 0, 0, 1))}) {
        const qint64 local = t.toMSecsSinceEpoch() + qint64(t.offsetFromUtc()) * 1000;
        EXPECT_EQ(fromLocalMsSinceEpoch(local), toDateTime(t)) << t.toString(Qt::ISODateWithMs).toStdString();
    }
}

// In a zone whose offset is not whole hours, as in the machine's own.
TEST(SystemClock, NowIsTheLocalClock)
{
    const QByteArray zone = qgetenv("TZ");
    for (const char* tz : {"Asia/Kathmandu", zone.isNull() ? nullptr : zone.constData()}) {
        if (tz)
            qputenv("TZ", tz);
        else
            qunsetenv("TZ");
        tzset();
        SystemClock clock;
        for (int i = 0; i < 3; ++i) {
            const DateTime before = toDateTime(QDateTime::currentDateTime());
            const DateTime now = clock.now();
            const DateTime after = toDateTime(QDateTime::currentDateTime());
            EXPECT_GE(now, before) << (tz ? tz : "the machine's zone");
            EXPECT_LE(now, after) << (tz ? tz : "the machine's zone");
        }
    }
}

TEST(DateTime, AnyDoubleConvertsYearsOneTo9999Only)
{
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double value;
        QDateTime expected; // invalid outside the range
    };
    // The valid range runs from midnight of 1 January of year 1 up to, but not including, the
    // midnight after 31 December 9999. A value 1e-9 days too early is only about 0.09 ms off and
    // would round to a valid midnight, so the range has to be tested on the raw value before
    // rounding.
    const Case cases[] = {
        {*encodeDate(1, 1, 1), QDateTime(QDate(1, 1, 1), QTime(0, 0))},
        {*encodeDate(9999, 12, 31) + 0.5, QDateTime(QDate(9999, 12, 31), QTime(12, 0))},
        {*encodeDate(1, 1, 1) - 1e-9, {}},
        {*encodeDate(9999, 12, 31) + 1.0, {}},
        {1e15, {}},
        {1e300, {}},
        {-1e300, {}},
        {std::numeric_limits<double>::max(), {}},
        {std::numeric_limits<double>::lowest(), {}},
        {inf, {}},
        {-inf, {}},
        {std::numeric_limits<double>::quiet_NaN(), {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(toQDateTime(c.value), c.expected) << c.value;
        // The range test and the conversion must agree on each value, NaN and the infinities
        // included. Converting a double that does not fit an integer type is undefined in C++, so
        // such values have to be turned away before any cast.
        EXPECT_EQ(isInDateTimeRange(c.value), c.expected.isValid()) << c.value;
    }
}

TEST(BusyWait, EndsOnFirstTickPastTheSpanAcrossTheWrap)
{
    // Starts 16 ms before the 32-bit tick counter wraps to zero. The wait has to use the unsigned
    // difference from its start; comparing against an end time would go wrong across the wrap.
    VirtualClock clock(0xFFFF'FFF0u);
    int ticks = 0;
    clock.onTick([&] { ++ticks; });
    int events = 0;
    clock.onEvents([&] { ++events; });
    BusyWait(clock, 100);
    // The wait ends when more than 100 ms have passed, not at exactly 100, hence 101 ticks of 1
    // ms.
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
    // The handler runs the clock for 150 ms while the interval is 100 ms, so the timer falls due
    // again inside its own handler. The depth counter would reach 2 if that second firing were let
    // through.
    timer.setHandler([&] {
        ++fired;
        maxDepth = std::max(maxDepth, ++depth);
        clock.runFor(150); // a handler that lets the event loop run
        --depth;
    });
    timer.start();
    clock.runFor(1000);
    EXPECT_EQ(maxDepth, 1);
    // Even at 250 ms a round, 100 of waiting and 150 in the handler, 1000 ms hold four firings.
    // The bound is a minimum, so a timer that fires sooner after its handler also passes.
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
        // The guard sets the flag by reference and clears it in its destructor, which stack
        // unwinding runs before the catch block is entered.
        BusyGuard guard(flags.receiver);
        EXPECT_TRUE(flags.receiver);
        throw std::runtime_error("port gone");
    } catch (const std::runtime_error&) {
    }
    EXPECT_FALSE(flags.receiver);
}

TEST(BusyFlags, BoundedWaitGivesUpOnAFlagThatStaysSet)
{
    VirtualClock clock(100);
    // Each pump moves the clock by 1 ms. Without that the wait would not reach its limit, since
    // nothing else advances a virtual clock here.
    const EventPump pump = [&clock] { clock.runFor(1); };
    bool held = true;
    waitWhile(held, pump, clock, 3000);
    // The flag stays set, so the wait uses its whole limit: 100 + 3000 = 3100.
    EXPECT_EQ(clock.tickMs(), 3100u) << "a holder further down the stack never lets go";

    // The second wait starts at 3100 and could last until 6100. The handler clears the flag at
    // 3300, so returning at that tick shows that the flag is looked at again after each pump.
    clock.onEvents([&] {
        if (clock.tickMs() >= 3300)
            held = false;
    });
    waitWhile(held, pump, clock, 3000);
    EXPECT_EQ(clock.tickMs(), 3300u) << "returns once the flag clears";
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
    // Four digits come out without a thousands separator.
    EXPECT_EQ(formatLevel(9999.0, en), "9999.0");

    // Date and time are separate parts of one number and are simply added: whole days plus a
    // fraction of a day.
    const DateTime t = *encodeDate(2014, 10, 13) + *encodeTime(9, 5, 30);
    EXPECT_EQ(formatDateTime(t, de), "13.10.14 09:05:30");
    // In a Qt time format a t stands for the time zone, and the English long format must not
    // contain it.
    EXPECT_FALSE(en.longTimeFormat.contains(u't'));
}

namespace {

// The English column of a key, straight from the table.
QString englishOf(QStringView key)
{
    // Walks the table itself instead of calling GetText, so the result depends on neither the
    // current language nor the lookup being tested.
    for (const TextEntry& e : allTexts())
        if (QString::fromUtf8(e.key) == key)
            return QString::fromUtf8(e.english);
    // An unknown key gives a null string, which differs from each non-empty text the tests expect.
    return {};
}

} // namespace

TEST(TextTable, GermanFirstEnglishFallbackUnknownKeyShown)
{
    EXPECT_EQ(GetText(u"IDS_6"), "Keine Verbindung");
    EXPECT_EQ(englishOf(u"IDS_6"), "No Connection");
    EXPECT_EQ(GetText(u"IDS_NOPE"), "IDS_NOPE");
}

TEST(TextTable, SortedWithoutDuplicatesAndEveryKeyFound)
{
    const auto texts = allTexts();
    // Without this an empty table would pass, since neither loop below would run once.
    ASSERT_FALSE(texts.empty());
    // Each key must be strictly smaller than the next in byte order, so one comparison catches
    // both a misplaced key and a duplicate.
    for (std::size_t i = 1; i < texts.size(); ++i)
        EXPECT_LT(qstrcmp(texts[i - 1].key, texts[i].key), 0)
            << texts[i - 1].key << " before " << texts[i].key;
    for (const TextEntry& e : texts) {
        // English is the fallback for an entry without German, so an empty English text would
        // leave nothing to show.
        EXPECT_STRNE(e.english, "") << e.key;
        // Every key is found by the lookup, which gives German or, where that is empty, English.
        EXPECT_EQ(GetText(QString::fromUtf8(e.key)), QString::fromUtf8(*e.german ? e.german : e.english)) << e.key;
    }
}

TEST(TextTable, EntriesOfEachKind)
{
    struct Case {
        const char16_t* key;
        const char* shown;
        const char* english;
    };
    // The texts are compared exactly, with their leading and trailing spaces, line ends and &
    // marks, and spelling as it stands in the table. Tidying an entry breaks its case here.
    const Case cases[] = {
        {u"IDS_97", "Messwerte werden aufgenommen, bitte Messung stoppen bevor Sie Messdaten laden.",
            "The meter is recording data, please stop recording before loading data."},
        {u"IDS_28", "nicht gültig", " is not valid.\n"},
        {u"TfrmMain.LoadData1", "Daten öffnen", "Load Data"},
        {u"TfrmMain.RealTimeGraph1", "Onlinemessung  Grafik", "Real Time &Graph"},
        {u"TfrmMain.SpeedButton1.Hint", "Datei offnen", "Open File"},
        {u"TfrmGraph.Button1.Hint", "Grafik Anpassungen", "Graph Customization"},
        {u"Dialog.Confirm", "Bestätigen", "Confirm"},
        {u"Dialog.NoToAll", "Nein alle", "N&o to All"},
        // The logger setup window exists in English only.
        {u"TfrmSetup.Button4", "Read  ", "Read  "},
    };
    for (const Case& c : cases) {
        const QStringView key(c.key);
        EXPECT_EQ(GetText(key), QString::fromUtf8(c.shown)) << key.toString().toStdString();
        EXPECT_EQ(englishOf(key), QString::fromUtf8(c.english)) << key.toString().toStdString();
    }
}

TEST(TextTable, EnglishWhenChosenEveryEntryAndBackToGerman)
{
    EXPECT_EQ(currentLanguage(), Language::German);
    setLanguage(Language::English);
    for (const TextEntry& e : allTexts()) {
        EXPECT_EQ(GetText(QString::fromUtf8(e.key)), QString::fromUtf8(e.english)) << e.key;
        // A choice list's entries are picked by their index, so both languages list as many.
        if (QByteArray(e.key).endsWith(".Items")) {
            EXPECT_EQ(QByteArray(e.english).count('\n'), QByteArray(e.german).count('\n')) << e.key;
        }
    }
    EXPECT_EQ(GetText(u"IDS_NOPE"), "IDS_NOPE");
    setLanguage(Language::German);
    EXPECT_EQ(GetText(u"IDS_6"), "Keine Verbindung");
}

TEST(TextTable, LanguageCodes)
{
    EXPECT_EQ(languageFromCode(u"en"), Language::English);
    EXPECT_EQ(languageFromCode(u"de"), Language::German);
    // Codes match exactly: upper case, a trailing space, a full name or an empty string give no
    // language.
    for (const char16_t* code : {u"", u"EN", u"english", u"fr", u"de "})
        EXPECT_EQ(languageFromCode(code), std::nullopt) << QString::fromUtf16(code).toStdString();
}

TEST(DateFormat, SeparatorAndOrderFromTheShortDateFormat)
{
    struct Case {
        const char* format;
        QChar separator;
        int order;
    };
    // The order number says which part comes first: 1 is day-month-year, 2 month-day-year, 3
    // year-month-day and 4 year-day-month. A format without a known separator falls back to - and
    // order 2, so ddMMyyyy gives 2 although its day comes first. The number of letters in a part
    // does not matter.
    const Case cases[] = {
        {"dd.MM.yyyy", u'.', 1},
        {"M/d/yyyy", u'/', 2},
        {"yyyy-MM-dd", u'-', 3},
        {"yyyy/dd/MM", u'/', 4},
        {"ddMMyyyy", u'-', 2}, // none of the four separators
        {"d-M-yy", u'-', 1},
        {"yy.MM.dd", u'.', 3},
    };
    for (const Case& c : cases) {
        const DateFormat f = analyseDateFormat(c.format);
        EXPECT_EQ(f.separator, c.separator) << c.format;
        EXPECT_EQ(f.order, c.order) << c.format;
    }
}

TEST(WindowFit, AWindowFitsOntoAScreenThereIsNow)
{
    const QRect laptop(0, 0, 1366, 728);
    const QRect monitor(1366, 0, 1920, 1050);
    struct Case {
        const char* name;
        QRect wanted;
        std::vector<QRect> screens;
        QRect placed;
    };
    const Case cases[] = {
        {"fits where it is", {100, 50, 1004, 600}, {laptop}, {100, 50, 1004, 600}},
        {"larger than the screen", {-176, -175, 1506, 1150}, {laptop}, {0, 0, 1366, 728}},
        {"partly off the right edge", {900, 100, 1004, 600}, {laptop}, {362, 100, 1004, 600}},
        {"mostly on the second screen", {1200, 100, 1004, 600}, {laptop, monitor}, {1366, 100, 1004, 600}},
        {"on a screen unplugged since", {3500, 200, 1004, 600}, {laptop}, {181, 64, 1004, 600}},
        {"no screen", {10, 10, 50, 50}, {}, {10, 10, 50, 50}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fitOntoScreens(c.wanted, c.screens), c.placed) << c.name;
}

TEST(WindowFit, AWindowFitsIntoItsArea)
{
    const QRect area(0, 0, 900, 500);
    const struct {
        const char* name;
        QRect wanted;
        QRect placed;
    } cases[] = {
        {"fits where it is", {30, 40, 600, 400}, {30, 40, 600, 400}},
        {"larger than the area", {30, 40, 1281, 720}, {0, 0, 900, 500}},
        {"wider than the room right of it", {500, 40, 600, 400}, {300, 40, 600, 400}},
        {"taller than the room below it", {30, 300, 600, 400}, {30, 100, 600, 400}},
        {"above and left of the area", {-20, -10, 600, 400}, {0, 0, 600, 400}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fitInto(c.wanted, area), c.placed) << c.name;
}
