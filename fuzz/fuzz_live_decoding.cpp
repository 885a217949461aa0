// Any 19 bytes decoded as a LiveFrame, under any time separator the system could have:
// every bit pattern gives a reading whose texts have their fixed shape.
#include "meter/Frames.h"
#include "meter/LiveReading.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2 + kLiveFrameSize)
        return 0;
    SystemFormats formats;
    formats.timeSeparator = QChar(char16_t(data[0] | data[1] << 8));
    const QByteArray frame(reinterpret_cast<const char*>(data + 2), kLiveFrameSize);
    const LiveReading r = DecodeLiveFrame(frame, 45'000.5, formats);
    if (!std::isfinite(r.level) || r.displayNumber < 0 || r.displayNumber > 0xFFFF)
        std::abort();
    if (std::fabs(double(r.level) - (r.maxMinMode ? (std::uint8_t(frame[5]) * 256 + std::uint8_t(frame[6])) : r.displayNumber) * 0.1) > 0.01)
        std::abort();
    if (r.dateText.size() != 8 || r.maxMinSelect < 0 || r.maxMinSelect > 3 || r.batteryBars < 0 || r.batteryBars > 3)
        std::abort();
    // "hh:mm:ss" as received, or a real time with the system's separator.
    if (r.timeText.size() != 8 || (r.timeText[2] != u':' && r.timeText[2] != formats.timeSeparator))
        std::abort();
    return 0;
}
