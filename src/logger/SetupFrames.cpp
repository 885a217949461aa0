/*
 * Builds the 8-byte frames of the setup conversation and turns the meter's answers into texts and
 * numbers. Times and intervals travel as BCD, so writing a byte in hexadecimal gives its decimal
 * digits without conversion. The functions keep no state between calls apart from a shared table
 * of hexadecimal texts. Answers are mostly read through a helper that gives 0 past their end, so a
 * short answer yields zeros.
 */
#include "SetupFrames.h"

#include <QTime>

#include <algorithm>
#include <array>

namespace {

// One below MemoryDownload::kLargestSize, which counts the same memory in bytes; the two must
// change together.
constexpr int kLastDataAddress = 64255;

// Tens go to the high half and units to the low half, so 59 becomes 0x59. Hundreds are dropped.
std::uint8_t toBcd(int value)
{
    return std::uint8_t((value / 10 % 10) << 4 | value % 10);
}

// Shared texts, made once: a memory test row holds one for every byte that came.
const QString& hex2(std::uint8_t byte)
{
    // Built at the first call and kept until the program ends, so the returned references stay
    // valid.
    static const std::array<QString, 256> texts = [] {
        std::array<QString, 256> t;
        for (int b = 0; b < 256; ++b)
            t[std::size_t(b)] = QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0')).toUpper();
        return t;
    }();
    return texts[byte];
}

int byteAt(QByteArrayView bytes, qsizetype i)
{
    return i < bytes.size() ? std::uint8_t(bytes[i]) : 0;
}

struct IntervalField {
    int value;
    std::uint8_t bcd; // one digit as it stands, two as tens and units
};

// The limits are checked on value while the frame carries bcd: "30" gives value 30 and byte 0x30,
// which is 48.
std::optional<IntervalField> intervalField(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty() || t.size() > 2 || !std::all_of(t.begin(), t.end(), [](QChar c) { return c.isDigit(); }))
        return std::nullopt;
    const int first = t[0].digitValue();
    if (t.size() == 1)
        return IntervalField{first, std::uint8_t(first)};
    const int second = t[1].digitValue();
    return IntervalField{first * 10 + second, std::uint8_t(first * 16 + second)};
}

} // namespace

// 7 March 2024, 15:04:09 becomes 02 24 03 07 15 04 09 03 in hexadecimal.
CommandFrame clockDataFrame(const QDateTime& at)
{
    const QDate d = at.date();
    const QTime t = at.time();
    return {kStx, toBcd(d.year() % 100), toBcd(d.month()), toBcd(d.day()), toBcd(t.hour()), toBcd(t.minute()),
        toBcd(t.second()), kEtx};
}

QString clockSetMessage(const CommandFrame& f)
{
    return QStringLiteral("Meter time updated successfully \n") + QStringLiteral("Today is Day ") + hex2(f[3])
        + QStringLiteral(" of Month ") + hex2(f[2]) + QStringLiteral(" of Year 20") + hex2(f[1]) + u'\n'
        + QStringLiteral("The time is Second") + hex2(f[6]) + QStringLiteral(" of Minute ") + hex2(f[5])
        + QStringLiteral(" of Hour ") + hex2(f[4]);
}

// Both fields must be filled in: "0" and "30" give the bytes 0x00 and 0x30, while an empty minutes
// field is refused.
std::optional<IntervalBytes> intervalFromFields(const QString& minutes, const QString& seconds)
{
    const std::optional<IntervalField> m = intervalField(minutes);
    const std::optional<IntervalField> s = intervalField(seconds);
    if (!m || !s || m->value > 1 || s->value > 60 || (m->value == 0 && s->value == 0))
        return std::nullopt;
    return IntervalBytes{m->bcd, s->bcd};
}

CommandFrame intervalFrame(IntervalBytes interval)
{
    return {kStx, 'i', 'n', 't', interval.minutes, interval.seconds, 0, kEtx};
}

