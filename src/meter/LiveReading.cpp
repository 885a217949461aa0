#include "LiveReading.h"

#include <QDate>

#include <array>
#include <cstring>

namespace {

// The cast keeps bytes from 0x80 up positive where char is signed; a negative value would spoil
// the sums, the shifts and the index into kHexPairs.
std::uint8_t byteAt(QByteArrayView frame, int i)
{
    return std::uint8_t(frame[i]);
}

// High byte first: 0x02 0x8F gives 2 * 256 + 143 = 655, which is 65.5 dB.
int word(QByteArrayView frame, int high)
{
    return byteAt(frame, high) * 256 + byteAt(frame, high + 1);
}

bool memoryReadNumber(QByteArrayView frame)
{
    // MAX/MIN mode keeps the plain number even in memory-read mode.
    return !(byteAt(frame, 1) & 0x04) && (byteAt(frame, 2) & 0x40);
}

// The level in tenths of a dB: in memory-read mode four BCD digits, high nibble first (a
// nibble above 9 counts with its value), else a plain 16-bit number.
int levelTenths(QByteArrayView frame)
{
    if (!memoryReadNumber(frame))
        return word(frame, 5);
    const int d1 = byteAt(frame, 5) >> 4, d2 = byteAt(frame, 5) & 0x0F;
    const int d3 = byteAt(frame, 6) >> 4, d4 = byteAt(frame, 6) & 0x0F;
    return d1 * 1000 + d2 * 100 + d3 * 10 + d4;
}

// Two BCD digits; -1 when a nibble is no digit.
int bcdValue(std::uint8_t byte)
{
    return (byte >> 4) > 9 || (byte & 0x0F) > 9 ? -1 : (byte >> 4) * 10 + (byte & 0x0F);
}

// "00" to "FF": a frame's texts are put together from this table, not formatted.
constexpr auto kHexPairs = [] {
    std::array<std::array<char16_t, 2>, 256> pairs{};
    constexpr char16_t digits[] = u"0123456789ABCDEF";
    for (std::size_t b = 0; b < pairs.size(); ++b)
        pairs[b] = {digits[b >> 4], digits[b & 0x0F]};
    return pairs;
}();

// Three bytes as hex pairs with a character between them ("09:05:30", "13-10-14"); the
// earlier text when it is the same, so that most frames make no text at all.
QString hexTriple(QByteArrayView frame, int first, char16_t between, const QString& earlier)
{
    std::array<char16_t, 8> text;
    for (int i = 0; i < 3; ++i) {
        const std::array<char16_t, 2>& pair = kHexPairs[byteAt(frame, first + i)];
        text[std::size_t(3 * i)] = pair[0];
        text[std::size_t(3 * i + 1)] = pair[1];
        if (i < 2)
            text[std::size_t(3 * i + 2)] = between;
    }
    // The size is compared first because an empty earlier text, as in a first reading, has fewer
    // than the 16 bytes memcmp reads.
    if (earlier.size() == qsizetype(text.size()) && std::memcmp(earlier.constData(), text.data(), sizeof text) == 0)
        return earlier;
    return QString(reinterpret_cast<const QChar*>(text.data()), qsizetype(text.size()));
}

} // namespace

LiveReading DecodeLiveFrame(QByteArrayView frame, DateTime now)
{
    return DecodeLiveFrame(frame, now, LiveReading{});
}

LiveReading DecodeLiveFrame(QByteArrayView frame, DateTime now, const LiveReading& previous)
{
    LiveReading r;
    r.receivedAt = now;
    r.statusA = byteAt(frame, 1);
    r.statusB = byteAt(frame, 2);
    r.recording = r.statusA & 0x01;
    r.maxMinMode = r.statusA & 0x04;
    r.weightingA = r.statusA & 0x08;
    r.fastWeighting = r.statusA & 0x10;
    r.underRange = r.statusA & 0x40;
    r.overRange = r.statusA & 0x80;
    r.memoryRead = r.statusB & 0x40;
    r.clockShown = r.statusB & 0x20;
    r.memoryFull = r.statusB & 0x10;
    r.maxMinSelect = (r.statusB >> 2) & 0x03;
    r.batteryBars = r.statusB & 0x03;
    r.readNumber = std::int8_t(byteAt(frame, 3));
    r.secondsByte = byteAt(frame, 13);

    const int tenths = levelTenths(frame);
    r.displayNumber = r.maxMinMode && r.maxMinSelect == 1 ? word(frame, 7)
        : r.maxMinMode && r.maxMinSelect == 2             ? word(frame, 9)
                                                          : tenths;
    r.level = float(tenths * 0.1L);

    r.timeText = hexTriple(frame, 11, u':', previous.timeText);
    r.dateText = hexTriple(frame, 14, u'-', previous.dateText);
    return r;
}

bool isPossibleLiveFrame(QByteArrayView frame)
{
    const int tenths = levelTenths(frame);
    if (tenths < kLowestLevelTenths || tenths > kHighestLevelTenths)
        return false;
    if (memoryReadNumber(frame) && (bcdValue(byteAt(frame, 5)) < 0 || bcdValue(byteAt(frame, 6)) < 0))
        return false;
    const int hours = bcdValue(byteAt(frame, 11));
    const int minutes = bcdValue(byteAt(frame, 12));
    const int seconds = bcdValue(byteAt(frame, 13));
    if (hours < 0 || hours > 23 || minutes < 0 || minutes > 59 || seconds < 0 || seconds > 59)
        return false;
    const int day = bcdValue(byteAt(frame, 14));
    const int month = bcdValue(byteAt(frame, 15));
    const int year = bcdValue(byteAt(frame, 16));
    return day >= 0 && month >= 0 && year >= 0 && QDate::isValid(2000 + year, month, day);
}
