#include "WindowFit.h"

#include <algorithm>

QRect fitInto(const QRect& wanted, const QRect& room)
{
    QRect placed(wanted.topLeft(), wanted.size().boundedTo(room.size()));
    placed.moveLeft(std::clamp(placed.left(), room.left(), room.right() - placed.width() + 1));
    placed.moveTop(std::clamp(placed.top(), room.top(), room.bottom() - placed.height() + 1));
    return placed;
}

QRect fitOntoScreens(const QRect& wanted, const std::vector<QRect>& screens)
{
    if (screens.empty())
        return wanted;
    const QRect* best = nullptr;
    qint64 bestArea = 0;
    for (const QRect& screen : screens) {
        const QRect common = screen.intersected(wanted);
        const qint64 area = qint64(common.width()) * common.height();
        if (area > bestArea) {
            best = &screen;
            bestArea = area;
        }
    }
    if (best)
        return fitInto(wanted, *best);
    QRect placed(QPoint(0, 0), wanted.size().boundedTo(screens.front().size()));
    placed.moveCenter(screens.front().center());
    return placed;
}
