// Any byte stream from the port, cut into receive events at the places the input chooses:
// the frame receiver takes everything waiting, keeps only the stream's unfinished end, in
// reads that bound its buffer, never leaves its busy flag set, and takes no reading whose
// level cannot be. One link, connected once
// by the scan, takes every input, so the fuzzer runs at the receiver's own speed.
#include "meter/LinkFixture.h"

#include <cstdint>
#include <cstdlib>

namespace {

struct ConnectedLink {
    LinkFixture f;
    ScriptedPeer peer;
    ConnectedLink() { f.connect(peer); }

    // Back to rest after an input, with what it allocated given back, so that the fuzzer's
    // leak check has nothing to look at: 19 bytes without a start marker empty the buffer
    // whatever stood before them.
    void settle()
    {
        peer.sendAt(f.clock.tickMs(), QByteArray(kLiveFrameSize, '\0'));
        f.clock.runFor(1);
        if (!f.link.receiveBuffer().isEmpty() || !f.link.connected())
            std::abort();
        std::vector<LiveReading>().swap(f.view.readings);
        std::vector<ScriptedPeer::Frame>().swap(peer.received);
        peer.queue.clear();
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static ConnectedLink link;
    LinkFixture& f = link.f;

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
        link.peer.sendAt(f.clock.tickMs(), piece);
        f.clock.runFor(1);
        if (f.port.bytesWaiting() != 0 || !stream.endsWith(f.link.receiveBuffer()) || f.busy.receiver
            || largestBuffer > kLiveFrameSize - 1 + Link::kMaxRead)
            std::abort();
        i += n + 2;
    }
    // One acknowledgement for each frame accepted.
    if (link.peer.received.size() != f.view.readings.size())
        std::abort();
    for (const LiveReading& r : f.view.readings)
        if (!(r.level >= 20.0f && r.level <= 140.0f))
            std::abort();
    f.view.onReading = nullptr;
    link.settle();
    return 0;
}
