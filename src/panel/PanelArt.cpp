/*
 * Paints the picture of the meter and the small indicator images of its display, all in code. The
 * picture is built from back to front: body, microphone, keys, display window, each covering what
 * lies under it, so the order of the calls matters. Keys and display are placed in the panel's
 * client coordinates and moved into the picture by fromClient, while body and microphone use
 * picture coordinates directly. The indicators start from a blank piece of the crystal's colour,
 * so that they blend into the display window. Results are pixmaps, which need a running
 * QGuiApplication.
 */
#include "PanelArt.h"

#include "LcdDigits.h"
#include "PanelKeys.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>

namespace {

// A rectangle given in the panel's client area, in picture coordinates.
QRectF fromClient(double left, double top, double width, double height)
{
    // Only the top is shifted; client and picture share their left edge.
    return QRectF(left, top - kPictureTop, width, height);
}

QImage blankLcd(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(kLcdBackground);
    return image;
}

QFont legendFont(int pixelSize, bool bold = true)
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

void drawMicrophone(QPainter& p)
{
    // Windscreen ball with its mesh.
    const QPointF centre(107, 38);
    const double radius = 25;
    // The light falls from the upper left: the gradient's centre is moved 8 pixels each way. Its
    // radius of 40 reaches past the far rim, about 36 pixels from that centre, so the ball does
    // not end in a flat dark edge.
    QRadialGradient ball(centre - QPointF(8, 8), radius * 1.6);
    ball.setColorAt(0, QColor(0x9a, 0x9e, 0xa4));
    ball.setColorAt(0.5, QColor(0x4a, 0x4e, 0x54));
    ball.setColorAt(1, QColor(0x1c, 0x1e, 0x22));
    p.setPen(QPen(QColor(0x18, 0x1a, 0x1d), 1));
    p.setBrush(ball);
    p.drawEllipse(centre, radius, radius);
    QPainterPath clip;
    clip.addEllipse(centre, radius - 1, radius - 1);
    // The mesh lines run well beyond the ball and are cut by the clip, one pixel short of the rim
    // to spare its outline. The saved state has to be restored, or the clip would also cut away
    // the neck drawn next.
    p.save();
    p.setClipPath(clip);
    p.setPen(QPen(QColor(0, 0, 0, 70), 1));
    for (int d = -60; d <= 60; d += 4) {
        p.drawLine(QPointF(centre.x() + d - 40, centre.y() - 40), QPointF(centre.x() + d + 40, centre.y() + 40));
        p.drawLine(QPointF(centre.x() + d + 40, centre.y() - 40), QPointF(centre.x() + d - 40, centre.y() + 40));
    }
    p.restore();

    // Capsule neck, silver.
    QLinearGradient silver(99, 0, 115, 0);
    silver.setColorAt(0, QColor(0x80, 0x84, 0x8a));
    silver.setColorAt(0.4, QColor(0xe4, 0xe6, 0xe8));
    silver.setColorAt(1, QColor(0x6a, 0x6e, 0x74));
    p.setPen(QPen(QColor(0x50, 0x54, 0x58), 1));
    p.setBrush(silver);
    // Half-pixel edges let the one-pixel pen fall on whole pixels, which keeps the line sharp
    // under antialiasing.
    p.drawRect(QRectF(99.5, 62.5, 15, 30));
}

QPainterPath bodyOutline()
{
    // A tapered head rising from the body to the microphone.
    QPainterPath head;
    head.moveTo(88, 92);
    head.lineTo(126, 92);
    // This curve and the one below mirror each other about x = 107, the microphone's axis: 126 and
    // 88, 140 and 74, 188 and 26, 194 and 20 each add up to 214. Change both together.
    head.cubicTo(140, 110, 188, 118, 194, 160);
    head.lineTo(20, 160);
    head.cubicTo(26, 118, 74, 110, 88, 92);
    head.closeSubpath();
    QPainterPath body;
    body.addRoundedRect(QRectF(20, 130, 174, 466), 24, 24);
    // Head and body overlap from y 130 to 160. Merging them leaves one outline, so the pen draws
    // no seam across the meter.
    return body.united(head).simplified();
}

void drawBody(QPainter& p)
{
    QLinearGradient shade(20, 0, 194, 0);
    shade.setColorAt(0, QColor(0x24, 0x27, 0x2b));
    shade.setColorAt(0.35, QColor(0x48, 0x4c, 0x52));
    shade.setColorAt(1, QColor(0x22, 0x24, 0x28));
    p.setPen(QPen(QColor(0x12, 0x13, 0x15), 1.5));
    p.setBrush(shade);
    p.drawPath(bodyOutline());

    // The key field.
    const QRectF face(28.5, 164.5, 157, 240);
    QLinearGradient plate(0, face.top(), 0, face.bottom());
    plate.setColorAt(0, QColor(0x55, 0x59, 0x60));
    plate.setColorAt(1, QColor(0x3c, 0x3f, 0x45));
    p.setPen(QPen(QColor(0x6e, 0x72, 0x78), 1));
    p.setBrush(plate);
    p.drawRoundedRect(face, 12, 12);

    p.setPen(QColor(0xe8, 0xea, 0xec));
    p.setFont(legendFont(9));
    p.drawText(QRectF(36, 176, 100, 12), Qt::AlignLeft | Qt::AlignVCenter,
        QStringLiteral("SOUND LEVEL"));
    p.drawText(QRectF(36, 188, 100, 12), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("METER"));
    p.setPen(QColor(0xa8, 0xac, 0xb2));
    p.setFont(legendFont(7, false));
    p.drawText(QRectF(36, 201, 100, 10), Qt::AlignLeft | Qt::AlignVCenter,
        QStringLiteral("DATA LOGGER"));

    // Grip grooves below the display.
    p.setPen(QPen(QColor(0x1a, 0x1c, 0x1f), 2));
    for (int y = 562; y <= 580; y += 6)
        p.drawLine(QPointF(62, y), QPointF(152, y));
}

// The picture on a key without a legend. Letters are tried first, then the power kind; a key that
// matches neither keeps a bare cap.
void drawSymbol(QPainter& p, const PanelKey& key, const QRectF& cap)
{
    const QPointF c = cap.center();
    p.setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::white);
    switch (key.letter) {
    case Letter::Up:
        p.drawPolygon(QPolygonF({c + QPointF(0, -6), c + QPointF(6, 4), c + QPointF(-6, 4)}));
        return;
    case Letter::Down:
        p.drawPolygon(QPolygonF({c + QPointF(0, 6), c + QPointF(6, -4), c + QPointF(-6, -4)}));
        return;
    case Letter::BackLight:
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(c, 3.5, 3.5);
        for (int i = 0; i < 8; ++i) {
            // Eight rays 45 degrees apart, from 6 to 8.5 pixels off the centre, clear of the
            // circle's radius of 3.5.
            const double a = i * M_PI / 4;
            p.drawLine(c + QPointF(6 * std::cos(a), 6 * std::sin(a)),
                c + QPointF(8.5 * std::cos(a), 8.5 * std::sin(a)));
        }
        return;
    default:
        break;
    }
    if (key.kind == PanelKey::Kind::Power) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap));
        // Qt counts arcs in sixteenths of a degree, anticlockwise from three o'clock. From 125
        // degrees over 290 the arc ends at 55, which leaves a gap of 70 degrees centred on the top
        // for the upright line.
        p.drawArc(QRectF(c.x() - 8, c.y() - 7, 16, 16), 125 * 16, 290 * 16);
        p.drawLine(c + QPointF(0, -9), c + QPointF(0, -1));
    }
}

