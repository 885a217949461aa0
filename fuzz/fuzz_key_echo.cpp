// The echo of a key among whatever the meter sends back. The search, fed the bytes in the
// reads the input chooses, finds the echo exactly when everything read so far holds it. The
// key command itself, with a meter whose every answer the input decides, gives the receive
// handler, the watchdog and the busy flags back, and resumes the stream last.
#include "meter/CommandLetters.h"
#include "meter/LinkFixture.h"

#include <cstdint>
#include <cstdlib>

namespace {

struct ConnectedLink {
    LinkFixture f;
    ScriptedPeer peer;
    ConnectedLink() { f.connect(peer); }
};

// The input as pieces, each led by its length byte.
QList<QByteArray> pieces(const std::uint8_t* data, std::size_t size)
{
    QList<QByteArray> out;
    for (std::size_t i = 0; i < size;) {
        const std::size_t n = std::min<std::size_t>(data[i], size - i - 1);
        out << QByteArray(reinterpret_cast<const char*>(data + i + 1), qsizetype(n));
        i += n + 1;
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 3)
        return 0;
    const char letter = char(data[0]);
    // After each frame written, the meter's answer comes this many milliseconds later:
    // inside the attempt's wait or past it. The same for all keeps the answers in order.
    const std::uint32_t delay = data[1] % 150;
    const QList<QByteArray> replies = pieces(data + 2, size - 2);
    const QByteArray sent = toBytes(makeCommandFrame(letter));

    EchoSearch search(sent);
    QByteArray seen;
    for (const QByteArray& read : replies) {
        seen += read;
        if (search.take(read) != seen.contains(sent))
            std::abort();
    }

    static ConnectedLink link;
    LinkFixture& f = link.f;
    // Each frame written is answered by the next piece.
    qsizetype next = 0;
    link.peer.onReceive = [&](const QByteArray&, std::uint32_t now) {
        if (next < replies.size())
            link.peer.sendAt(now + delay, replies[next++]);
    };
    f.mainTimer.start();
    const bool echoed = f.link.SendKeyCommand(letter);
    link.peer.onReceive = nullptr;
    QByteArray answered;
    for (qsizetype i = 0; i < next; ++i)
        answered += replies[i];
    const std::size_t keys = link.peer.received.size() - 1;
    if (!f.mainTimer.isActive() || !f.port.receiveHandler() || f.busy.receiver || f.busy.timer
        || (echoed && !answered.contains(sent)) || keys < 1 || keys > 3 || link.peer.received.back().letter() != 'a')
        std::abort();
    f.mainTimer.stop();
    // Back to rest, with what the input allocated given back, so that the fuzzer's leak
    // check has nothing to look at.
    link.peer.queue.clear();
    std::vector<ScriptedPeer::Frame>().swap(link.peer.received);
    f.port.purgeInput();
    return 0;
}