QString firmwareVersionText(QByteArrayView answer, const SystemFormats& formats)
{
    QString text = QString::number(byteAt(answer, 8) * 0.01, 'f', 2);
    // QString::number writes a point whatever the locale, so the system's separator is put in
    // afterwards. Byte value 123 gives 1.23.
    text.replace(u'.', formats.decimalSeparator);
    return text;
}

QString meterTimeText(QByteArrayView answer, DateFormat format)
{
    const QString year = hex2(std::uint8_t(byteAt(answer, 0)));
    const QString month = hex2(std::uint8_t(byteAt(answer, 2)));
    const QString day = hex2(std::uint8_t(byteAt(answer, 3)));
    QStringList date;
    switch (format.order) {
    case 1:
        date = {day, month, year};
        break;
    case 3:
        date = {year, month, day};
        break;
    case 4:
        date = {year, day, month};
        break;
    // Order 2 and unknown orders give month, day, year.
    default:
        date = {month, day, year};
        break;
    }
    const QString time = hex2(std::uint8_t(byteAt(answer, 4))) + u':' + hex2(std::uint8_t(byteAt(answer, 5))) + u':'
        + hex2(std::uint8_t(byteAt(answer, 6)));
    return date.join(format.separator) + QStringLiteral("  ") + time;
}

MemoryHeader memoryHeader(QByteArrayView block)
{
    MemoryHeader h;
    h.dataSets = byteAt(block, 9) * 256 + byteAt(block, 10);
    h.interval = hex2(std::uint8_t(byteAt(block, 14))) + u':' + hex2(std::uint8_t(byteAt(block, 15)))
        + QStringLiteral("(mm:ss)");
    // The pointer is stored high byte first: 0x00, 0x12, 0x34 give 4660.
    h.pointer = byteAt(block, 11) << 16 | byteAt(block, 12) << 8 | byteAt(block, 13);
    return h;
}

int memoryAvailable(int pointer)
{
    // Pointer 4660 leaves 59595 bytes, so 29797 values; the odd byte is dropped. A pointer past
    // the last address would go negative and counts as 0.
    return std::max(0, (kLastDataAddress - pointer) / 2);
}

std::uint8_t memoryTestPage(int k)
{
    // Gives the high address byte, 0x8F for k = 0 to 0xFF for k = 7. A larger k would wrap round
    // to low pages.
    return std::uint8_t((kMemoryTestFirstAddress >> 8) + 16 * k);
}

CommandFrame memoryTestWriteFrame(std::uint8_t page)
{
    return {kStx, 'w', 'E', 0, page, 0, kMemoryTestValue, kEtx};
}

CommandFrame memoryTestReadFrame(std::uint8_t page)
{
    return {kStx, 'r', 'E', 0, page, 0, 0, kEtx};
}

bool memoryTestAnswerGood(QByteArrayView answer, const CommandFrame& sent)
{
    // The size is tested first, so that a short answer is refused before its bytes are reached.
    return answer.size() == kMemoryTestAnswerSize && answer.first(kCommandFrameSize) == QByteArrayView(toBytes(sent))
        && std::uint8_t(answer[8]) == kMemoryTestValue;
}

QStringList memoryTestRow(QByteArrayView answer, std::uint32_t waitedMs)
{
    QStringList cells;
    cells.reserve(answer.size() + 1);
    for (char c : answer)
        cells << hex2(std::uint8_t(c));
    // The wait follows the last byte, so its column moves with the answer's length. 1500 ms shows
    // as 00:00:01.500.
    cells << QTime(0, 0).addMSecs(int(waitedMs)).toString(QStringLiteral("HH:mm:ss.zzz"));
    return cells;
}

bool memoryTestAllowed(int pointer)
{
    // The pointer is the last used byte, so 0x8EFF still allows the test and 0x8F00 does not.
    return pointer < kMemoryTestFirstAddress;
}
