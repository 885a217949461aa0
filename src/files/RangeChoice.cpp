/*
 * Turns the answer of the range dialog into a checked range of items, or the reason there is none.
 */
#include "RangeChoice.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace {

std::optional<qint64> wholeNumber(const QString& text)
{
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    // The one value whose absolute value does not fit is no count of items either.
    if (!ok || value == std::numeric_limits<qint64>::min())
        return std::nullopt;
    return value;
}

} // namespace

std::variant<ItemRange, RangeError> chooseRange(const RangeAnswer& answer, int items)
{
    qint64 first = 1;
    qint64 last = items;
    if (!answer.all) {
        const std::optional<qint64> from = wholeNumber(answer.from);
        const std::optional<qint64> to = wholeNumber(answer.to);
        if (!from || !to)
            return RangeError::NotANumber;
        first = std::abs(*from);
        last = std::abs(*to);
        if (last < first)
            std::swap(first, last);
        // With 10 items, "-12" and "3" give 3 to 10, while "12" and "15" give 12 to 10, which the
        // check below refuses.
        last = std::min<qint64>(last, items);
        first = std::max<qint64>(first, 1);
    }
    if (first > last)
        return RangeError::Empty;
    // The check leaves 1 <= first <= last <= items, so both ends fit an int.
    return ItemRange{int(first), int(last)};
}
