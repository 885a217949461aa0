#include "Annotations.h"

#include <algorithm>

namespace {

constexpr int kFirstClearedSlot = 3;

} // namespace

std::optional<int> nextAnnotationSlot(const ChartModel& model, const AnnotationState& state)
{
    const int last = std::max(state.counter, model.highestSlot());
    if (last >= kMaxAnnotationSlot)
        return std::nullopt;
    return last + 1;
}

std::optional<int> AddAnnotation(ChartModel& model, AnnotationState& state, AnnotationSymbol symbol,
    DateTime x, double y, const QString& text)
{
    const std::optional<int> slot = nextAnnotationSlot(model, state);
    if (!slot)
        return std::nullopt;
    state.counter = *slot;
    model.annotation(*slot) = GraphAnnotation{x, y, symbol, text, std::nullopt};
    return slot;
}

void accountForLoadedAnnotations(AnnotationState& state, const ChartModel& model)
{
    state.counter = std::max(state.counter, model.highestSlot());
}

std::optional<QPoint> annotationClickPosition(ClickMode mode, QPoint mouse, const QRect& plot)
{
    QPoint hotSpot;
    switch (mode) {
    case ClickMode::Standard:
        return std::nullopt;
    case ClickMode::Text:
        hotSpot = {1, 7};
        break;
    case ClickMode::Marker:
        hotSpot = {15, 15}; // the centre of the X-shaped pointer
        break;
    }
    const QPoint shifted = mouse + hotSpot;
    if (!plot.contains(shifted))
        return std::nullopt;
    return shifted;
}

std::vector<DeleteListRow> deleteListRows(const ChartModel& model)
{
    std::vector<DeleteListRow> rows;
    for (auto it = model.annotations.lower_bound(kFirstUserSlot); it != model.annotations.end(); ++it) {
        const GraphAnnotation& a = it->second;
        if (a.symbol == AnnotationSymbol::Cross)
            rows.push_back({it->first, a.x, QStringLiteral("X")});
        else if (!a.text.isEmpty())
            rows.push_back({it->first, a.x, a.text});
    }
    return rows;
}

void deleteListedRows(ChartModel& model, const std::vector<DeleteListRow>& rows, int firstRow, int lastRow)
{
    const int from = std::max(std::min(firstRow, lastRow), 1);
    const int to = std::min(std::max(firstRow, lastRow), int(rows.size()));
    for (int row = from; row <= to; ++row) {
        const int slot = rows[std::size_t(row - 1)].slot;
        if (slot < kFirstUserSlot)
            continue;
        auto it = model.annotations.find(slot);
        if (it == model.annotations.end())
            continue;
        it->second.symbol = AnnotationSymbol::None;
        it->second.text.clear();
    }
}

void clearLiveGraphAnnotations(ChartModel& model, AnnotationState& state)
{
    model.annotations.erase(model.annotations.lower_bound(kFirstClearedSlot), model.annotations.end());
    state.counter = kFirstClearedSlot;
}
