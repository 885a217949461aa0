#pragma once

#include "meter/LiveReading.h"

#include "core/BusyFlags.h"
#include "core/Timer.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

// The front panel's display rules, apart from any widget: which digit image each position
// takes, which indicators change, how wide the bar graph is.

inline constexpr int kLcdImageCount = 16;
inline constexpr int kBlankDigit = 10;
inline constexpr int kDigitPositions = 4;
inline constexpr int kMaxMinBlinkMs = 500;

// The image index for each position, thousands first; nothing for a number the four
// positions cannot show (11000 and above; below 0, which no LiveFrame decodes to).
std::optional<std::array<int, kDigitPositions>> digitIndices(std::int32_t displayNumber);

// What MAX and MIN do for the MAX/MIN mode and selection of a reading.
enum class MaxMinIndicators {
    Hidden,    // both hidden, blinking stopped
    Unchanged, // left as they are, blinking stopped
    MaxOnly,
    MinOnly,
    Blinking,  // left to the blink tick, which alternates both together
};
MaxMinIndicators maxMinIndicators(bool maxMinMode, int maxMinSelect);

// Captions of lblREC, lblFAST and lbldBA.
QString recCaption(bool recording, bool memoryFull);
QString fastCaption(bool fastWeighting);
QString weightingCaption(bool weightingA);

// What a screen reader says of the display: the level as shown, its weightings and a range
// exceeded ("52,6 dBA FAST"), with the system's decimal separator.
QString spokenReading(const LiveReading& reading, QChar decimalSeparator);
// A screen reader hears the display at most this often, not at every frame.
inline constexpr std::uint32_t kSpokenEveryMs = 1000;

// Width of the bar graph in pixels, 1 at 30 dB to 101 at 130 dB and above; 0 below
// 29 dB, where no bar shows.
int barWidth(float level);

// At the line's rate 50 readings a second come, more than an eye reads, and each one drawn is
// a repaint of the display: drawn at most every kPanelDrawEveryMs, always the newest, the
// panel looks the same. How long a reading that comes at nowMs waits before it is drawn: not
// at all after a quieter spell, as at the meter's own 4 frames a second.
inline constexpr std::uint32_t kPanelDrawEveryMs = 100;
std::uint32_t panelDrawWait(std::optional<std::uint32_t> lastDrawnMs, std::uint32_t nowMs);

// The status indicators after a change of the status bytes (or a forced refresh).
struct StatusUpdate {
    MaxMinIndicators maxMin = MaxMinIndicators::Hidden;
    QString rec;
    QString fast;
    QString weighting;
    bool under = false;
    bool over = false;
    // The battery image to show, 0 to 3 bars; nothing while the level is unchanged.
    std::optional<int> battery;
};

// What one reading changes on the panel.
struct PanelUpdate {
    static constexpr int kUnchanged = -1;

    bool clockShown = false;
    // Shown with this number while the meter shows a stored reading; hidden otherwise.
    std::optional<std::int8_t> readNumber;
    // The reading's timeText and dateText are due (the seconds byte moved on).
    bool clockTexts = false;
    // New image index per position, or kUnchanged.
    std::array<int, kDigitPositions> digits{kUnchanged, kUnchanged, kUnchanged, kUnchanged};
    std::optional<StatusUpdate> status;
    int barWidth = 0;
};

// The display state that outlives the panel window: the last values handled, the
// force-refresh flag and the MAX/MIN blinking with its timer. Every reading is compared
// with the last one so the window repaints only what really changed.
class PanelDisplay {
public:
    // Shows the blink phase on MAX and MIN while a panel exists.
    using ShowBlink = std::function<void(bool on)>;

    // maxMinTimer is the main window's; its ticks run the blink here.
    PanelDisplay(Timer& maxMinTimer, BusyFlags& busy, ShowBlink showBlink);
    PanelDisplay(const PanelDisplay&) = delete;
    PanelDisplay& operator=(const PanelDisplay&) = delete;

    PanelUpdate ShowReading(const LiveReading& reading);

    // A new window starts empty: its first reading redraws digits, indicators and battery.
    void setForceRefresh() { m_forceRefresh = true; }
    bool forceRefresh() const { return m_forceRefresh; }
    bool blinkPhase() const { return m_blinkPhase; }

private:
    void blinkTick();

    Timer& m_maxMinTimer;
    BusyFlags& m_busy;
    ShowBlink m_showBlink;

    static constexpr int kNone = -1; // matches no byte, number or level
    std::array<int, kDigitPositions> m_lastDigits{kNone, kNone, kNone, kNone};
    std::optional<std::int32_t> m_lastNumber;
    int m_lastStatusA = kNone;
    int m_lastStatusB = kNone;
    int m_lastSeconds = kNone;
    int m_lastBattery = kNone;
    bool m_forceRefresh = true;
    bool m_blinkPhase = false;
};
