#pragma once

#include "meter/CommandLetters.h"

#include <array>

// The keys of the meter as hot areas over the front panel picture, in client coordinates
// of the panel. The picture draws its key caps on the same rectangles.
struct PanelKey {
    enum class Kind {
        Power,  // closes the panel instead of talking to the meter
        Letter, // sends its letter, confirmed or not as the meter handles that letter
        MaxMin, // short and long press (MaxMinKey)
    };

    const char* name;
    int left, top, width, height;
    Kind kind;
    char letter;
    const char* legend; // printed on the key cap; empty where the cap carries a symbol
    const char* symbol; // what the symbol on the cap stands for, where there is no legend
};

inline constexpr std::array<PanelKey, 12> kPanelKeys{{
    {"btnPower", 149, 176, 41, 36, PanelKey::Kind::Power, '\0', "", "power"},
    {"btnRECALL", 95, 239, 42, 27, PanelKey::Kind::Letter, Letter::Recall, "RECALL", ""},
    {"btnLevel", 153, 242, 30, 28, PanelKey::Kind::Letter, Letter::Up, "", "up arrow"},
    {"btnREC", 61, 281, 33, 28, PanelKey::Kind::Letter, Letter::Rec, "REC", ""},
    {"btnMEM", 103, 287, 41, 25, PanelKey::Kind::Letter, Letter::Mem, "MEM", ""},
    {"btnDown", 155, 280, 30, 28, PanelKey::Kind::Letter, Letter::Down, "", "down arrow"},
    {"Label1", 49, 334, 41, 25, PanelKey::Kind::Letter, Letter::ClockKey, "CLOCK", ""},
    {"btnINTV", 99, 334, 41, 25, PanelKey::Kind::Letter, Letter::Interval, "INTV", ""},
    {"btnMaxMin", 153, 329, 32, 25, PanelKey::Kind::MaxMin, '\0', "MIN/MAX", ""},
    {"btnBackLight", 37, 378, 41, 25, PanelKey::Kind::Letter, Letter::BackLight, "", "backlight"},
    {"btnAC", 84, 378, 41, 25, PanelKey::Kind::Letter, Letter::WeightingAC, "A/C", ""},
    {"btnFast", 142, 376, 44, 25, PanelKey::Kind::Letter, Letter::FastSlow, "FAST/SLOW", ""},
}};
