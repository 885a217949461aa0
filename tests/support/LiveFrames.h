#pragma once

#include "meter/Frames.h"

#include <QByteArray>

#include <cstdint>

// A LiveFrame with these status bytes, raw level in tenths of a dB, seconds byte and
// stored-reading number; the meter's clock reads 09:05:<seconds> on 13-10-14.
inline QByteArray liveFrame(std::uint8_t statusA = 0x18, std::uint8_t statusB = 0x23, int raw = 943,
    std::uint8_t seconds = 0x30, std::int8_t readNumber = 0)
{
    QByteArray payload(kLivePayloadSize, '\0');
    payload[0] = char(statusA);
    payload[1] = char(statusB);
    payload[2] = char(readNumber);
    payload[4] = char(raw >> 8);
    payload[5] = char(raw & 0xFF);
    payload[10] = 0x09;
    payload[11] = 0x05;
    payload[12] = char(seconds);
    payload[13] = 0x13;
    payload[14] = 0x10;
    payload[15] = 0x14;
    return buildLiveFrame(payload);
}
