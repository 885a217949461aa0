// The standard CSV and JSON Lines reader on arbitrary file content: a reading per line at
// most, no more than asked for, and what it reads writes back to a form that reads back the
// same.
#include "files/IsoTable.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const QTimeZone zone("Europe/Berlin");
    constexpr int kMax = 64;
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const QByteArray& bytes : {input, isoCsvHeader() + input}) {
        const IsoTableRead read = readIsoTable(bytes, zone, kMax);
        if (int(read.readings.size()) > kMax || int(read.readings.size()) > bytes.count('\n') + 1)
            std::abort();
        for (const bool csv : {true, false}) {
            const QByteArray once = csv ? isoCsvHeader() + isoCsvLines(read.readings, zone) : isoJsonLines(read.readings, zone);
            const IsoTableRead back = readIsoTable(once, zone, kMax);
            if (back.stop != IsoStop::None)
                std::abort();
            const QByteArray twice = csv ? isoCsvHeader() + isoCsvLines(back.readings, zone) : isoJsonLines(back.readings, zone);
            if (twice != once)
                std::abort();
        }
    }
    return 0;
}
