#include "GraphIcons.h"

#include "graph/Legibility.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

QIcon glyphIcon(GraphGlyph glyph, const QPalette& palette)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink = palette.color(QPalette::WindowText);
    const auto colour = [&palette](const QColor& c) { return legibleOn(c, palette.color(QPalette::Window)); };
    QPen pen(ink, 1.5);
    p.setPen(pen);
    switch (glyph) {
    case GraphGlyph::Info:
        p.drawRect(QRectF(1.5, 2.5, 13, 11));
        for (int y : {5, 8, 11})
            p.drawLine(QPointF(4, y), QPointF(12, y));
        break;
    case GraphGlyph::Statistic:
        p.drawLine(QPointF(1, 14), QPointF(15, 14));
        p.setPen(QPen(colour(QColor(0, 0, 255)), 2));
        p.drawLine(QPointF(5, 2), QPointF(5, 13));
        p.setPen(QPen(colour(QColor(255, 0, 0)), 2));
        p.drawLine(QPointF(11, 2), QPointF(11, 13));
        break;
    case GraphGlyph::Acoustics:
        p.setPen(QPen(colour(QColor(0, 128, 0)), 2.5));
        for (const QPointF top : {QPointF(3, 9), QPointF(8, 4), QPointF(13, 11)})
            p.drawLine(top, QPointF(top.x(), 15));
        p.setPen(QPen(colour(QColor(220, 0, 0)), 1.5));
        p.drawLine(QPointF(0, 6.5), QPointF(16, 6.5));
        break;
    case GraphGlyph::Arrow: {
        QPainterPath arrow;
        arrow.moveTo(4, 1);
        arrow.lineTo(4, 14);
        arrow.lineTo(7, 11);
        arrow.lineTo(10, 15);
        arrow.lineTo(12, 14);
        arrow.lineTo(9, 10);
        arrow.lineTo(13, 10);
        arrow.closeSubpath();
        p.setBrush(palette.color(QPalette::Base));
        p.drawPath(arrow);
        break;
    }
    case GraphGlyph::Cross:
        p.setPen(QPen(ink, 2.5));
        p.drawLine(QPointF(3, 3), QPointF(13, 13));
        p.drawLine(QPointF(3, 13), QPointF(13, 3));
        break;
    case GraphGlyph::Text: {
        QFont font(QStringLiteral("Times New Roman"));
        font.setPixelSize(15);
        font.setBold(true);
        p.setFont(font);
        p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, QStringLiteral("T"));
        break;
    }
    case GraphGlyph::DeleteNotes:
        p.drawRect(QRectF(1.5, 1.5, 10, 8));
        p.setPen(QPen(colour(QColor(200, 0, 0)), 2));
        p.drawLine(QPointF(8, 8), QPointF(14, 14));
        p.drawLine(QPointF(8, 14), QPointF(14, 8));
        break;
    case GraphGlyph::Clear:
        p.setPen(QPen(colour(QColor(200, 0, 0)), 2));
        p.drawEllipse(QRectF(2, 2, 12, 12));
        p.drawLine(QPointF(4.5, 11.5), QPointF(11.5, 4.5));
        break;
    }
    return QIcon(pixmap);
}
