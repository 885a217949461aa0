/*
 * Sends the logger's command frames and checks their echoes. One frame buffer is shared by all
 * requests: a call changes its own bytes in it and then sends the whole frame, either confirmed by
 * echo or just once.
 */
#include "LoggerRequest.h"

LoggerRequest::LoggerRequest(SerialPort& port, Clock& clock) : m_port(port), m_clock(clock)
{
}

// The address goes out high byte first: 0x012345 becomes 01 23 45. Bits above the 24th are
// dropped.
void LoggerRequest::setMemoryAccess(char letter, int address, std::uint8_t data)
{
    m_frame[1] = std::uint8_t(letter);
    m_frame[2] = LoggerLetter::MemoryAccess;
    m_frame[3] = std::uint8_t(address >> 16 & 0xFF);
    m_frame[4] = std::uint8_t(address >> 8 & 0xFF);
    m_frame[5] = std::uint8_t(address & 0xFF);
    m_frame[6] = data;
}

bool LoggerRequest::SendLoggerRequest()
{
    const QByteArray sent = toBytes(m_frame);
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        // Purging before each attempt keeps a late echo from being taken for part of the new one.
        m_port.purgeInput();
        m_port.write(sent);
        BusyWait(m_clock, kEchoWaitMs);
        if (m_port.bytesWaiting() >= kCommandFrameSize && m_port.read(kCommandFrameSize) == sent)
            return true;
    }
    return false;
}

bool LoggerRequest::sendConfirmed(char letter)
{
    setLetter(letter);
    return SendLoggerRequest();
}

void LoggerRequest::write(char letter)
{
    setLetter(letter);
    m_port.write(toBytes(m_frame));
}

std::optional<std::uint8_t> LoggerRequest::readMemoryByte(int address)
{
    setMemoryAccess(LoggerLetter::Read, address);
    // The echo has already been read, so the one byte still waiting is the answer.
    if (!SendLoggerRequest() || m_port.bytesWaiting() != 1)
        return std::nullopt;
    const QByteArray byte = m_port.read(1);
    if (byte.size() != 1)
        return std::nullopt;
    return std::uint8_t(byte[0]);
}

bool LoggerRequest::writeMemoryByte(int address, std::uint8_t value)
{
    setMemoryAccess(LoggerLetter::Write, address, value);
    return SendLoggerRequest();
}
