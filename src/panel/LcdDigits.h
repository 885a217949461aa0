#pragma once

#include "PanelDisplay.h"

#include <QColor>
#include <QPixmap>

#include <array>

// The meter's liquid crystal: its background and the colour of a lit segment. The panel
// picture's display window and every indicator image use the same two.
inline constexpr QRgb kLcdBackground = 0xFFB4C0A4;
inline constexpr QRgb kLcdInk = 0xFF1E241C;

inline constexpr int kLcdDigitWidth = 17;
inline constexpr int kLcdDigitHeight = 28;

// The sixteen seven-segment digit images, 17 x 28, opaque: 0 to 9 the digits, 10 blank,
// 11 and 12 a minus, 13 "L", 14 "E", 15 "r". Needs a running QGuiApplication.
std::array<QPixmap, kLcdImageCount> drawLcdDigits();
