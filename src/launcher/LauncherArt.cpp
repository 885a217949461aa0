/*
 * Paints the launcher's pictures in code. The background is painted at 540 by 280 and shown
 * stretched, so toBackground converts the client rectangles of LauncherLayout before anything is
 * placed under a toggle or button. The helpers share one painter, and each sets the pen and brush
 * it needs because the one before leaves its own behind. The toggle pictures start out white, the
 * colour the window turns transparent.
 */
#include "LauncherArt.h"

#include "LauncherLayout.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

using namespace LauncherLayout;

namespace {

const QColor kInk{0x1c, 0x2e, 0x4a};
const QColor kAccent{0xc8, 0x1e, 0x1e};

// A client rectangle in the coordinates of the unstretched background.
QRectF toBackground(const QRect& client)
{
    // The divisor is the size the background is shown at, 665 by 345, not the slightly larger
    // client area. The driver toggle's x of 49 becomes 49 * 540 / 665, about 39.8.
    const double sx = double(kBackgroundSize.width()) / kBackgroundRect.width();
    const double sy = double(kBackgroundSize.height()) / kBackgroundRect.height();
    return {client.x() * sx, client.y() * sy, client.width() * sx, client.height() * sy};
}

QFont font(int pixelSize, int weight)
{
    QFont f(QStringLiteral("Arial"));
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(pixelSize);
    f.setWeight(QFont::Weight(weight));
    return f;
}

void drawMarker(QPainter& p, const QPointF& centre, const QString& title, const QString& detail)
{
    // Slightly smaller than the toggle picture once stretched, so a tick covers it and the plain toggle leaves it.
    const double radius = 12.0;
    p.setPen(QPen(kInk, 2.0));
    p.setBrush(Qt::white);
    p.drawEllipse(centre, radius, radius);

    p.setPen(kInk);
    p.setFont(font(15, QFont::Bold));
    // A point given to drawText is the left end of the baseline, so the title stands just above
    // the marker's centre and the detail below it.
    p.drawText(QPointF(centre.x() + 24, centre.y() - 1), title);
    p.setPen(kInk.lighter(170));
    p.setFont(font(11, QFont::Normal));
    p.drawText(QPointF(centre.x() + 24, centre.y() + 13), detail);
}

void drawLogo(QPainter& p)
{
    const QRectF plate(374, 14, 152, 52);
    p.setPen(Qt::NoPen);
    p.setBrush(kInk);
    p.drawRoundedRect(plate, 8, 8);

    // A loudspeaker with sound waves: the meter's subject.
    const QPointF c(plate.left() + 22, plate.center().y());
    QPainterPath speaker;
    speaker.moveTo(c.x() - 9, c.y() - 5);
    speaker.lineTo(c.x() - 4, c.y() - 5);
    speaker.lineTo(c.x() + 3, c.y() - 12);
    speaker.lineTo(c.x() + 3, c.y() + 12);
    speaker.lineTo(c.x() - 4, c.y() + 5);
    speaker.lineTo(c.x() - 9, c.y() + 5);
    speaker.closeSubpath();
    p.setBrush(Qt::white);
    p.drawPath(speaker);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kAccent, 2.2, Qt::SolidLine, Qt::RoundCap));
    for (int i = 1; i <= 3; ++i) {
        const double r = 4.0 + 5.0 * i;
        // Angles count in sixteenths of a degree, anticlockwise from three o'clock, so an arc
        // spans 45 degrees either side of the horizontal. The radii are 9, 14 and 19; the widest
        // reaches x = 418, just short of the text at 420.
        p.drawArc(QRectF(c.x() + 3 - r, c.y() - r, 2 * r, 2 * r), -45 * 16, 90 * 16);
    }

    p.setPen(Qt::white);
    p.setFont(font(22, QFont::Black));
    p.drawText(QRectF(plate.left() + 46, plate.top() + 4, 100, 28), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("kslm 2"));
    p.setFont(font(10, QFont::Normal));
    p.drawText(QRectF(plate.left() + 46, plate.top() + 30, 100, 16), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Sound level meter"));
}

void drawButtonPlate(QPainter& p, const QRect& button)
{
    // The margin is added after the conversion, so it is 4 background pixels, nearly 5 on screen.
    const QRectF r = toBackground(button).adjusted(-4, -4, 4, 4);
    p.setPen(QPen(kInk.lighter(140), 1.0));
    p.setBrush(QColor(0xe4, 0xe9, 0xf1));
    p.drawRoundedRect(r, 7, 7);
}

QImage whiteToggle()
{
    QImage image(kToggleSize, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

} // namespace

QImage drawBackground()
{
    QImage image(kBackgroundSize, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    QLinearGradient sky(0, 0, 0, kBackgroundSize.height());
    sky.setColorAt(0.0, QColor(0xf7, 0xf9, 0xfc));
    sky.setColorAt(1.0, QColor(0xc9, 0xd6, 0xe6));
    // A new QImage has undefined contents; this fill covers the whole area before the rest is
    // drawn over it.
    p.fillRect(image.rect(), sky);
    p.fillRect(QRectF(0, 0, kBackgroundSize.width(), 6), kAccent);

    p.setPen(kInk);
    p.setFont(font(24, QFont::Bold));
    p.drawText(QPointF(24, 46), QStringLiteral("Setup"));
    p.setFont(font(12, QFont::Normal));
    p.drawText(QPointF(24, 68), QStringLiteral("Choose what to install, then press Install."));

    drawLogo(p);
    drawMarker(p, toBackground(kDriverToggleRect).center(), QStringLiteral("USB-to-serial driver"),
               QStringLiteral("Virtual COM port of the meter's USB cable"));
    drawMarker(p, toBackground(kSoftwareToggleRect).center(), QStringLiteral("kslm 2 PC software"),
               QStringLiteral("German or English, by the system's language"));
    drawButtonPlate(p, kInstallButtonRect);
    drawButtonPlate(p, kCancelButtonRect);
    return image;
}

QImage drawTickToggle()
{
    QImage image = whiteToggle();
    QPainter p(&image);
    // Antialiasing mixes the red with white at the edges. Those pixels are not pure white, so they
    // stay opaque and blend with the marker's white disc.
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kAccent, 4.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath tick;
    tick.moveTo(8, 17);
    tick.lineTo(14, 23);
    tick.lineTo(25, 9);
    p.drawPath(tick);
    return image;
}

QImage drawPlainToggle()
{
    return whiteToggle();
}
