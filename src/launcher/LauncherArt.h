#pragma once

#include <QImage>

// The launcher's own artwork, drawn at start-up.

// The background at its unstretched size: logo, the two round markers with their labels, and the
// plates under the two buttons, placed so that they come under the window's parts once stretched.
QImage drawBackground();
// "KK3": a red tick on white. "KK2": plain white. White is the colour shown as transparent.
QImage drawTickToggle();
QImage drawPlainToggle();
