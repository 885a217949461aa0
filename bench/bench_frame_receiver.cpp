// FrameReceiver throughput on a long stream of LiveFrames mixed with noise and frames
// with bad checksums, with live decoding, set against the simplest frame cutter on the same bytes.
// The port hands out the stream from an offset and forgets what is written, the view only
// counts: what is measured is the receiver's own work.
#include "meter/Frames.h"
#include "meter/Link.h"
#include "meter/LinkView.h"

#include "core/VirtualClock.h"

#include "support/LiveFrames.h"

#include <benchmark/benchmark.h>

#include <QRandomGenerator>

namespace {

constexpr qsizetype kStreamSize = 64 * 1024;

// Good frames whose level wanders and whose clock moves on every fourth frame, as the
// meter's do, among noise and frames with a wrong checksum.
QByteArray mixedStream(qsizetype size)
{
    QRandomGenerator rng(42);
    QByteArray stream;
    int goodFrames = 0;
    while (stream.size() < size) {
        const int second = goodFrames / 4 % 60;
        const QByteArray good = liveFrame(0x18, 0x23, 600 + int(rng.bounded(300)), std::uint8_t(second / 10 * 16 + second % 10));
        switch (rng.bounded(4)) {
        case 0:
            for (int i = int(rng.bounded(5)); i > 0; --i)
                stream.append(char(rng.bounded(256)));
            break;
        case 1: {
            QByteArray bad = good;
            bad[17] = char(bad[17] + 1);
            stream.append(bad);
            break;
        }
        default:
            stream.append(good);
            ++goodFrames;
        }
    }
    return stream;
}

class StreamPort final : public SerialPort {
public:
    explicit StreamPort(QByteArray stream) : m_stream(std::move(stream)) {}
    void rewind() { m_offset = 0; }

    void setDevice(const QString&) override {}
    QString device() const override { return QStringLiteral("bench"); }
    void open() override { m_open = true; }
    void close() override { m_open = false; }
    bool isOpen() const override { return m_open; }
    qint64 bytesWaiting() override { return m_stream.size() - m_offset; }
    QByteArray read(qint64 n) override
    {
        n = std::min(n, bytesWaiting());
        const QByteArray bytes = QByteArray::fromRawData(m_stream.constData() + m_offset, n);
        m_offset += n;
        return bytes;
    }
    void write(const QByteArray&) override { ++writes; }
    void purgeInput() override { m_offset = m_stream.size(); }
    QStringList listPorts() const override { return {device()}; }

    std::int64_t writes = 0;

private:
    QByteArray m_stream;
    qsizetype m_offset = 0;
    bool m_open = false;
};

class CountingView final : public QuietLinkView {
public:
    void takeReading(const LiveReading&) override { ++readings; }

    std::int64_t readings = 0;
};

void BM_FrameReceiver(benchmark::State& state)
{
    VirtualClock clock(1000);
    VirtualTimer mainTimer(clock);
    const QByteArray stream = mixedStream(kStreamSize);
    StreamPort port(stream);
    CountingView view;
    BusyFlags busy;
    ProgramMarks marks;
    Link link(port, clock, mainTimer, view, busy, marks, [&clock] { clock.runFor(1); });
    link.setPortList(port.listPorts());
    port.open();
    // The first good frame connects the link; from then on every good one is decoded.
    link.FrameReceiver();
    if (!link.connected()) {
        state.SkipWithError("not connected");
        return;
    }
    const std::int64_t before = view.readings;
    for (auto _ : state) {
        port.rewind();
        link.FrameReceiver();
    }
    state.SetBytesProcessed(state.iterations() * stream.size());
    state.counters["readings"] = benchmark::Counter(double(view.readings - before), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FrameReceiver)->Unit(benchmark::kMicrosecond);

// The reference: the simplest frame cutter on the same stream, each verified frame skipped
// whole, nothing decoded or handed on.
void BM_FrameCutter(benchmark::State& state)
{
    const QByteArray stream = mixedStream(kStreamSize);
    for (auto _ : state) {
        std::int64_t frames = 0;
        QByteArrayView rest(stream);
        for (qsizetype at = findLiveFrame(rest); at >= 0; at = findLiveFrame(rest)) {
            ++frames;
            rest = rest.sliced(at + kLiveFrameSize);
        }
        benchmark::DoNotOptimize(frames);
    }
    state.SetBytesProcessed(state.iterations() * stream.size());
}
BENCHMARK(BM_FrameCutter)->Unit(benchmark::kMicrosecond);

} // namespace
