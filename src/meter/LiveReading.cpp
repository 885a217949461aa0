#include "LiveReading.h"

namespace {

std::uint8_t byteAt(QByteArrayView frame, int i)
{
    return std::uint8_t(frame[i]);
}

int word(QByteArrayView frame, int high)
{
    return byteAt(frame, high) * 256 + byteAt(frame, high + 1);
}

QString hexPair(std::uint8_t b)
{
    return QString::asprintf("%02X", b);
}

// The meter's clock is BCD; shown as received unless it forms a real time of day.
QString timeText(QByteArrayView frame, QChar separator)
{
    const QString joined = hexPair(byteAt(frame, 11)) + u':' + hexPair(byteAt(frame, 12)) + u':'
        + hexPair(byteAt(frame, 13));
    const QStringList parts = joined.split(separator);
    if (parts.size() != 3)
        return joined;
    bool okH = false, okM = false, okS = false;
    const int h = parts[0].toInt(&okH);
    const int m = parts[1].toInt(&okM);
    const int s = parts[2].toInt(&okS);
    if (!okH || !okM || !okS || h > 23 || m > 59 || s > 59)
        return joined;
    return QString::asprintf("%02d", h) + separator + QString::asprintf("%02d", m) + separator
        + QString::asprintf("%02d", s);
}

} // namespace

LiveReading DecodeLiveFrame(QByteArrayView frame, DateTime now, const SystemFormats& formats)
{
    LiveReading r;
    r.receivedAt = now;
    r.statusA = byteAt(frame, 1);
    r.statusB = byteAt(frame, 2);
    r.recording = r.statusA & 0x01;
    r.maxMinMode = r.statusA & 0x04;
    r.weightingA = r.statusA & 0x08;
    r.fastWeighting = r.statusA & 0x10;
    r.underRange = r.statusA & 0x40;
    r.overRange = r.statusA & 0x80;
    r.memoryRead = r.statusB & 0x40;
    r.clockShown = r.statusB & 0x20;
    r.memoryFull = r.statusB & 0x10;
    r.maxMinSelect = (r.statusB >> 2) & 0x03;
    r.batteryBars = r.statusB & 0x03;
    r.readNumber = std::int8_t(byteAt(frame, 3));
    r.secondsByte = byteAt(frame, 13);

    const int raw5 = word(frame, 5);
    if (r.maxMinMode) {
        r.displayNumber = r.maxMinSelect == 1 ? word(frame, 7)
            : r.maxMinSelect == 2             ? word(frame, 9)
                                              : raw5;
        r.level = float(raw5 * 0.1L);
    } else if (r.memoryRead) {
        // Four BCD digits; a nibble above 9 counts with its value, as the meter means it.
        const int d1 = byteAt(frame, 5) >> 4, d2 = byteAt(frame, 5) & 0x0F;
        const int d3 = byteAt(frame, 6) >> 4, d4 = byteAt(frame, 6) & 0x0F;
        r.displayNumber = d1 * 1000 + d2 * 100 + d3 * 10 + d4;
        r.level = float(r.displayNumber * 0.1L);
    } else {
        r.displayNumber = raw5;
        r.level = float(raw5 * 0.1L);
    }

    r.timeText = timeText(frame, formats.timeSeparator);
    r.dateText = hexPair(byteAt(frame, 14)) + u'-' + hexPair(byteAt(frame, 15)) + u'-'
        + hexPair(byteAt(frame, 16));
    return r;
}
