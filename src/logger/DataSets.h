#pragma once

#include "core/DateTime.h"

#include <QByteArrayView>

#include <cstdint>
#include <optional>
#include <vector>

// The logger memory as the memory image holds it (offset = meter address): a header, the
// data sets from address 1024 on, each a header, its values and an end marker. Numbers
// are big-endian, dates and times BCD.

enum class DownloadResult {
    Ok = 0,
    DataError = 1,   // a data set is damaged
    MemoryError = 2, // more than 4000 data sets
    Incomplete = 3,
    BadSize = 4,
    NotConfirmed = 5,
    NoData = 6,
};

constexpr int kDataSetCountAddress = 9;     // 2 bytes
constexpr int kMemoryPointerAddress = 11;   // 3 bytes: the address of the last used byte
constexpr int kFirstDataSetAddress = 1024;
constexpr int kMaxDataSets = 4000;
constexpr std::uint8_t kWeightingAFlag = 0x08;

// The low 16 bits of the memory pointer (bytes 12 and 13); empty for an image too short
// to hold them.
std::optional<int> memoryPointerLow16(QByteArrayView image);

struct DataSet {
    DateTime start = 0.0;
    // The recorded start time was no real date or time; start is the time of decoding.
    bool startInvented = false;
    int interval = 0; // seconds between values, 0 to 60
    int count = 0;
    int startAddress = 0;
    int endAddress = 0;
    std::uint8_t flags = 0;
    int maxIndex = 0; // within the data set, first of equal largest values
    int minIndex = 0;
    double average = 0.0;
    qsizetype firstValue = 0; // where its values and times begin in the store's lists

    bool weightingA() const { return flags & kWeightingAFlag; }

    friend bool operator==(const DataSet&, const DataSet&) = default;
};

// The decoded data sets; the values and times of all of them, concatenated in order.
struct DataSetStore {
    std::vector<DataSet> sets;
    std::vector<float> values;
    std::vector<DateTime> times;
};

// Where a damaged memory is cut back to its good data sets: their number, and the
// address of the byte before the damaged one, the new memory pointer.
struct RepairPosition {
    int goodSets = 0;
    int pointer = 0;
    int totalSets = 0; // the count the header claimed
};

struct Decoding {
    DownloadResult result = DownloadResult::NoData;
    DataSetStore store;    // only for Ok
    RepairPosition repair; // only for DataError
};

// Decodes the data sets up to lastAddress, which is taken as at most the image's last
// byte. now stands in for a start time that is no real date or time.
Decoding DecodeDataSets(QByteArrayView image, int lastAddress, DateTime now);

// One raw value: the low 12 bits in tenths of a dB; outside 20.0 .. 140.0 it counts 50.0.
float levelFromRaw(std::uint8_t high, std::uint8_t low);
// The interval bytes: minutes in the low nibble, seconds in BCD; above 60 s counts 2 s.
int intervalFromBytes(std::uint8_t minutes, std::uint8_t seconds);
