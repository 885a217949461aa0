/*
 * Converts between UTF-16 and Windows-1252 one unit at a time, so both sides have the same length;
 * one table serves both directions.
 */
#include "Cp1252.h"

#include <array>

namespace {

// 0x80..0x9F; 0 marks the undefined bytes, which map to themselves.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
    0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178,
};

char encode(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return char(c);
    for (std::size_t i = 0; i < kHighControls.size(); ++i) {
        // An undefined slot stands for its own value: U+0081 matches at i = 1 and gives byte 0x81,
        // while U+20AC matches at i = 0 and gives 0x80.
        const char16_t mapped = kHighControls[i] ? kHighControls[i] : char16_t(0x80 + i);
        if (mapped == c)
            return char(0x80 + i);
    }
    // A character outside the basic plane arrives as two surrogates and becomes two question
    // marks.
    return '?';
}

} // namespace

void appendCp1252(QByteArray& out, QStringView text)
{
    const qsizetype start = out.size();
    out.resize(start + text.size());
    char* p = out.data() + start;
    for (QChar c : text)
        *p++ = encode(c.unicode());
}

QByteArray toCp1252(QStringView text)
{
    QByteArray out;
    appendCp1252(out, text);
    return out;
}

QString fromCp1252(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* p = text.data();
    for (char b : bytes) {
        // A plain char may be negative from 0x80 up, which would break the range test and the
        // index.
        const auto u = static_cast<unsigned char>(b);
        char16_t c = u;
        if (u >= 0x80 && u < 0xA0 && kHighControls[u - 0x80])
            c = kHighControls[u - 0x80];
        *p++ = QChar(c);
    }
    return text;
}
