/*
 * Builds and edits the byte image of a logger memory, and makes random but repeatable contents for
 * it. The two demo functions return plain structs; buildLoggerMemory and storeSingleValue turn
 * such structs into bytes, and the remaining functions read or change an image in place. Data sets
 * carry no index: each start follows from the value count of the set before, so a wrong count
 * shifts all sets behind it. Multi-byte numbers are stored high byte first, while clock fields and
 * single value levels are packed as two decimal digits a byte.
 */
#include "LoggerMemory.h"

#include <QDateTime>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>

namespace {

// 1 and 2 stand here twice, so a uniform pick takes each of them in 2 of 8 cases and every other
// interval in 1 of 8.
constexpr std::array kIntervals = {1, 1, 2, 2, 5, 10, 30, 60};
constexpr qsizetype kSingleValueCount = 20;
constexpr qsizetype kFirstSingleValue = 26;

// One decimal digit per half byte: 37 becomes 0x37. Hundreds are dropped, so callers split larger
// numbers first.
std::uint8_t bcd(int value)
{
    return std::uint8_t((value / 10 % 10) << 4 | value % 10);
}

// Keeps the low 8 bits only, which is why callers can pass a shifted number such as count >> 8
// without masking it.
void put(QByteArray& memory, qsizetype at, int value)
{
    memory[at] = char(std::uint8_t(value));
}

// A memory shorter than its header (a test's fragment) gets one before the header is written.
void ensureHeader(QByteArray& memory)
{
    if (memory.size() < kLoggerDataStart)
        memory.resize(kLoggerDataStart, char(0));
}

// Where each data set starts; the end of the last is returned as well.
std::vector<qsizetype> startAddresses(const QByteArray& memory, int count)
{
    // Walks by the stored value counts and ignores the markers, so a set with a damaged marker is
    // still stepped over. Gives count + 1 entries, or fewer when the next 16 bytes would pass the
    // end of the memory.
    std::vector<qsizetype> starts;
    qsizetype s = kLoggerDataStart;
    for (int i = 0; i <= count && s + 16 <= memory.size(); ++i) {
        starts.push_back(s);
        const qsizetype c = qsizetype(std::uint8_t(memory[s + 11])) << 16 | std::uint8_t(memory[s + 12]) << 8
            | std::uint8_t(memory[s + 13]);
        s += 16 + 2 * c;
    }
    return starts;
}

} // namespace

QByteArray buildLoggerMemory(const std::vector<RecordedDataSet>& sets, int recordingIntervalSeconds)
{
    QByteArray memory(kLoggerMemorySize, char(0xFF));
    std::fill(memory.begin(), memory.begin() + kLoggerDataStart, char(0));
    qsizetype s = kLoggerDataStart;
    int stored = 0;
    for (const RecordedDataSet& set : sets) {
        // The set's last byte may lie exactly on kLoggerDataEnd. The first set that doesn't fit
        // ends the loop, so a smaller one behind it is left out too.
        if (s + set.memorySize() - 1 > kLoggerDataEnd)
            break;
        const QDateTime start = toQDateTime(set.start);
        const int count = int(set.tenths.size());
        put(memory, s, 0xA5);
        put(memory, s + 1, 0x5A);
        put(memory, s + 2, set.weightingA ? 0x08 : 0x00);
        put(memory, s + 3, bcd(start.date().year() % 100));
        put(memory, s + 4, bcd(start.date().month()));
        put(memory, s + 5, bcd(start.date().day()));
        put(memory, s + 6, bcd(start.time().hour()));
        put(memory, s + 7, bcd(start.time().minute()));
        put(memory, s + 8, bcd(start.time().second()));
        put(memory, s + 9, set.intervalSeconds / 60 & 0x0F);
        put(memory, s + 10, bcd(set.intervalSeconds % 60));
        // Three bytes, high one first: 300 values are stored as 00 01 2C.
        put(memory, s + 11, count >> 16);
        put(memory, s + 12, count >> 8);
        put(memory, s + 13, count);
        for (int j = 0; j < count; ++j) {
            // Limits a level to 12 bits, so its high byte never exceeds 0x0F; negative levels
            // become 0.
            const int tenths = std::clamp(set.tenths[std::size_t(j)], 0, 0x0FFF);
            put(memory, s + 14 + 2 * j, tenths >> 8);
            put(memory, s + 15 + 2 * j, tenths);
        }
        put(memory, s + 14 + 2 * count, 0x5A);
        put(memory, s + 15 + 2 * count, 0xA5);
        s += set.memorySize();
        ++stored;
    }
    put(memory, 9, stored >> 8);
    put(memory, 10, stored);
    setMemoryPointer(memory, std::uint32_t(s - 1));
    setRecordingInterval(memory, bcd(recordingIntervalSeconds / 60), bcd(recordingIntervalSeconds % 60));
    return memory;
}

