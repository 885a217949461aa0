/*
 * Builds command and live frames and recognises them in received bytes. Building and checking a
 * live frame share liveChecksum, so both sides agree on the sum.
 */
#include "Frames.h"

CommandFrame makeCommandFrame(char letter)
{
    return {kStx, std::uint8_t(letter), 0, 0, 0, 0, 0, kEtx};
}

QByteArray toBytes(const CommandFrame& frame)
{
    return QByteArray(reinterpret_cast<const char*>(frame.data()), qsizetype(frame.size()));
}

std::uint8_t liveChecksum(QByteArrayView payload)
{
    std::uint8_t sum = 0;
    // The sum wraps at 256: 200 + 100 gives 44. The inner cast keeps bytes above 127 from counting
    // as negative.
    for (char c : payload)
        sum = std::uint8_t(sum + std::uint8_t(c));
    return sum;
}

QByteArray buildLiveFrame(QByteArrayView payload)
{
    QByteArray frame;
    frame.reserve(kLiveFrameSize);
    frame.append(char(kStx));
    frame.append(payload.first(kLivePayloadSize));
    frame.append(char(liveChecksum(payload.first(kLivePayloadSize))));
    frame.append(char(kEtx));
    return frame;
}

FrameCheck checkLiveFrame(QByteArrayView frame)
{
    // The frame must hold kLiveFrameSize bytes. Its first byte is not checked here; findLiveFrame
    // has already matched it.
    if (std::uint8_t(frame[kLiveFrameSize - 1]) != kEtx)
        return FrameCheck::BadEnd;
    if (liveChecksum(frame.sliced(1, kLivePayloadSize)) != std::uint8_t(frame[kLiveFrameSize - 2]))
        return FrameCheck::BadChecksum;
    return FrameCheck::Good;
}

qsizetype findLiveFrame(QByteArrayView bytes)
{
    // The start value may also occur inside a payload, so after a failed check the search moves on
    // by one byte, not a whole frame.
    for (qsizetype p = bytes.indexOf(char(kStx)); p >= 0 && p + kLiveFrameSize <= bytes.size();
         p = bytes.indexOf(char(kStx), p + 1)) {
        if (checkLiveFrame(bytes.sliced(p, kLiveFrameSize)) == FrameCheck::Good)
            return p;
    }
    return -1;
}

bool EchoSearch::take(QByteArrayView read)
{
    if (!m_found) {
        // Keeps one byte less than the sent command, so an echo split over two reads is still
        // found: for eight bytes, the last seven.
        m_seen = m_seen.right(m_sent.size() - 1);
        m_seen.append(read);
        m_found = m_seen.contains(m_sent);
    }
    return m_found;
}
