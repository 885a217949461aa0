#pragma once

#include <QString>

#include <optional>
#include <variant>

// The range dialog as the user left it.
struct RangeAnswer {
    bool all = true;
    QString from;
    QString to;
};

// Items counted from 1, both ends included.
struct ItemRange {
    int first = 1;
    int last = 0;

    int size() const { return last - first + 1; }
    friend bool operator==(const ItemRange&, const ItemRange&) = default;
};

enum class RangeError {
    NotANumber, // an edit that holds no whole number
    Empty,      // nothing of 1 to items is left (a start past the last item, no items)
};

// "Alle" gives 1 to items. Otherwise both edits are whole numbers taken without their
// sign, put in order, the end cut to items and a start of 0 raised to 1; a range that
// then lies outside 1 to items is refused, so nothing is written for it.
std::variant<ItemRange, RangeError> chooseRange(const RangeAnswer& answer, int items);
