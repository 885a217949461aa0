#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <array>
#include <cstdint>

// The meter sends 19-byte LiveFrames: STX, 16 payload bytes, checksum, ETX. The program
// sends 8-byte CommandFrames: STX, a command letter, five parameter bytes, ETX.
constexpr std::uint8_t kStx = 0x02;
constexpr std::uint8_t kEtx = 0x03;
constexpr qsizetype kLiveFrameSize = 19;
constexpr qsizetype kLivePayloadSize = 16;
constexpr qsizetype kCommandFrameSize = 8;

using CommandFrame = std::array<std::uint8_t, kCommandFrameSize>;

CommandFrame makeCommandFrame(char letter);
QByteArray toBytes(const CommandFrame& frame);

// The sum of the 16 payload bytes modulo 256.
std::uint8_t liveChecksum(QByteArrayView payload);

// A LiveFrame around 16 payload bytes, with its checksum.
QByteArray buildLiveFrame(QByteArrayView payload);

// The verdict on 19 bytes that start with STX.
enum class FrameCheck { BadEnd, BadChecksum, Good };
FrameCheck checkLiveFrame(QByteArrayView frame);

// Where the first verified LiveFrame stands among these bytes; -1 when none does.
qsizetype findLiveFrame(QByteArrayView bytes);

// The echo of a command frame among the bytes read after it, which may hold LiveFrame bytes
// and be cut anywhere by the reads: the end of what was seen is kept, so an echo that
// straddles two reads is found.
class EchoSearch {
public:
    explicit EchoSearch(QByteArray sent) : m_sent(std::move(sent)) {}
    // The next read; whether the echo has been seen so far.
    bool take(QByteArrayView read);

private:
    QByteArray m_sent;
    QByteArray m_seen;
    bool m_found = false;
};
