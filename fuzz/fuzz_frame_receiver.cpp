// Any byte stream from the port, cut into receive events at the places the input chooses:
// the frame receiver takes everything waiting, keeps only the stream's unfinished end, in
// reads that bound its buffer, and never leaves its busy flag set.
#include "meter/LinkFixture.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    LinkFixture f;
    ScriptedPeer peer;
    f.connect(peer);
    qsizetype largestBuffer = 0;
    f.view.onReading = [&] { largestBuffer = std::max(largestBuffer, f.link.receiveBuffer().size()); };
    QByteArray stream;
    // The first two bytes of each piece are its length, so one event can bring more than a
    // read; the rest arrives in one event.
    std::size_t i = 0;
    while (i + 2 <= size) {
        const std::size_t n = std::min<std::size_t>(std::size_t(data[i]) << 8 | data[i + 1], size - i - 2);
        const QByteArray piece(reinterpret_cast<const char*>(data + i + 2), qsizetype(n));
        stream += piece;
        peer.sendAt(f.clock.tickMs(), piece);
        f.clock.runFor(1);
        if (f.port.bytesWaiting() != 0 || !stream.endsWith(f.link.receiveBuffer()) || f.busy.receiver
            || largestBuffer > kLiveFrameSize - 1 + Link::kMaxRead)
            std::abort();
        i += n + 2;
    }
    return 0;
}
