#pragma once

// Every letter the program puts into the key command buffer. The meter echoes the
// confirmed ones; the others are written once and nothing is awaited.
namespace Letter {
constexpr char Identify = 'K';   // answered by 4 bytes holding the model "390"
constexpr char Resume = 'a';     // resume sending LiveFrames
constexpr char WakeUp = 'A';     // sent every watchdog tick while not connected
constexpr char Acknowledge = 'X'; // after every decoded LiveFrame
constexpr char FastSlow = 'F';
constexpr char WeightingAC = 'C';
constexpr char Rec = 'E';
constexpr char Mem = 'R';
constexpr char Recall = 'Q';
constexpr char ClockKey = 'S';
constexpr char Interval = 'T';
constexpr char MaxMin = 'M';     // MIN/MAX pressed briefly
constexpr char MaxMinHold = 'N'; // MIN/MAX held: leaves MAX/MIN mode
constexpr char Up = 'l';
constexpr char Down = 'L';
constexpr char BackLight = 'W';
constexpr char Erase = 'e';
} // namespace Letter

// Whether the meter confirms a key letter by echoing the frame.
constexpr bool isConfirmedKey(char letter)
{
    switch (letter) {
    case Letter::FastSlow:
    case Letter::WeightingAC:
    case Letter::Rec:
    case Letter::Mem:
    case Letter::Recall:
    case Letter::ClockKey:
    case Letter::Interval:
    case Letter::MaxMin:
    case Letter::MaxMinHold:
    case Letter::Erase:
        return true;
    default:
        return false;
    }
}
