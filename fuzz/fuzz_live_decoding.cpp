// Any 19 bytes decoded as a LiveFrame: every bit pattern gives a reading whose texts have
// their fixed shape, and a frame taken as possible has a level from 20.0 to 140.0 dB, a
// time of day and a date.
#include "meter/Frames.h"
#include "meter/LiveReading.h"

#include <QDate>
#include <QTime>

#include <cmath>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < kLiveFrameSize)
        return 0;
    const QByteArray frame(reinterpret_cast<const char*>(data), kLiveFrameSize);
    const LiveReading r = DecodeLiveFrame(frame, 45'000.5);
    if (!std::isfinite(r.level) || r.displayNumber < 0 || r.displayNumber > 0xFFFF)
        std::abort();
    if (std::fabs(double(r.level) - (r.maxMinMode ? (std::uint8_t(frame[5]) * 256 + std::uint8_t(frame[6])) : r.displayNumber) * 0.1) > 0.01)
        std::abort();
    if (r.dateText.size() != 8 || r.maxMinSelect < 0 || r.maxMinSelect > 3 || r.batteryBars < 0 || r.batteryBars > 3)
        std::abort();
    // "hh:mm:ss" as received.
    if (r.timeText.size() != 8 || r.timeText[2] != u':' || r.timeText[5] != u':')
        std::abort();
    if (isPossibleLiveFrame(frame)
        && (!(r.level >= 20.0f && r.level <= 140.0f) || !QTime::fromString(r.timeText, u"HH:mm:ss").isValid()
            || !QDate::fromString(r.dateText.first(6) + QStringLiteral("20") + r.dateText.sliced(6), u"dd-MM-yyyy").isValid()))
        std::abort();
    return 0;
}
