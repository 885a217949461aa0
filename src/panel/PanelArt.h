#pragma once

#include <QPixmap>

// The front panel's own artwork, drawn at start-up at the sizes the window's layout fixes.
// Every image needs a running QGuiApplication.

inline constexpr int kPictureWidth = 214;
inline constexpr int kPictureHeight = 599;
inline constexpr int kPictureTop = 4; // the picture's top in the panel's client area
inline constexpr int kColorBarFullWidth = 101;

// The meter: microphone, body, the key caps with their legends on the hot areas of
// kPanelKeys, and the display window under the display elements.
QPixmap drawMeterPicture();

// Display indicators, opaque on the liquid crystal's background.
QPixmap drawDecimalPoint();            // 5 x 5
QPixmap drawColorBar();                // 101 x 8; the bar graph shows its left part
QPixmap drawBattery(int bars);         // 22 x 12, 0 to 3 bars
QPixmap drawUnder();                   // 21 x 7
QPixmap drawOver();                    // 17 x 7
QPixmap drawRead();                    // 30 x 12
QPixmap drawAutoOff();                 // 7 x 7
