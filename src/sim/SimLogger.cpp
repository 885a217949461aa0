#include "SimLogger.h"

#include <algorithm>

namespace {

constexpr qsizetype kBlockSize = 64;
constexpr std::uint8_t kMemoryAccess = 0x45;

int addressOf(const CommandFrame& frame)
{
    // Highest byte first: 01 02 03 gives 0x010203, or 66051.
    return frame[3] << 16 | frame[4] << 8 | frame[5];
}

} // namespace

SimLogger::SimLogger(QByteArray memory, LoggerFaults faults) : m_memory(std::move(memory)), m_faults(faults)
{
}

bool SimLogger::handles(const CommandFrame& frame) const
{
    switch (char(frame[1])) {
    case 'r':
    case 'w':
        return frame[2] == kMemoryAccess;
    case 'P':
        return true;
    case 'y':
    case 'n':
    case 'Q':
        // Outside a stream 'Q' is the RECALL key.
        return m_streaming;
    default:
        return false;
    }
}

QByteArray SimLogger::answer(const CommandFrame& frame)
{
    const QByteArray echo = toBytes(frame);
    const int address = addressOf(frame);
    const bool inMemory = address < m_memory.size();
    switch (char(frame[1])) {
    case 'r':
        return echo + char(inMemory ? m_memory[address] : char(0xFF));
    case 'w':
        if (inMemory)
            m_memory[address] = char(frame[6]);
        if (m_faults.writesEchoed >= 0 && ++m_writes > m_faults.writesEchoed)
            return {};
        return echo;
    case 'P':
        if (m_faults.noStreamEcho)
            return {};
        m_streaming = true;
        m_stalled = false;
        m_block = 0;
        m_blocksSent = 0;
        m_badChecksSent = 0;
        return echo + block(0);
    case 'y':
        return block(++m_block);
    case 'n':
        return block(m_block);
    case 'Q':
        m_streaming = false;
        return {};
    default:
        return {};
    }
}

QByteArray SimLogger::block(int index)
{
    if (m_stalled || qsizetype(index) * kBlockSize >= m_memory.size())
        return {};
    QByteArray out = m_memory.mid(qsizetype(index) * kBlockSize, kBlockSize);
    out.resize(kBlockSize, char(0xFF));
    std::uint8_t check = 0;
    for (char c : out)
        check = std::uint8_t(check + std::uint8_t(c));
    if (index == m_faults.badCheckBlock && (m_faults.badCheckTimes == 0 || m_badChecksSent < m_faults.badCheckTimes)) {
        ++m_badChecksSent;
        ++check;
    }
    out.append(char(check));
    // Repeats count too: with 2 here, a block and its repeat use up the limit.
    if (m_faults.stallAfterBlocks >= 0 && m_blocksSent >= m_faults.stallAfterBlocks) {
        m_stalled = true;
        // At most 64 of the 65 bytes, so a stalled block is never complete.
        return out.first(std::clamp<qsizetype>(m_faults.stallPartialBytes, 0, out.size() - 1));
    }
    ++m_blocksSent;
    return out;
}
