#pragma once

#include "meter/Frames.h"

#include <QByteArray>

#include <cstdint>

// The faults the simulated logger can be told to make.
struct LoggerFaults {
    int badCheckBlock = -1;   // this block (0 holds addresses 0 to 63) goes out with a wrong check byte
    int badCheckTimes = 1;    // ... the first so many times it is sent; 0: every time
    int stallAfterBlocks = -1; // after this many blocks the stream falls silent; -1: never
    int stallPartialBytes = 0; // ... after this many bytes of the next block
    bool noStreamEcho = false; // 'P' is neither echoed nor answered
    int writesEchoed = -1;     // memory writes after this many are taken but not echoed; -1: all echoed
};

// The logger side of the meter: memory byte reads and writes, and the block stream.
// Answers are the bytes the meter sends back, in order; the meter puts them on the line.
class SimLogger {
public:
    SimLogger(QByteArray memory, LoggerFaults faults);

    // The logger requests: 'r' and 'w' with the sub-letter 'E', and 'P'; while a stream
    // runs also 'y', 'n' and 'Q'. False for every other frame, which is no logger request.
    bool handles(const CommandFrame& frame) const;
    // The answer to a request handles() took.
    QByteArray answer(const CommandFrame& frame);

    const QByteArray& memory() const { return m_memory; }
    // For the meter's own writes: stored single values, the erase, the interval.
    QByteArray& memory() { return m_memory; }
    bool streaming() const { return m_streaming; }

private:
    QByteArray block(int index);

    QByteArray m_memory;
    LoggerFaults m_faults;
    bool m_streaming = false;
    bool m_stalled = false;
    int m_block = 0;
    int m_blocksSent = 0;
    int m_badChecksSent = 0;
    int m_writes = 0;
};
