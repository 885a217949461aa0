#pragma once

#include "core/DateTime.h"

#include <QByteArray>

#include <cstdint>
#include <vector>

// The simulated meter's logger memory: the header (data set count at 9 and 10, memory
// pointer at 11 to 13, recording interval at 14 and 15), the data sets back to back from
// address 1024, and erased bytes (0xFF) behind the last used one.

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

// The memory holding these data sets in order, its pointer at the last byte of the last
// one (1023 for none). Data sets that would pass the end of the memory are left out.
QByteArray buildLoggerMemory(const std::vector<RecordedDataSet>& sets, int recordingIntervalSeconds = 1);

// count recording runs (at most kMaxDemoDataSets) that fit the memory together, ending
// before the given time: levels that wander as in a room with machines, intervals the meter
// offers (1 to 60 s), A and C weighting. The same seed gives the same runs.
std::vector<RecordedDataSet> demoDataSets(int count, std::uint32_t seed, DateTime before);

// Faults of a memory image, for the simulated meter's fault options.
// The start marker of data set index (the end marker where the start lies on a 256-byte
// boundary, which the program does not check); false when there is no such data set.
bool damageDataSet(QByteArray& memory, int index);
// Bytes 11 to 13, big-endian.
void setMemoryPointer(QByteArray& memory, std::uint32_t pointer);
