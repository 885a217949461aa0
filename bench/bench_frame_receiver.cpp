// FrameReceiver throughput on a long stream of LiveFrames mixed with noise and frames
// with bad checksums, through the simulated port in virtual time.
#include "meter/LinkFixture.h"

#include <benchmark/benchmark.h>

#include <QRandomGenerator>

namespace {

QByteArray mixedStream(qsizetype size)
{
    QRandomGenerator rng(42);
    QByteArray stream;
    const QByteArray good = liveFrame();
    QByteArray bad = good;
    bad[17] = char(bad[17] + 1);
    while (stream.size() < size) {
        switch (rng.bounded(4)) {
        case 0:
            for (int i = int(rng.bounded(5)); i > 0; --i)
                stream.append(char(rng.bounded(256)));
            break;
        case 1:
            stream.append(bad);
            break;
        default:
            stream.append(good);
        }
    }
    return stream;
}

void BM_FrameReceiver(benchmark::State& state)
{
    LinkFixture f;
    ScriptedPeer peer;
    f.connect(peer);
    const QByteArray chunk = mixedStream(SimPort::kInputCapacity);
    std::int64_t bytes = 0;
    for (auto _ : state) {
        peer.sendAt(f.clock.tickMs(), chunk);
        f.clock.advance(1);
        while (f.port.bytesWaiting() > 0)
            f.link.FrameReceiver();
        peer.received.clear();
        bytes += chunk.size();
    }
    state.SetBytesProcessed(bytes);
    state.counters["frames"] = double(f.link.totalFrames());
}
BENCHMARK(BM_FrameReceiver)->Unit(benchmark::kMillisecond);

} // namespace
