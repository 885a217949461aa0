#include "BlockTransfer.h"

#include <algorithm>

namespace {

constexpr std::uint32_t kDrainLimitMs = 6000;
constexpr std::uint32_t kDrainPauseMs = 500;

std::uint32_t since(const Clock& clock, std::uint32_t tick)
{
    // Unsigned subtraction stays right when the tick wraps: from 0xFFFFFFF0 to 0x10 gives 32 ms.
    return clock.tickMs() - tick;
}

} // namespace

std::uint8_t blockCheck(QByteArrayView data)
{
    std::uint8_t sum = 0;
    for (char c : data)
        sum = std::uint8_t(sum + std::uint8_t(c));
    return sum;
}

qsizetype TransferBlocks(LoggerRequest& request, qsizetype stopAfter, QByteArray& image, BlockProgress* progress)
{
    using Limits = BlockTransferLimits;
    SerialPort& port = request.port();
    Clock& clock = request.clock();
    qsizetype received = 0;
    int errors = 0;
    std::uint32_t last = clock.tickMs();
    while (since(clock, last) < Limits::kSilenceMs) {
        if (received > stopAfter || errors > Limits::kMaxErrors || (progress && progress->stopRequested())) {
            request.write(LoggerLetter::Stop);
            break;
        }
        const qint64 waiting = port.bytesWaiting();
        if (waiting >= kBlockWireSize) {
            const QByteArray block = port.read(kBlockWireSize);
            const QByteArrayView data = QByteArrayView(block).first(kBlockSize);
            if (blockCheck(data) == std::uint8_t(block[kBlockSize])) {
                image.append(data);
                received += kBlockSize;
                for (int i = 0; i < Limits::kNextAttempts; ++i) {
                    request.write(LoggerLetter::Next);
                    BusyWait(clock, Limits::kNextWaitMs);
                    if (port.bytesWaiting() > 0)
                        break;
                }
                if (progress)
                    progress->blockAccepted(received);
            } else {
                ++errors;
                if (progress)
                    progress->blockRejected();
                request.write(LoggerLetter::Again);
            }
            last = clock.tickMs();
        } else if (waiting >= 1 && since(clock, last) > Limits::kStallMs) {
            port.read(waiting);
            ++errors;
            if (progress)
                progress->blockRejected();
            request.write(LoggerLetter::Again);
            last = clock.tickMs();
        } else {
            clock.yieldStep();
        }
    }
    return received;
}

void DrainLine(SerialPort& port, Clock& clock, std::uint32_t t0)
{
    while (since(clock, t0) <= kDrainLimitMs && port.bytesWaiting() > 0) {
        for (qint64 n = port.bytesWaiting(); n > 0; n = port.bytesWaiting())
            port.read(std::min<qint64>(n, kBlockWireSize));
        port.purgeInput();
        BusyWait(clock, kDrainPauseMs);
    }
}