void drawLegend(QPainter& p, const char* legend, const QRectF& cap)
{
    QString text = QString::fromLatin1(legend);
    QFont font = legendFont(8);
    // Measured at 8 pixels with 2 to spare on each side. A legend that is too wide breaks after
    // its slash, "A/B" becoming "A/" over "B"; one without a slash only gets the smaller font.
    if (QFontMetrics(font).horizontalAdvance(text) > cap.width() - 4) {
        // Two-word legends go on two lines, like the printing on the meter's keys.
        text.replace(u'/', QStringLiteral("/\n"));
        font.setPixelSize(7);
    }
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(cap, Qt::AlignCenter, text);
}

void drawKey(QPainter& p, const PanelKey& key)
{
    const QRectF area = fromClient(key.left, key.top, key.width, key.height);
    // The wider margin at the right and bottom makes room for the shadow: moved by 1.5, it still
    // ends 1 pixel inside the key's area.
    const QRectF cap = area.adjusted(1.5, 1.5, -2.5, -2.5);
    const bool power = key.kind == PanelKey::Kind::Power;

    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 110));
    p.drawRoundedRect(cap.translated(1.5, 1.5), 5, 5);

    QLinearGradient face(0, cap.top(), 0, cap.bottom());
    face.setColorAt(0, power ? QColor(0xc8, 0x44, 0x36) : QColor(0x7a, 0x7f, 0x88));
    face.setColorAt(1, power ? QColor(0x82, 0x22, 0x18) : QColor(0x4a, 0x4e, 0x55));
    p.setPen(QPen(power ? QColor(0x5a, 0x14, 0x0e) : QColor(0x2a, 0x2c, 0x30), 1));
    p.setBrush(face);
    p.drawRoundedRect(cap, 5, 5);

    if (key.legend[0] != '\0')
        drawLegend(p, key.legend, cap);
    else
        drawSymbol(p, key, cap);
    if (key.letter == Letter::Rec) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xe0, 0x30, 0x24));
        p.drawEllipse(QPointF(cap.left() + 5, cap.top() + 5), 2, 2);
    }
}

