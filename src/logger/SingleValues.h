#pragma once

#include "core/DateTime.h"
#include "core/SystemFormats.h"

#include <QByteArrayView>
#include <QString>

#include <array>
#include <cstdint>
#include <vector>

// The single values the user stored one by one on the meter, in the header of the logger
// memory: their number at address 20 and up to 99 records of 10 bytes from address 26
// (flags, BCD date and time, four decimal digits of the level in tenths of a dB).

constexpr int kSingleValueCountAddress = 20;
constexpr int kFirstSingleValueAddress = 26;
constexpr int kSingleValueRecordSize = 10;
constexpr int kMaxSingleValues = 99;
constexpr qsizetype kSingleValuesHeaderSize = 1024; // what the read asks for: 16 blocks
constexpr std::uint8_t kFastFlag = 0x10;
constexpr int kCaptureRows = 100;

// The number at address 20; above 99 counts 0, as does a header too short to hold it.
int singleValueCount(QByteArrayView header);

// Record bytes 7 and 8: thousands and hundreds, tens and units of tenths of a dB.
float singleValueLevel(std::uint8_t high, std::uint8_t low);

// The value column: "----" above 150.0 dB, else the level with one decimal.
QString singleValueText(float level, const SystemFormats& formats);

// Columns 1 to 5 of a row of the single-values window: value, date, time, weighting, time
// weighting.
using CaptureRow = std::array<QString, 5>;

// One row per stored value, record i in row i + 1. A record whose date or time does not
// exist shows the date and time of the last record before it that had one, and before the
// first such record 30.12.1899 0:00:00. Records past the header's end are left out.
std::vector<CaptureRow> singleValueRows(QByteArrayView header, const SystemFormats& formats);

// One stored value as the meter keeps it; time as the rows show it (see singleValueRows).
struct SingleValue {
    float level = 0.0f;
    DateTime time = 0.0;
    bool weightingA = false;
    bool fast = false;
};
std::vector<SingleValue> singleValues(QByteArrayView header);

// Column 0 of row r (1 to 100): "01" to "09", then "10" to "100".
QString captureRowNumber(int r);
