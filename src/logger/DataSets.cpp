#include "DataSets.h"

#include "meter/LiveReading.h"

#include <algorithm>

namespace {

constexpr std::uint8_t kStartMarker0 = 0xA5;
constexpr std::uint8_t kStartMarker1 = 0x5A;
constexpr std::uint8_t kEndMarker0 = 0x5A;
constexpr std::uint8_t kEndMarker1 = 0xA5;
constexpr int kHeaderSize = 14; // markers, flags, start time, interval, count field
constexpr float kInventedLevel = 50.0f;
constexpr int kLongestInterval = 60;
constexpr int kInventedInterval = 2;

// The image's bytes, where every address outside it matches no marker.
class Memory {
public:
    explicit Memory(QByteArrayView image) : m_image(image) {}
    int at(qint64 address) const
    {
        return address >= 0 && address < m_image.size() ? std::uint8_t(m_image[address]) : -1;
    }
    qint64 size() const { return m_image.size(); }

private:
    QByteArrayView m_image;
};

bool isBoundary(qint64 address)
{
    return address % 256 == 0;
}

std::optional<int> bcd(int byte)
{
    const int high = byte >> 4, low = byte & 0x0F;
    // 0x37 gives 37, while 0x3A is no pair of decimal digits. The -1 of an address outside the
    // image is refused as well.
    if (byte < 0 || high > 9 || low > 9)
        return std::nullopt;
    return high * 10 + low;
}

std::optional<DateTime> startTime(const Memory& m, qint64 s)
{
    int parts[6];
    for (int i = 0; i < 6; ++i) {
        const std::optional<int> v = bcd(m.at(s + 3 + i));
        if (!v)
            return std::nullopt;
        parts[i] = *v;
    }
    const std::optional<DateTime> date = encodeDate(2000 + parts[0], parts[1], parts[2]);
    const std::optional<DateTime> time = encodeTime(parts[3], parts[4], parts[5]);
    if (!date || !time)
        return std::nullopt;
    return *date + *time;
}

// The address of the second byte of the first end marker at an even distance from the
// values' start, or nothing.
std::optional<qint64> scanForEnd(const Memory& m, qint64 s, qint64 last)
{
    // Steps of two keep to the value pairs, so the low byte of one value and the high byte of the
    // next are not taken for a marker.
    for (qint64 k = s + kHeaderSize; k <= last; k += 2)
        if (m.at(k) == kEndMarker0 && m.at(k + 1) == kEndMarker1)
            return k + 1;
    return std::nullopt;
}

} // namespace

std::optional<int> memoryPointerLow16(QByteArrayView image)
{
    if (image.size() < kMemoryPointerAddress + 3)
        return std::nullopt;
    return std::uint8_t(image[12]) * 256 + std::uint8_t(image[13]);
}

float levelFromRaw(std::uint8_t high, std::uint8_t low)
{
    const int tenths = (high & 0x0F) * 256 + low;
    return tenths < kLowestLevelTenths || tenths > kHighestLevelTenths ? kInventedLevel : float(tenths * 0.1);
}

int intervalFromBytes(std::uint8_t minutes, std::uint8_t seconds)
{
    // Seconds are two decimal digits: 0x00 and 0x15 give 15 s, while 0x01 and 0x01 give 61 s,
    // which is over the limit and becomes 2 s.
    const int total = (minutes & 0x0F) * 60 + (seconds >> 4) * 10 + (seconds & 0x0F);
    return total > kLongestInterval ? kInventedInterval : total;
}

Decoding DecodeDataSets(QByteArrayView image, int lastAddress, DateTime now)
{
    const Memory m(image);
    Decoding out;
    if (m.size() < kDataSetCountAddress + 2)
        return out;
    const int n = m.at(kDataSetCountAddress) * 256 + m.at(kDataSetCountAddress + 1);
    if (n == 0)
        return out;
    if (n > kMaxDataSets) {
        out.result = DownloadResult::MemoryError;
        return out;
    }
    const qint64 last = std::min<qint64>(lastAddress, m.size() - 1);

    std::vector<DataSet> sets;
    sets.reserve(std::size_t(n));
    qint64 s = kFirstDataSetAddress;
    for (int i = 0; i < n; ++i) {
        qint64 e;
        if ((s + 11) % 256 == 255) {
            // A count field that starts on a 0xFF address is not trusted.
            e = scanForEnd(m, s, last).value_or(s + kHeaderSize);
        } else {
            const qint64 c = qint64(std::max(m.at(s + 11), 0)) << 16 | std::max(m.at(s + 12), 0) << 8
                | std::max(m.at(s + 13), 0);
            // With c = 3 the values fill s + 14 to s + 19, and the second byte of the end marker
            // is at s + 21.
            e = s + kHeaderSize + 1 + 2 * c;
            if (e > last || m.at(e - 1) != kEndMarker0 || m.at(e) != kEndMarker1)
                e = scanForEnd(m, s, last).value_or(e);
        }

        // A wrong marker is tolerated if its first byte lies on a multiple of 256, such as 0x0200.
        const bool startBad = (m.at(s) != kStartMarker0 || m.at(s + 1) != kStartMarker1) && !isBoundary(s);
        const bool endBad = (m.at(e - 1) != kEndMarker0 || m.at(e) != kEndMarker1) && !isBoundary(e - 1);
        if (startBad || endBad || e > last) {
            out.result = DownloadResult::DataError;
            // Gives the index of the broken set, the last address before it and the stored count;
            // the store stays empty.
            out.repair = {i, int(s - 1), n};
            return out;
        }

        DataSet set;
        set.startAddress = int(s);
        set.endAddress = int(e);
        set.count = int(std::max<qint64>((e - s - kHeaderSize - 1) / 2, 0));
        set.flags = std::uint8_t(std::max(m.at(s + 2), 0));
        const std::optional<DateTime> start = startTime(m, s);
        set.start = start.value_or(now);
        set.startInvented = !start;
        // Here e is at least s + 14 and at most last, so the whole header is inside the image and
        // at cannot give -1.
        set.interval = intervalFromBytes(std::uint8_t(m.at(s + 9)), std::uint8_t(m.at(s + 10)));
        sets.push_back(set);
        s = e + 1;
    }

    DataSetStore& store = out.store;
    qsizetype values = 0;
    for (const DataSet& set : sets)
        values += set.count;
    store.values.reserve(std::size_t(values));
    store.times.reserve(std::size_t(values));
    for (DataSet& set : sets) {
        set.firstValue = qsizetype(store.values.size());
        const double step = set.interval / kSecondsPerDay;
        // Both start beyond the 20 to 140 that levelFromRaw can return, so the first value sets
        // both. The strict comparisons keep the earliest of equal extremes.
        float max = -99999.0f, min = 99999.0f;
        double sum = 0.0;
        for (int j = 0; set.startAddress + kHeaderSize + 2 * j < set.endAddress - 1; ++j) {
            const qint64 at = set.startAddress + kHeaderSize + 2 * j;
            const float level = levelFromRaw(std::uint8_t(m.at(at)), std::uint8_t(m.at(at + 1)));
            store.values.push_back(level);
            // Multiplying from the start avoids the rounding error that repeated adding of step
            // would pile up.
            store.times.push_back(set.start + j * step);
            sum += level;
            if (level > max) {
                max = level;
                set.maxIndex = j;
            }
            if (level < min) {
                min = level;
                set.minIndex = j;
            }
        }
        set.average = set.count != 0 ? sum / set.count : 0.0;
    }
    store.sets = std::move(sets);
    out.result = DownloadResult::Ok;
    return out;
}
