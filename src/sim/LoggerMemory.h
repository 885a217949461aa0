#pragma once

#include "core/DateTime.h"

#include <QByteArray>

#include <cstdint>
#include <vector>

// The simulated meter's logger memory: the header (data set count at 9 and 10, memory
// pointer at 11 to 13, recording interval at 14 and 15, the number of single stored values
// at 20 and their 10-byte records from 26), the data sets back to back from address 1024,
// and erased bytes (0xFF) behind the last used one.

constexpr qsizetype kLoggerMemorySize = 65536;
constexpr int kLoggerDataStart = 1024;
constexpr int kLoggerDataEnd = 64255; // the last address a data set may use
// As many data sets without values as the memory holds.
constexpr int kMaxDemoDataSets = (kLoggerDataEnd + 1 - kLoggerDataStart) / 16;

// One recording run as the meter stores it.
struct RecordedDataSet {
    DateTime start = 0.0;
    int intervalSeconds = 1; // 1 to 3599: minutes and seconds in the memory
    bool weightingA = true;
    std::vector<int> tenths; // the levels, in tenths of a dB

    // Bytes it takes in the memory: 14 header bytes, 2 per value, 2 end marker bytes.
    qsizetype memorySize() const { return 16 + 2 * qsizetype(tenths.size()); }
};

// One reading stored with the MEM key.
struct StoredSingleValue {
    DateTime at = 0.0;
    int tenths = 0; // 0 to 9999
    bool weightingA = true;
    bool fast = true;
};
constexpr int kMaxStoredSingleValues = 99;

// The memory holding these data sets in order, its pointer at the last byte of the last
// one (1023 for none). Data sets that would pass the end of the memory are left out.
QByteArray buildLoggerMemory(const std::vector<RecordedDataSet>& sets, int recordingIntervalSeconds = 1);

// count recording runs (at most kMaxDemoDataSets) that fit the memory together, ending
// before the given time: levels that wander as in a room with machines, intervals the meter
// offers (1 to 60 s), A and C weighting. The same seed gives the same runs.
std::vector<RecordedDataSet> demoDataSets(int count, std::uint32_t seed, DateTime before);

// count single values (at most 99) stored one by one before the given time, with the
// levels and settings a user would have seen. The same seed gives the same values.
std::vector<StoredSingleValue> demoSingleValues(int count, std::uint32_t seed, DateTime before);
// Appends a single value record; false when 99 are stored already.
bool storeSingleValue(QByteArray& memory, const StoredSingleValue& value);
// The levels of the stored single values, oldest first.
std::vector<int> storedSingleTenths(const QByteArray& memory);
// The erase: no data sets, no single values, the data area erased; the interval stays.
void eraseLoggerMemory(QByteArray& memory);
// Bytes 14 and 15: minutes and seconds as the meter keeps them, in BCD.
void setRecordingInterval(QByteArray& memory, std::uint8_t minutesBcd, std::uint8_t secondsBcd);

// Faults of a memory image, for the simulated meter's fault options.
// The start marker of data set index (the end marker where the start lies on a 256-byte
// boundary, which the program does not check); false when there is no such data set.
bool damageDataSet(QByteArray& memory, int index);
// Bytes 11 to 13, big-endian.
void setMemoryPointer(QByteArray& memory, std::uint32_t pointer);
