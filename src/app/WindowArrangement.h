#pragma once

#include <QRect>
#include <QSize>

#include <vector>

// Where Tile and Cascade put the child windows. The front panel cannot be resized: it keeps
// its size at the top-left corner, and the other windows share the room to its right.

enum class Arrangement { Tile, Cascade };

struct ArrangedWindows {
    QRect panel; // empty without a panel
    std::vector<QRect> others;
};

// panel: the front panel's size, empty when it takes no part (closed or minimised).
// cascadeStep: how far each cascaded window lies right of and below the one before, so its
// title bar shows.
ArrangedWindows arrangeWindows(const QRect& area, QSize panel, int others, Arrangement how, QPoint cascadeStep);
