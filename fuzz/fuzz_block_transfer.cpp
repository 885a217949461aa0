// Whatever the meter sends during a block transfer, in the pieces and at the times the input
// chooses: the transfer keeps exactly the good blocks it was sent, in order, stops with 'Q'
// exactly when it has enough or too many bad blocks, asks again no more often than it may,
// and ends within its waits of the meter's last answer. The line is drained afterwards.
// The port and the clock are the input's own, so no timer runs.
#include "logger/BlockTransfer.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <deque>

namespace {

// The meter's side of the line, and the clock: each frame written brings the input's next
// answer after the delay the answer names. Time moves in steps of up to 20 ms, as on a busy
// machine, but never past an answer's arrival.
class AnswerLine final : public SerialPort, public Clock {
public:
    static constexpr std::uint32_t kStepMs = 20;

    struct Answer {
        std::uint32_t delayMs;
        QByteArray bytes;
    };

    explicit AnswerLine(std::deque<Answer> answers) : m_answers(std::move(answers)) {}

    std::uint32_t tickMs() const override { return tick; }
    DateTime now() const override { return 45000.0 + tick / 86400000.0; }
    void yieldStep() override
    {
        const std::int64_t untilDue = m_due.empty() ? kStepMs : std::int32_t(m_due.front().delayMs - tick);
        tick += std::uint32_t(std::clamp<std::int64_t>(untilDue, 1, kStepMs));
    }

    // The next answer, due delay ms from now.
    void answer()
    {
        if (m_answers.empty())
            return;
        m_due.push_back({tick + m_answers.front().delayMs, m_answers.front().bytes});
        sent += m_answers.front().bytes;
        m_answers.pop_front();
        lastDue = std::max(lastDue, m_due.back().delayMs);
    }

    void setDevice(const QString&) override {}
    QString device() const override { return QStringLiteral("ttyUSB0"); }
    void open() override {}
    void close() override {}
    bool isOpen() const override { return true; }
    qint64 bytesWaiting() override
    {
        arrive();
        return m_input.size();
    }
    QByteArray read(qint64 n) override
    {
        arrive();
        const QByteArray out = m_input.first(std::min<qint64>(n, m_input.size()));
        m_input.remove(0, out.size());
        return out;
    }
    void write(const QByteArray& bytes) override
    {
        if (bytes.size() != kCommandFrameSize)
            std::abort();
        letters += bytes[1];
        answer();
    }
    void purgeInput() override
    {
        arrive();
        m_input.clear();
    }
    QStringList listPorts() const override { return {device()}; }

    std::uint32_t tick = 0;
    QByteArray sent;    // every byte the meter put on the line, in order
    QByteArray letters; // the letter of every frame written
    std::uint32_t lastDue = 0; // the latest tick an answer is due at

private:
    // Answers arrive in the order they were asked for, each when it is due.
    void arrive()
    {
        while (!m_due.empty() && std::int32_t(tick - m_due.front().delayMs) >= 0) {
            m_input += m_due.front().bytes;
            m_due.pop_front();
        }
    }

    std::deque<Answer> m_answers;
    std::deque<Answer> m_due; // delayMs holds the tick it is due at
    QByteArray m_input;
};

class CountingProgress final : public BlockProgress {
public:
    void blockAccepted(qsizetype received) override
    {
        ++accepted;
        last = received;
    }
    void blockRejected() override { ++rejected; }
    bool stopRequested() override { return false; }

    int accepted = 0;
    int rejected = 0;
    qsizetype last = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    using Limits = BlockTransferLimits;
    // The first two bytes: how much the transfer wants; then answers, each a delay in units
    // of 16 ms, a length and that many bytes.
    const qsizetype stopAfter = qsizetype(data[0] << 8 | data[1]) % 64256;
    std::deque<AnswerLine::Answer> answers;
    for (std::size_t i = 2; i + 2 <= size;) {
        const std::size_t n = std::min<std::size_t>(data[i + 1], size - i - 2);
        answers.push_back({std::uint32_t(data[i]) * 16, QByteArray(reinterpret_cast<const char*>(data + i + 2), qsizetype(n))});
        i += n + 2;
    }

    AnswerLine line(std::move(answers));
    LoggerRequest request(line, line);
    CountingProgress progress;
    QByteArray image;
    line.answer(); // the stream's first block follows the echo unasked
    const qsizetype received = TransferBlocks(request, stopAfter, image, &progress);

    if (received != image.size() || received % kBlockSize != 0 || received > stopAfter + kBlockSize)
        std::abort();
    if (progress.accepted != received / kBlockSize || (received > 0 && progress.last != received))
        std::abort();
    // Every block kept came whole with its check byte, after the one kept before it.
    qsizetype from = 0;
    for (qsizetype at = 0; at < image.size(); at += kBlockSize) {
        const QByteArray block = image.mid(at, kBlockSize);
        const qsizetype found = line.sent.indexOf(block + char(blockCheck(block)), from);
        if (found < 0)
            std::abort();
        from = found + kBlockWireSize;
    }
    const qsizetype again = line.letters.count(LoggerLetter::Again);
    const qsizetype stops = line.letters.count(LoggerLetter::Stop);
    if (again != progress.rejected || again > Limits::kMaxErrors + 1)
        std::abort();
    if (stops != ((received > stopAfter || again > Limits::kMaxErrors) ? 1 : 0)
        || (stops == 1 && !line.letters.endsWith(LoggerLetter::Stop)))
        std::abort();
    for (char letter : line.letters)
        if (letter != LoggerLetter::Next && letter != LoggerLetter::Again && letter != LoggerLetter::Stop)
            std::abort();
    // It ends within its waits of the last answer's arrival: a piece dropped as stalled, the
    // 'y' repeated, the silence.
    const std::uint32_t step = AnswerLine::kStepMs;
    const std::uint32_t waits = Limits::kStallMs + step + Limits::kNextAttempts * (Limits::kNextWaitMs + step)
        + Limits::kSilenceMs + step;
    if (line.tick > line.lastDue + waits)
        std::abort();

    const std::uint32_t t0 = line.tick;
    DrainLine(line, line, t0);
    if (line.bytesWaiting() != 0 && line.tick - t0 <= 6000)
        std::abort();
    return 0;
}
