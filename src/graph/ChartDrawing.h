#pragma once

#include <QColor>
#include <QPen>
#include <QString>

// What the chart view and its overlay both draw with.

// Its width is in pixels whatever the painter's scale, on screen and on paper.
QPen cosmeticPen(const QColor& color, double width = 1.0, Qt::PenStyle style = Qt::SolidLine);

QString normalisedLineBreaks(QString text);