std::vector<RecordedDataSet> demoDataSets(int count, std::uint32_t seed, DateTime before)
{
    std::vector<RecordedDataSet> sets;
    count = std::min(count, kMaxDemoDataSets);
    if (count <= 0)
        return sets;
    std::mt19937 random(seed);
    // Runs of half a minute to ten minutes of values, as far as the memory holds them.
    const qsizetype room = kLoggerDataEnd + 1 - kLoggerDataStart - 16 * qsizetype(count);
    // The 16 bytes of header and end marker per set are already taken off, and the rest is shared
    // evenly, so all runs fit whatever lengths are drawn. For 100 runs, room is 61632 and each may
    // have up to 308 values; at kMaxDemoDataSets it is 0 and the runs are empty.
    const qsizetype valuesEach = std::max<qsizetype>(room / 2 / count, 0);
    std::uniform_int_distribution<qsizetype> length(std::min<qsizetype>(valuesEach, 30), std::min<qsizetype>(valuesEach, 600));
    std::uniform_int_distribution<std::size_t> pickInterval(0, kIntervals.size() - 1);
    std::uniform_real_distribution<double> step(-1.5, 1.5);
    std::uniform_real_distribution<double> unit(0.0, 1.0);

    DateTime end = std::floor(before * 24 * 60) / (24 * 60); // on a whole minute
    for (int i = 0; i < count; ++i) {
        RecordedDataSet set;
        // The order of the draws is part of the result: one draw more or less changes everything
        // after it for the same seed.
        set.intervalSeconds = kIntervals[pickInterval(random)];
        set.weightingA = unit(random) < 0.75;
        const qsizetype values = length(random);
        double level = 50.0 + 25.0 * unit(random);
        for (qsizetype j = 0; j < values; ++j) {
            level = std::clamp(level + step(random), 35.0, 105.0);
            // Now and then a short loud event: a door, a passing lorry.
            const double event = unit(random) < 0.02 ? 8.0 + 10.0 * unit(random) : 0.0;
            // The event is added to the stored value only, so the walk goes on from the
            // undisturbed level.
            set.tenths.push_back(int(std::lround((level + event) * 10)));
        }
        const double seconds = double(values) * set.intervalSeconds;
        // Runs are made from the newest back. Each step goes back by the run's length plus a pause
        // of 10 to 70 minutes, so a run is over before the next one starts.
        end -= (seconds + 600 + 3600 * unit(random)) / kSecondsPerDay;
        set.start = std::floor(end * kSecondsPerDay) / kSecondsPerDay;
        sets.push_back(std::move(set));
    }
    // Made newest first, but the memory holds them oldest first.
    std::reverse(sets.begin(), sets.end());
    return sets;
}

bool damageDataSet(QByteArray& memory, int index)
{
    const int stored = std::uint8_t(memory[9]) << 8 | std::uint8_t(memory[10]);
    if (index < 0 || index >= stored)
        return false;
    // Asks for one set more than the index, because the end of the set is found from the start of
    // the next.
    const std::vector<qsizetype> starts = startAddresses(memory, index + 1);
    if (qsizetype(starts.size()) <= index + 1)
        return false;
    const qsizetype s = starts[std::size_t(index)];
    const qsizetype e = starts[std::size_t(index) + 1] - 1;
    // The first set starts at 1024, a multiple of 256, so for index 0 it is the end marker that is
    // overwritten.
    if (s % 256 != 0) {
        put(memory, s, 0x00);
        put(memory, s + 1, 0x00);
    } else {
        put(memory, e - 1, 0x00);
        put(memory, e, 0x00);
    }
    return true;
}

