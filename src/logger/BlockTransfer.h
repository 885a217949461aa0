#pragma once

#include "LoggerRequest.h"

#include <QByteArray>
#include <QByteArrayView>

#include <cstdint>

// The block stream the meter sends after an echoed 'P': 64 memory bytes and a check byte
// per block, in address order from 0, each answered with 'y' (next) or 'n' (again). The
// download and the single-values read both run it.

constexpr qsizetype kBlockSize = 64;
constexpr qsizetype kBlockWireSize = kBlockSize + 1;

// The sum of the block's bytes modulo 256.
std::uint8_t blockCheck(QByteArrayView data);

// What the window showing a transfer hears of it.
class BlockProgress {
public:
    virtual ~BlockProgress() = default;
    // A good block has come; received bytes so far.
    virtual void blockAccepted(qsizetype received) = 0;
    // A block or a stalled piece of one was dropped and asked for again.
    virtual void blockRejected() = 0;
    // The user asked for the stream to end.
    virtual bool stopRequested() = 0;
};

struct BlockTransferLimits {
    static constexpr std::uint32_t kSilenceMs = 3000; // no block for so long ends the stream
    static constexpr std::uint32_t kStallMs = 1500;   // a piece of a block waiting so long is dropped
    static constexpr int kMaxErrors = 20;             // one more stops the stream
    static constexpr int kNextAttempts = 10;          // 'y' is repeated until the block starts
    static constexpr std::uint32_t kNextWaitMs = 100;
};

// Appends the good blocks to image and gives the number of bytes received. The stream ends
// with 'Q' as soon as more than stopAfter bytes have come, more than 20 blocks were bad or
// progress asks for it, or by itself after 3 s without a block.
qsizetype TransferBlocks(LoggerRequest& request, qsizetype stopAfter, QByteArray& image,
    BlockProgress* progress = nullptr);

// Reads and discards what the meter still sends, purging and waiting 500 ms between
// rounds, until nothing is waiting or more than 6 s have passed since t0 (a tick).
void DrainLine(SerialPort& port, Clock& clock, std::uint32_t t0);
