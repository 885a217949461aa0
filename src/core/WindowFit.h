#pragma once

#include <QRect>

#include <vector>

// Where a window goes that should be at wanted: no larger than room (not empty) and moved
// wholly into it, as little as that takes.
QRect fitInto(const QRect& wanted, const QRect& room);

// Where a window goes that should be at wanted: fitted into the screen (an available
// geometry) it overlaps most; a place on no screen there is now (a monitor unplugged) is
// centred on the first. Nothing changes without screens.
QRect fitOntoScreens(const QRect& wanted, const std::vector<QRect>& screens);