std::vector<StoredSingleValue> demoSingleValues(int count, std::uint32_t seed, DateTime before)
{
    std::vector<StoredSingleValue> values;
    count = std::clamp(count, 0, kMaxStoredSingleValues);
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    DateTime at = std::floor(before * kSecondsPerDay) / kSecondsPerDay;
    for (int i = 0; i < count; ++i) {
        StoredSingleValue v;
        // Goes back between 1 minute and 2 hours 1 minute per reading, so no two readings share a
        // time.
        at -= (60 + 7200 * unit(random)) / kSecondsPerDay;
        v.at = std::floor(at * kSecondsPerDay) / kSecondsPerDay;
        v.tenths = int(std::lround((45.0 + 50.0 * unit(random)) * 10));
        v.weightingA = unit(random) < 0.8;
        v.fast = unit(random) < 0.6;
        values.push_back(v);
    }
    std::reverse(values.begin(), values.end());
    return values;
}

bool storeSingleValue(QByteArray& memory, const StoredSingleValue& value)
{
    ensureHeader(memory);
    const int stored = std::uint8_t(memory[kSingleValueCount]);
    // The count stays as it is on refusal. MeterModel adds to its own list only on true, which
    // keeps both in step.
    if (stored >= kMaxStoredSingleValues)
        return false;
    // With 5 values stored the next record starts at 76. The 99th ends at 1015, still below the
    // data sets at 1024.
    const qsizetype r = kFirstSingleValue + qsizetype(stored) * 10;
    const QDateTime at = toQDateTime(value.at);
    const int tenths = std::clamp(value.tenths, 0, 9999);
    put(memory, r, (value.weightingA ? 0x08 : 0x00) | (value.fast ? 0x10 : 0x00));
    put(memory, r + 1, bcd(at.date().year() % 100));
    put(memory, r + 2, bcd(at.date().month()));
    put(memory, r + 3, bcd(at.date().day()));
    put(memory, r + 4, bcd(at.time().hour()));
    put(memory, r + 5, bcd(at.time().minute()));
    put(memory, r + 6, bcd(at.time().second()));
    // Four decimal digits in two bytes: 653 tenths become 0x06 and 0x53, hence the limit of 9999.
    put(memory, r + 7, bcd(tenths / 100));
    put(memory, r + 8, bcd(tenths % 100));
    put(memory, r + 9, 0);
    put(memory, kSingleValueCount, stored + 1);
    return true;
}

std::vector<int> storedSingleTenths(const QByteArray& memory)
{
    std::vector<int> tenths;
    if (memory.size() < kLoggerDataStart)
        return tenths;
    // The count byte can hold up to 255; without the limit, records would be read from the data
    // set area.
    const int stored = std::min<int>(std::uint8_t(memory[kSingleValueCount]), kMaxStoredSingleValues);
    for (int i = 0; i < stored; ++i) {
        const qsizetype r = kFirstSingleValue + qsizetype(i) * 10;
        const auto digits = [&](qsizetype at) {
            const int b = std::uint8_t(memory[at]);
            return (b >> 4) * 10 + (b & 0x0F);
        };
        tenths.push_back(digits(r + 7) * 100 + digits(r + 8));
    }
    return tenths;
}

void eraseLoggerMemory(QByteArray& memory)
{
    // Must come first: in a shorter memory the fill below would start behind its end.
    ensureHeader(memory);
    std::fill(memory.begin() + kLoggerDataStart, memory.end(), char(0xFF));
    put(memory, 9, 0);
    put(memory, 10, 0);
    setMemoryPointer(memory, kLoggerDataStart - 1);
    put(memory, kSingleValueCount, 0);
    std::fill(memory.begin() + kFirstSingleValue, memory.begin() + kFirstSingleValue + 10 * kMaxStoredSingleValues,
        char(0));
}

void setRecordingInterval(QByteArray& memory, std::uint8_t minutesBcd, std::uint8_t secondsBcd)
{
    ensureHeader(memory);
    put(memory, 14, minutesBcd);
    put(memory, 15, secondsBcd);
}

void setMemoryPointer(QByteArray& memory, std::uint32_t pointer)
{
    // Drops the top 8 bits of the pointer; 64255 is stored as 00 FA FF. The memory is not extended
    // here, so it must already have at least 14 bytes.
    put(memory, 11, int(pointer >> 16));
    put(memory, 12, int(pointer >> 8));
    put(memory, 13, int(pointer));
}
