// Any memory image with any last address: the decoder reads no byte outside the image,
// and what it calls Ok is a consistent store.
#include "logger/DataSets.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The first four bytes are the last address, the rest the image.
    if (size < 4)
        return 0;
    std::int32_t last;
    std::memcpy(&last, data, 4);
    // A copy of exactly the image's size, so the sanitizer sees a read past its end.
    const std::size_t n = size - 4;
    auto* bytes = static_cast<char*>(std::malloc(n ? n : 1));
    std::memcpy(bytes, data + 4, n);
    const QByteArrayView image(bytes, qsizetype(n));
    const Decoding d = DecodeDataSets(image, last, 46000.0);

    if (d.result == DownloadResult::Ok) {
        qsizetype values = 0;
        for (const DataSet& set : d.store.sets) {
            if (set.firstValue != values || set.count < 0 || set.endAddress >= qsizetype(n)
                || set.startAddress > set.endAddress || set.interval < 0 || set.interval > 60
                || (set.count > 0 && (set.maxIndex >= set.count || set.minIndex >= set.count)))
                std::abort();
            values += set.count;
        }
        if (d.store.values.size() != std::size_t(values) || d.store.times.size() != std::size_t(values))
            std::abort();
        for (float v : d.store.values)
            if (v < 20.0f || v > 140.0f)
                std::abort();
    } else if (d.result == DownloadResult::DataError) {
        if (d.repair.goodSets < 0 || d.repair.goodSets >= d.repair.totalSets)
            std::abort();
    }
    std::free(bytes);
    return 0;
}
