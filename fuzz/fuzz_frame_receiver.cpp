// Any byte stream from the port, cut into receive events at the places the input chooses:
// the frame receiver keeps less than one frame and never leaves its busy flag set.
#include "meter/LinkFixture.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    LinkFixture f;
    ScriptedPeer peer;
    f.connect(peer);
    // The first byte of each piece is its length; the rest arrives in one event.
    std::size_t i = 0;
    while (i < size) {
        const std::size_t n = std::min<std::size_t>(data[i] + 1, size - i - 1);
        peer.sendAt(f.clock.tickMs(), QByteArray(reinterpret_cast<const char*>(data + i + 1), qsizetype(n)));
        f.clock.runFor(1);
        if (f.link.receiveBuffer().size() >= kLiveFrameSize || f.busy.receiver)
            std::abort();
        i += n + 1;
    }
    return 0;
}
