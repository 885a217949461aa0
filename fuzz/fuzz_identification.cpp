// Whatever came within the scan's wait after "K": the verdict on it is the model number
// anywhere, or a verified LiveFrame somewhere, exactly as a plain search of the bytes finds.
#include "meter/Frames.h"
#include "meter/Link.h"

#include <cstdint>
#include <cstdlib>

namespace {

qsizetype firstFrame(QByteArrayView b)
{
    for (qsizetype p = 0; p + kLiveFrameSize <= b.size(); ++p) {
        if (std::uint8_t(b[p]) != kStx || std::uint8_t(b[p + kLiveFrameSize - 1]) != kEtx)
            continue;
        unsigned sum = 0;
        for (qsizetype k = 1; k <= kLivePayloadSize; ++k)
            sum += std::uint8_t(b[p + k]);
        if ((sum & 0xFF) == std::uint8_t(b[p + kLiveFrameSize - 2]))
            return p;
    }
    return -1;
}

bool hasModelNumber(QByteArrayView b)
{
    for (qsizetype p = 0; p + 3 <= b.size(); ++p)
        if (b[p] == '3' && b[p + 1] == '9' && b[p + 2] == '0')
            return true;
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArrayView reply(reinterpret_cast<const char*>(data), qsizetype(size));
    const qsizetype frame = firstFrame(reply);
    if (findLiveFrame(reply) != frame)
        std::abort();
    if (isMeterAnswer(reply) != (hasModelNumber(reply) || frame >= 0))
        std::abort();
    return 0;
}
