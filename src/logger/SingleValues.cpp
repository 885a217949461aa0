/*
 * Decodes the single values held in the header of the logger memory and makes the text rows of
 * their window. The count byte limits the loop, each 10-byte record becomes a SingleValue, and the
 * rows are formatted from these. Dates that do not exist are bridged with the last valid time, so
 * the records must be read in order.
 */
#include "SingleValues.h"

#include "DataSets.h"

#include "core/DateTime.h"
#include "core/TextTable.h"

#include <optional>

namespace {

constexpr float kHighestShownLevel = 150.0f;

// The record keeps two decimal digits per byte; the byte is read as they stand.
int decimalPair(std::uint8_t byte)
{
    // 0x24 gives 24. Halves above 9 are not refused here, so 0x1F gives 25.
    return (byte >> 4) * 10 + (byte & 0x0F);
}

std::optional<DateTime> recordTime(QByteArrayView record)
{
    int parts[6];
    for (int i = 0; i < 6; ++i)
        parts[i] = decimalPair(std::uint8_t(record[1 + i]));
    // Bytes 1 to 6 hold year, month, day, hour, minute and second, the year counted from 2000.
    const std::optional<DateTime> date = encodeDate(2000 + parts[0], parts[1], parts[2]);
    const std::optional<DateTime> time = encodeTime(parts[3], parts[4], parts[5]);
    if (!date || !time)
        return std::nullopt;
    return *date + *time;
}

} // namespace

int singleValueCount(QByteArrayView header)
{
    if (header.size() <= kSingleValueCountAddress)
        return 0;
    const int count = std::uint8_t(header[kSingleValueCountAddress]);
    return count > kMaxSingleValues ? 0 : count;
}

float singleValueLevel(std::uint8_t high, std::uint8_t low)
{
    // The bytes 0x07 and 0x25 give 700 + 20 + 5 = 725 tenths, so 72.5 dB.
    const int tenths = (high >> 4) * 1000 + (high & 0x0F) * 100 + (low >> 4) * 10 + (low & 0x0F);
    return float(tenths * 0.1);
}

QString singleValueText(float level, const SystemFormats& formats)
{
    // The limit itself is still shown: 1500 tenths give 150.0, 1501 give the dashes.
    return level > kHighestShownLevel ? QStringLiteral("----") : formatLevel(level, formats);
}

std::vector<SingleValue> singleValues(QByteArrayView header)
{
    std::vector<SingleValue> values;
    const int count = singleValueCount(header);
    DateTime lastValid = 0.0;
    for (int i = 0; i < count; ++i) {
        const qsizetype at = kFirstSingleValueAddress + qsizetype(i) * kSingleValueRecordSize;
        // A full list ends at 26 + 99 * 10 = 1016, within the 1024 bytes asked for; a shorter
        // header ends the list at its last whole record.
        if (at + kSingleValueRecordSize > header.size())
            break;
        const QByteArrayView record = header.sliced(at, kSingleValueRecordSize);
        const std::uint8_t flags = std::uint8_t(record[0]);
        if (const std::optional<DateTime> when = recordTime(record))
            lastValid = *when;
        // Added even when its time is invalid, so that row numbers keep matching the record
        // numbers.
        values.push_back({singleValueLevel(std::uint8_t(record[7]), std::uint8_t(record[8])), lastValid,
            bool(flags & kWeightingAFlag), bool(flags & kFastFlag)});
    }
    return values;
}

std::vector<CaptureRow> singleValueRows(QByteArrayView header, const SystemFormats& formats)
{
    std::vector<CaptureRow> rows;
    for (const SingleValue& value : singleValues(header)) {
        const QDateTime shown = toQDateTime(value.time);
        rows.push_back({singleValueText(value.level, formats), shown.date().toString(formats.shortDateFormat),
            shown.time().toString(formats.longTimeFormat), GetText(value.weightingA ? u"IDS_19" : u"IDS_18"),
            GetText(value.fast ? u"IDS_15" : u"IDS_14")});
    }
    return rows;
}

QString captureRowNumber(int r)
{
    // The width 2 is a minimum, so 7 gives "07" and 100 keeps its three digits.
    return QStringLiteral("%1").arg(r, 2, 10, QLatin1Char('0'));
}
