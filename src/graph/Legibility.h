#pragma once

#include <QColor>

// Colours that must read on whatever palette the desktop has, a dark one included.

// The contrast of two colours as WCAG measures it, from 1 (alike) to 21 (black on white).
double contrastRatio(const QColor& a, const QColor& b);
// ink itself where it reads on background (a contrast of at least 3:1), else ink mixed
// toward white (on a dark background) or black, no further than it takes.
QColor legibleOn(const QColor& ink, const QColor& background);
