#pragma once

#include "support/LiveFrames.h"
#include "meter/LiveReading.h"

#include <cstdint>

// A decoded LiveFrame with these status bytes, raw level (tenths of a dB), seconds byte
// and stored-reading number, decoded as the program decodes it.
inline LiveReading reading(std::uint8_t statusA, std::uint8_t statusB, int raw,
    std::uint8_t seconds = 0x30, std::int8_t readNumber = 0)
{
    return DecodeLiveFrame(liveFrame(statusA, statusB, raw, seconds, readNumber), 46'000.5);
}

// Status bytes of an ordinary reading: weighting A, FAST; clock shown, three bars.
inline constexpr std::uint8_t kPlainA = 0x18;
inline constexpr std::uint8_t kPlainB = 0x23;
// MAX/MIN mode on, and its selection in status byte B.
inline constexpr std::uint8_t kMaxMinA = kPlainA | 0x04;
inline constexpr std::uint8_t maxMinB(int select)
{
    return std::uint8_t(kPlainB | (select << 2));
}