void drawDisplayWindow(QPainter& p)
{
    p.setPen(QPen(QColor(0x0a, 0x0b, 0x0c), 1));
    p.setBrush(QColor(0x16, 0x18, 0x1b));
    p.drawRoundedRect(fromClient(36.5, 402.5, 156, 146), 6, 6);
    const QRectF lcd = fromClient(44, 405, 142, 137);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(kLcdBackground));
    p.drawRect(lcd);

    // Scale marks above the bar graph, one every 10 dB from 30 to 130.
    p.setBrush(QColor(kLcdInk));
    // A pixel stands for 1 dB here. The marks at 30, 80 and 130 dB are 3 high and start at 443,
    // the others are 2 high and start at 444, so they all end on the same line.
    for (int i = 0; i <= 10; ++i)
        p.drawRect(fromClient(57 + 10 * i, i % 5 == 0 ? 443 : 444, 1, i % 5 == 0 ? 3 : 2));
}

// A 3 x 5 pixel font for the small indicator words of the display.
struct Glyph {
    char letter;
    const char* rows[5];
};

// Holds just the letters of the words drawn below. A new word needs its missing letters added
// here, since drawWord leaves a gap for a letter it does not find.
constexpr Glyph kGlyphs[] = {
    {'A', {".#.", "#.#", "###", "#.#", "#.#"}},
    {'D', {"##.", "#.#", "#.#", "#.#", "##."}},
    {'E', {"###", "#..", "##.", "#..", "###"}},
    {'N', {"##.", "#.#", "#.#", "#.#", "#.#"}},
    {'O', {"###", "#.#", "#.#", "#.#", "###"}},
    {'R', {"##.", "#.#", "##.", "#.#", "#.#"}},
    {'U', {"#.#", "#.#", "#.#", "#.#", "###"}},
    {'V', {"#.#", "#.#", "#.#", "#.#", ".#."}},
};

// Each letter advances 3 * scale + 1 pixels, the 1 being the space between letters. The caller has
// to size the image to fit: "UNDER" at scale 1 from x 1 takes columns 1 to 19, which leaves a
// one-pixel margin in a width of 21.
void drawWord(QImage& image, const char* word, int left, int top, int scale, QRgb colour)
{
    for (int i = 0; word[i] != '\0'; ++i) {
        for (const Glyph& g : kGlyphs) {
            if (g.letter != word[i])
                continue;
            for (int row = 0; row < 5; ++row)
                for (int col = 0; col < 3; ++col)
                    if (g.rows[row][col] == '#')
                        for (int dy = 0; dy < scale; ++dy)
                            for (int dx = 0; dx < scale; ++dx)
                                image.setPixel(left + i * (3 * scale + 1) + col * scale + dx,
                                    top + row * scale + dy, colour);
        }
    }
}

} // namespace

