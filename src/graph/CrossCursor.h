#pragma once

#include <QBitmap>
#include <QCursor>

// The marker pointer "CROSS": a 32 x 32 monochrome X about 20 px wide with 4 px strokes,
// centred on pixel (15, 15), hot spot at the top-left pixel. A click in marker mode adds
// (15, 15) to the hot spot, so the marker lands under the centre of the X.
inline constexpr QPoint kCrossCursorCentre{15, 15};

QBitmap crossCursorBitmap();
QBitmap crossCursorMask();
QCursor crossCursor();
