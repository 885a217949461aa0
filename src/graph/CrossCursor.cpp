#include "CrossCursor.h"

#include <QPainter>

namespace {

QBitmap drawCross(int strokeWidth)
{
    QBitmap bitmap(32, 32);
    bitmap.clear();
    QPainter painter(&bitmap);
    painter.setPen(QPen(Qt::color1, strokeWidth, Qt::SolidLine, Qt::SquareCap));
    const QPoint c = kCrossCursorCentre;
    painter.drawLine(c + QPoint(-9, -9), c + QPoint(9, 9));
    painter.drawLine(c + QPoint(-9, 9), c + QPoint(9, -9));
    return bitmap;
}

} // namespace

QBitmap crossCursorBitmap()
{
    return drawCross(4);
}

// A slightly wider mask gives the black X a white rim, so it shows on the black plot too.
QBitmap crossCursorMask()
{
    return drawCross(6);
}

QCursor crossCursor()
{
    return QCursor(crossCursorBitmap(), crossCursorMask(), 0, 0);
}
