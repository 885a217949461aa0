#pragma once

#include "core/DateTime.h"
#include "core/SystemFormats.h"

#include <QByteArrayView>
#include <QString>

#include <cstdint>

// One decoded LiveFrame.
struct LiveReading {
    DateTime receivedAt = 0;
    std::uint8_t statusA = 0;
    std::uint8_t statusB = 0;
    bool recording = false;     // A bit 0
    bool maxMinMode = false;    // A bit 2
    bool weightingA = false;    // A bit 3, else C
    bool fastWeighting = false; // A bit 4, else SLOW
    bool underRange = false;    // A bit 6
    bool overRange = false;     // A bit 7
    bool memoryRead = false;    // B bit 6
    bool clockShown = false;    // B bit 5
    bool memoryFull = false;    // B bit 4
    int maxMinSelect = 0;       // B bits 3..2: 0 none, 1 max, 2 min, 3 both alternating
    int batteryBars = 0;        // B bits 1..0
    std::int8_t readNumber = 0;
    float level = 0;            // dB
    std::int32_t displayNumber = 0; // tenths of a dB as the display shows them
    std::uint8_t secondsByte = 0;
    QString timeText;
    QString dateText;
};

// The levels a meter can report, in tenths of a dB; the logger's data sets keep to them too.
constexpr int kLowestLevelTenths = 200;
constexpr int kHighestLevelTenths = 1400;

// Whether a verified LiveFrame carries values that can exist: a level from 20.0 to 140.0 dB
// (in memory-read mode made of BCD digits), a time of day and a date (day, month, year of
// the century, BCD). A frame that passes its checksum without them is damaged on the line.
bool isPossibleLiveFrame(QByteArrayView frame);

// Decodes a verified 19-byte LiveFrame; every bit pattern gives some reading. The meter's
// clock and date texts are its bytes as received, in hex pairs ("09:05:30", "13-10-14"),
// whatever the system's time separator.
LiveReading DecodeLiveFrame(QByteArrayView frame, DateTime now);
// The same, with the texts of the previous reading taken over where the meter's clock or
// date bytes have not changed, as for most frames: a text is made only when it changes.
LiveReading DecodeLiveFrame(QByteArrayView frame, DateTime now, const LiveReading& previous);
