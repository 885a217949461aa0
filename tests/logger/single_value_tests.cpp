// The single stored values in the memory header, as the single-values window lists them.
#include "logger/SingleValues.h"

#include "core/SystemFormats.h"
#include "support/TestFormats.h"

#include <gtest/gtest.h>

#include <QByteArray>

#include <array>

namespace {

using Record = std::array<std::uint8_t, 10>;

// 26.03.2015 08:15:30, A weighting, FAST, 94.5 dB.
constexpr Record kRecord{0x18, 0x15, 0x03, 0x26, 0x08, 0x15, 0x30, 0x09, 0x45, 0x00};

// The record comes in by value, so kRecord stays as it is and calls can be nested to change
// several bytes.
Record with(Record r, int offset, std::uint8_t value)
{
    r[std::size_t(offset)] = value;
    return r;
}

QByteArray header(int count, const std::vector<Record>& records)
{
    // The count is at address 20 and the records of ten bytes begin at 26. 99 records end at 26 +
    // 990 = 1016 and fit into the 1024 bytes; a hundredth would not.
    QByteArray h(1024, '\0');
    h[20] = char(count);
    for (std::size_t i = 0; i < records.size(); ++i)
        for (std::size_t b = 0; b < 10; ++b)
            h[qsizetype(26 + 10 * i + b)] = char(records[i][b]);
    return h;
}


} // namespace

TEST(SingleValues, CountAtAddress20)
{
    struct Case {
        int byte20;
        int rows;
    };
    // A count above 99 gives no rows at all instead of being cut down to 99, although 99 good
    // records are there in each case.
    for (const Case& c : {Case{0, 0}, Case{1, 1}, Case{99, 99}, Case{100, 0}, Case{255, 0}}) {
        SCOPED_TRACE(c.byte20);
        const QByteArray h = header(c.byte20, std::vector<Record>(99, kRecord));
        EXPECT_EQ(singleValueCount(h), c.rows);
        EXPECT_EQ(singleValueRows(h, kGerman).size(), std::size_t(c.rows));
    }
    // Twenty bytes end at address 19, so the count would lie just past the end.
    EXPECT_EQ(singleValueCount(QByteArray(20, '\x05')), 0) << "a header too short to hold the count";
}

TEST(SingleValues, LevelTexts)
{
    struct Case {
        std::uint8_t b7, b8;
        const char* german;
        const char* english;
    };
    // Bytes 7 and 8 are four BCD digits in tenths of a decibel: 09 45 is 945, or 94.5. The highest
    // level shown is 150.0; from 150.1 on the text is "----".
    for (const Case& c : {Case{0x09, 0x45, "94,5", "94.5"}, Case{0x15, 0x00, "150,0", "150.0"},
             Case{0x15, 0x01, "----", "----"}, Case{0x00, 0x00, "0,0", "0.0"}, Case{0x99, 0x99, "----", "----"},
             Case{0x03, 0x00, "30,0", "30.0"}}) {
        SCOPED_TRACE(c.german);
        const QByteArray h = header(1, {with(with(kRecord, 7, c.b7), 8, c.b8)});
        EXPECT_EQ(singleValueRows(h, kGerman)[0][0], c.german);
        EXPECT_EQ(singleValueRows(h, kEnglish)[0][0], c.english);
    }
}

TEST(SingleValues, WeightingsDateAndTime)
{
    // Byte 0 holds the flags: 0x18 gives A weighting and FAST, and with both bits clear the second
    // record is C weighting and SLOW.
    const std::vector<CaptureRow> rows =
        singleValueRows(header(2, {kRecord, with(kRecord, 0, 0x00)}), kGerman);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], (CaptureRow{"94,5", "26.03.15", "08:15:30", "dBA", "FAST"}));
    EXPECT_EQ(rows[1][3], "dBC");
    EXPECT_EQ(rows[1][4], "SLOW");
    EXPECT_EQ(singleValueRows(header(1, {kRecord}), kEnglish)[0][1], "3/26/15");
}

TEST(SingleValues, AnImpossibleDateRepeatsTheLastValidOne)
{
    // 02.01.2016 23:59:58 with 70.0 dB, different from kRecord in date and time so that the rows
    // show which record was repeated.
    const Record second{0x08, 0x16, 0x01, 0x02, 0x23, 0x59, 0x58, 0x07, 0x00, 0x00};
    const std::vector<CaptureRow> rows = singleValueRows(header(5,
        {
            with(kRecord, 2, 0x13),  // month 13 before any valid record
            kRecord,
            with(kRecord, 2, 0x13),  // month 13
            second,
            with(with(kRecord, 3, 0x31), 2, 0x04), // 31 April
        }),
        kGerman);
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0][1], "30.12.99") << "before the first valid record: the zero date-time";
    EXPECT_EQ(rows[0][2], "00:00:00");
    // The bad month discards the date and the time together, and both come from the row before.
    EXPECT_EQ(rows[2][1], rows[1][1]);
    EXPECT_EQ(rows[2][2], "08:15:30");
    EXPECT_EQ(rows[2][0], "94,5") << "the value itself stays";
    // The last valid record is now the second one. Its time is repeated too, although this
    // record's own 08:15:30 would be valid.
    EXPECT_EQ(rows[4][1], "02.01.16");
    EXPECT_EQ(rows[4][2], "23:59:58");
    // An hour of 24 makes the date-time invalid just as a bad month does, and with no earlier
    // record the zero date-time is shown.
    EXPECT_EQ(singleValueRows(header(1, {with(kRecord, 4, 0x24)}), kGerman)[0][2], "00:00:00") << "hour 24";
}

TEST(SingleValues, RowNumbers)
{
    struct Case {
        int row;
        const char* text;
    };
    // Numbers are filled up to two digits and not cut, so 100 keeps all three.
    for (const Case& c : {Case{1, "01"}, Case{9, "09"}, Case{10, "10"}, Case{99, "99"}, Case{100, "100"}})
        EXPECT_EQ(captureRowNumber(c.row), c.text);
}
