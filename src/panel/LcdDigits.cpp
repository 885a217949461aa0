/*
 * Draws the indicator's digit images from a table of segment masks. Each mask selects some of
 * seven hexagonal strokes, which are filled in the ink colour on an opaque background of the
 * crystal's colour. The masks and the returned images share one index, so the order of the table
 * decides which image a number shows.
 */
#include "LcdDigits.h"

#include <QImage>
#include <QPainter>
#include <QPolygonF>

namespace {

// Segments as bits: a top, b upper right, c lower right, d bottom, e lower left,
// f upper left, g middle.
enum : unsigned { A = 1, B = 2, C = 4, D = 8, E = 16, F = 32, G = 64 };

constexpr std::array<unsigned, kLcdImageCount> kSegments{
    A | B | C | D | E | F,     // 0
    B | C,                     // 1
    A | B | D | E | G,         // 2
    A | B | C | D | G,         // 3
    B | C | F | G,             // 4
    A | C | D | F | G,         // 5
    A | C | D | E | F | G,     // 6
    A | B | C,                 // 7
    A | B | C | D | E | F | G, // 8
    A | B | C | D | F | G,     // 9
    0,                         // blank
    G,                         // minus
    G,                         // minus
    D | E | F,                 // L
    A | D | E | F | G,         // E
    E | G,                     // r
};

// Centre lines of the strokes. With half a stroke added they span 1.5 to 15.5 across and 1.5 to
// 26.5 down, inside the 17 x 28 image.
constexpr double kLeft = 3.0, kRight = 14.0;
constexpr double kTop = 3.0, kMiddle = 14.0, kBottom = 25.0;
constexpr double kHalf = 1.5; // half the stroke
constexpr double kGap = 0.6;  // between neighbouring segments

// A bar with pointed ends, from x 3.6 to 13.4. The 45 degree points run alongside those of the
// vertical strokes and leave a thin slanting gap at the corners.
QPolygonF horizontal(double y)
{
    const double l = kLeft + kGap, r = kRight - kGap;
    return QPolygonF({{l, y}, {l + kHalf, y - kHalf}, {r - kHalf, y - kHalf}, {r, y},
        {r - kHalf, y + kHalf}, {l + kHalf, y + kHalf}});
}

// The same shape upright: the upper strokes run from y 3.6 to 13.4, the lower ones from 14.6 to
// 24.4.
QPolygonF vertical(double x, double top, double bottom)
{
    const double t = top + kGap, b = bottom - kGap;
    return QPolygonF({{x, t}, {x + kHalf, t + kHalf}, {x + kHalf, b - kHalf}, {x, b},
        {x - kHalf, b - kHalf}, {x - kHalf, t + kHalf}});
}

QPixmap drawDigit(unsigned segments)
{
    QImage image(kLcdDigitWidth, kLcdDigitHeight, QImage::Format_RGB32);
    image.fill(kLcdBackground);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(kLcdInk));
    const std::pair<unsigned, QPolygonF> shapes[] = {
        {A, horizontal(kTop)},
        {B, vertical(kRight, kTop, kMiddle)},
        {C, vertical(kRight, kMiddle, kBottom)},
        {D, horizontal(kBottom)},
        {E, vertical(kLeft, kMiddle, kBottom)},
        {F, vertical(kLeft, kTop, kMiddle)},
        {G, horizontal(kMiddle)},
    };
    // A mask of 0 matches no shape, which leaves the plain background as the blank digit.
    for (const auto& [bit, shape] : shapes)
        if (segments & bit)
            p.drawPolygon(shape);
    p.end();
    return QPixmap::fromImage(image);
}

} // namespace

std::array<QPixmap, kLcdImageCount> drawLcdDigits()
{
    std::array<QPixmap, kLcdImageCount> digits;
    for (std::size_t i = 0; i < digits.size(); ++i)
        digits[i] = drawDigit(kSegments[i]);
    return digits;
}
