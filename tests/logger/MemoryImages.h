#pragma once

#include <QByteArray>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

// Small logger memory images, built byte by byte as the meter lays them out.
struct ImageSet {
    std::vector<int> raw;                          // the 2-byte values as stored
    std::uint8_t flags = 0x08;
    std::uint8_t intervalMinutes = 0x00, intervalSeconds = 0x02;
    std::array<std::uint8_t, 6> time{0x14, 0x10, 0x13, 0x09, 0x05, 0x30}; // 13.10.2014 09:05:30
    std::optional<int> countField;                 // what the count field says, if not the truth
    bool startMarker = true;
    bool endMarker = true;

    ImageSet& weighting(std::uint8_t f) { flags = f; return *this; }
    ImageSet& interval(std::uint8_t minutes, std::uint8_t seconds)
    {
        intervalMinutes = minutes;
        intervalSeconds = seconds;
        return *this;
    }
    ImageSet& at(std::array<std::uint8_t, 6> bcd) { time = bcd; return *this; }
    ImageSet& claiming(int count) { countField = count; return *this; }
    ImageSet& noStartMarker() { startMarker = false; return *this; }
    ImageSet& noEndMarker() { endMarker = false; return *this; }
};

// A data set with these raw values; the rest as the setters make it.
inline ImageSet dataSet(std::vector<int> raw = {})
{
    ImageSet set;
    set.raw = std::move(raw);
    return set;
}

class MemoryImage {
public:
    QByteArray bytes = QByteArray(1024, '\0');

    // Appends a data set at the next address; gives its start.
    qsizetype add(const ImageSet& set)
    {
        const qsizetype s = bytes.size();
        const int count = set.countField.value_or(int(set.raw.size()));
        put(set.startMarker ? 0xA5 : 0x00);
        put(set.startMarker ? 0x5A : 0x00);
        put(set.flags);
        for (std::uint8_t b : set.time)
            put(b);
        put(set.intervalMinutes);
        put(set.intervalSeconds);
        put(count >> 16);
        put(count >> 8);
        put(count);
        for (int v : set.raw) {
            put(v >> 8);
            put(v);
        }
        put(set.endMarker ? 0x5A : 0x00);
        put(set.endMarker ? 0xA5 : 0x00);
        return s;
    }
    // A data set whose values fill it up to (not including) address end; raw 600 each.
    qsizetype addEndingBefore(qsizetype end, ImageSet set = {})
    {
        set.raw.assign(std::size_t((end - bytes.size() - 16) / 2), 600);
        return add(set);
    }
    // The header: N and the memory pointer, by default the last byte.
    QByteArray finish(int count, std::optional<int> pointer = std::nullopt)
    {
        const int w = pointer.value_or(int(bytes.size()) - 1);
        bytes[9] = char(count >> 8);
        bytes[10] = char(count);
        bytes[11] = char(w >> 16);
        bytes[12] = char(w >> 8);
        bytes[13] = char(w);
        return bytes;
    }

private:
    void put(int b) { bytes.append(char(std::uint8_t(b))); }
};
