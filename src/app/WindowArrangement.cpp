#include "WindowArrangement.h"

#include <algorithm>
#include <cmath>

namespace {

// Row by row, as many columns as rows or one more; the last row's windows share its width.
std::vector<QRect> tile(const QRect& room, int count)
{
    std::vector<QRect> rects;
    const int columns = int(std::ceil(std::sqrt(double(count))));
    const int rows = (count + columns - 1) / columns;
    for (int row = 0; row < rows; ++row) {
        const int inRow = std::min(columns, count - row * columns);
        const int top = room.top() + room.height() * row / rows;
        const int bottom = room.top() + room.height() * (row + 1) / rows;
        for (int column = 0; column < inRow; ++column) {
            const int left = room.left() + room.width() * column / inRow;
            const int right = room.left() + room.width() * (column + 1) / inRow;
            rects.emplace_back(QPoint(left, top), QSize(right - left, bottom - top));
        }
    }
    return rects;
}

// Each window as large as the room allows once all title bars show, at least half the room.
std::vector<QRect> cascade(const QRect& room, int count, QPoint step)
{
    std::vector<QRect> rects;
    const QSize size(std::max(room.width() - (count - 1) * step.x(), room.width() / 2),
        std::max(room.height() - (count - 1) * step.y(), room.height() / 2));
    for (int i = 0; i < count; ++i)
        rects.emplace_back(room.topLeft() + i * step, size);
    return rects;
}

} // namespace

ArrangedWindows arrangeWindows(const QRect& area, QSize panel, int others, Arrangement how, QPoint cascadeStep)
{
    ArrangedWindows result;
    QRect room = area;
    if (!panel.isEmpty()) {
        result.panel = QRect(area.topLeft(), panel);
        room.setLeft(result.panel.right() + 1);
    }
    if (others < 1 || room.width() < 1)
        return result;
    result.others = how == Arrangement::Tile ? tile(room, others) : cascade(room, others, cascadeStep);
    return result;
}
