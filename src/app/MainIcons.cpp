#include "MainIcons.h"

#include "graph/Legibility.h"

#include <QFont>
#include <QPainter>
#include <QPixmap>
#include <QPolygonF>

QIcon drawIcon(MainGlyph glyph, const QPalette& palette, int size)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 32.0, size / 32.0);
    const QPen outline(legibleOn(QColor(40, 40, 40), palette.color(QPalette::Window)), 1.5);
    p.setPen(outline);
    switch (glyph) {
    case MainGlyph::Open:
        p.setBrush(QColor(240, 200, 90));
        p.drawRect(4, 10, 24, 16);
        p.drawRect(4, 7, 10, 4);
        break;
    case MainGlyph::Save:
        p.setBrush(QColor(70, 100, 170));
        p.drawRect(5, 5, 22, 22);
        p.setBrush(Qt::white);
        p.drawRect(9, 5, 14, 8);
        p.drawRect(9, 18, 14, 9);
        break;
    case MainGlyph::Print:
        p.setBrush(Qt::white);
        p.drawRect(9, 4, 14, 10);
        p.setBrush(QColor(150, 150, 150));
        p.drawRect(4, 13, 24, 10);
        p.setBrush(Qt::white);
        p.drawRect(9, 20, 14, 8);
        break;
    case MainGlyph::Logger:
        p.setBrush(QColor(60, 60, 60));
        p.drawRect(8, 6, 16, 20);
        for (int y = 8; y < 26; y += 4) {
            p.drawLine(4, y, 8, y);
            p.drawLine(24, y, 28, y);
        }
        break;
    case MainGlyph::TableToGraph: {
        p.setBrush(Qt::white);
        p.drawRect(3, 4, 12, 24);
        for (int y = 10; y < 28; y += 6)
            p.drawLine(3, y, 15, y);
        p.setPen(QPen(QColor(200, 30, 30), 2));
        p.drawPolyline(QPolygonF({QPointF(17, 24), QPointF(21, 14), QPointF(25, 19), QPointF(29, 8)}));
        break;
    }
    case MainGlyph::Run:
        p.setBrush(QColor(40, 160, 60));
        p.drawPolygon(QPolygonF({QPointF(9, 5), QPointF(26, 16), QPointF(9, 27)}));
        break;
    case MainGlyph::Stop:
        p.setBrush(QColor(200, 40, 40));
        p.drawRect(8, 8, 16, 16);
        break;
    case MainGlyph::Help:
        p.setBrush(QColor(60, 110, 200));
        p.drawEllipse(4, 4, 24, 24);
        p.setPen(Qt::white);
        p.setFont(QFont("Sans", 16, QFont::Bold));
        p.drawText(QRect(4, 4, 24, 24), Qt::AlignCenter, "?");
        break;
    case MainGlyph::Logo: {
        p.setBrush(QColor(40, 70, 120));
        p.drawRoundedRect(9, 1, 14, 30, 3, 3);
        p.setBrush(QColor(190, 210, 170));
        p.drawRect(11, 4, 10, 7);
        break;
    }
    }
    return QIcon(pm);
}