QPixmap drawMeterPicture()
{
    QImage image(kPictureWidth, kPictureHeight, QImage::Format_RGB32);
    image.fill(QColor(0xc9, 0xcc, 0xd0));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    drawBody(p);
    drawMicrophone(p);
    for (const PanelKey& key : kPanelKeys)
        drawKey(p, key);
    drawDisplayWindow(p);
    p.end();
    return QPixmap::fromImage(image);
}

QPixmap drawDecimalPoint()
{
    QImage image = blankLcd(5, 5);
    QPainter p(&image);
    p.fillRect(QRect(1, 1, 3, 3), QColor(kLcdInk));
    p.end();
    return QPixmap::fromImage(image);
}

QPixmap drawColorBar()
{
    // One lit column per step of the bar (2 dB), green at the low end to red at the high end.
    QImage image = blankLcd(kColorBarFullWidth, 8);
    // Every second column stays background, which separates the steps. t runs from 0 towards 1 and
    // takes the hue from green (0.33) down to red (0) while the brightness rises from 0.55 to
    // about 0.8.
    for (int x = 0; x < kColorBarFullWidth; x += 2) {
        const double t = double(x) / (kColorBarFullWidth - 1);
        const QColor c = QColor::fromHsvF(0.33 * (1 - t), 0.85, 0.55 + 0.25 * t);
        for (int y = 1; y < 7; ++y)
            image.setPixel(x, y, c.rgb());
    }
    return QPixmap::fromImage(image);
}

QPixmap drawBattery(int bars)
{
    QImage image = blankLcd(22, 12);
    QPainter p(&image);
    p.setPen(QColor(kLcdInk));
    // With a one-pixel pen drawRect covers one pixel more than the given size, so the case fills
    // columns 0 to 19 and the contact follows at 20.
    p.drawRect(QRect(0, 1, 19, 9));
    p.fillRect(QRect(20, 4, 2, 4), QColor(kLcdInk));
    // Bars start at x 2, 8 and 14, and the third ends at 18, right against the case. The outline
    // has room for 0 to 3 bars; a fourth would run over its edge.
    for (int i = 0; i < bars; ++i)
        p.fillRect(QRect(2 + 6 * i, 3, 5, 6), QColor(kLcdInk));
    p.end();
    return QPixmap::fromImage(image);
}

QPixmap drawUnder()
{
    QImage image = blankLcd(21, 7);
    drawWord(image, "UNDER", 1, 1, 1, kLcdInk);
    return QPixmap::fromImage(image);
}

QPixmap drawOver()
{
    QImage image = blankLcd(17, 7);
    drawWord(image, "OVER", 1, 1, 1, kLcdInk);
    return QPixmap::fromImage(image);
}

QPixmap drawRead()
{
    // Light letters in a dark box.
    QImage image = blankLcd(30, 12);
    // Replaces the background, so blankLcd serves only for the size here. At scale 2 the word
    // takes columns 1 to 27 and rows 1 to 10.
    image.fill(kLcdInk);
    drawWord(image, "READ", 1, 1, 2, kLcdBackground);
    return QPixmap::fromImage(image);
}

QPixmap drawAutoOff()
{
    QImage image = blankLcd(7, 7);
    QPainter p(&image);
    p.setPen(QColor(kLcdInk));
    // A clock face: the pen's extra pixel makes the circle fill all 7 x 7 pixels, and the two
    // hands meet at its centre, (3, 3), pointing to twelve and three.
    p.drawEllipse(QRect(0, 0, 6, 6));
    p.drawLine(3, 1, 3, 3);
    p.drawLine(3, 3, 5, 3);
    p.end();
    return QPixmap::fromImage(image);
}
