#pragma once

#include "meter/Frames.h"
#include "meter/SerialPort.h"

#include "core/Clock.h"

#include <cstdint>
#include <optional>

// The letters of the logger request and what the meter does with them.
namespace LoggerLetter {
constexpr char Read = 'r';    // echo, then the memory byte at the address
constexpr char Write = 'w';   // writes the data byte to the address, echo
constexpr char Stream = 'P';  // echo, then the memory in blocks from address 0
constexpr char Next = 'y';    // block accepted: the next one
constexpr char Again = 'n';   // block rejected: the same one again
constexpr char Stop = 'Q';    // ends the stream; no answer
constexpr char EndRead = 'X'; // ends the single-values read; no answer
constexpr std::uint8_t MemoryAccess = 0x45; // 'E', the sub-letter of a memory byte access
} // namespace LoggerLetter

// The logger request: a command frame of its own beside the key command buffer, on the
// port it was made for. A step changes only the bytes it names, so the stream letters go
// out with the address and data the last read or write left behind; the meter ignores
// them there.
class LoggerRequest {
public:
    static constexpr int kAttempts = 3;
    static constexpr std::uint32_t kEchoWaitMs = 200;

    LoggerRequest(SerialPort& port, Clock& clock);

    SerialPort& port() { return m_port; }
    Clock& clock() { return m_clock; }
    const CommandFrame& frame() const { return m_frame; }

    void setLetter(char letter) { m_frame[1] = std::uint8_t(letter); }
    // A memory byte access: the letter, the sub-letter 'E', a 24-bit address, a data byte.
    void setMemoryAccess(char letter, int address, std::uint8_t data = 0);

    // Purge, write, and 200 ms later the 8-byte echo, up to three times; true when the
    // meter echoed the request exactly.
    bool SendLoggerRequest();
    // With this letter; true when echoed.
    bool sendConfirmed(char letter);
    // Writes the request once with this letter; nothing is awaited.
    void write(char letter);

    // The memory byte at the address: the echoed 'r' and then exactly one byte waiting.
    std::optional<std::uint8_t> readMemoryByte(int address);
    // True when the meter echoed the write.
    bool writeMemoryByte(int address, std::uint8_t value);

private:
    SerialPort& m_port;
    Clock& m_clock;
    CommandFrame m_frame{kStx, 0, 0, 0, 0, 0, 0, kEtx};
};
