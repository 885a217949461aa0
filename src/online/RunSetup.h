#pragma once

#include "core/SystemFormats.h"

#include <QString>

#include <array>
#include <cstdint>
#include <optional>

// The numbers of the run set-up: the sampling rate, the number of readings and the
// resulting recording period.

// The rates a run accepts, in seconds. Below 0.1 s the meter's frames come no faster; above
// an hour a run of the largest count would last beyond any use, and the period arithmetic
// and the x range stay well inside their types.
constexpr double kMinRate = 0.1;
constexpr double kMaxRate = 3600.0;
constexpr float kDefaultRate = 0.2f;
constexpr int kDefaultCount = 2000;
constexpr int kMaxCountDigits = 5;
constexpr int kMaxCount = 99'999;

bool isValidRate(double seconds);

// A rate as typed or listed, in the locale's decimal format; empty when the text is not a
// number or not a valid rate.
std::optional<float> parseRate(const QString& text, const SystemFormats& formats);

// The count field's text without the blanks around it, as a whole number from 1 to
// kMaxCount: a run of 0 readings would never end.
std::optional<int> parseCount(const QString& text);

// Whole seconds of count readings at rate: count × rate rounded.
std::int64_t recordingSeconds(int count, double rate);

// How often the meter's frames come, as the latest ones show it: the median of the last
// spacings between them, so a pause of the stream (a logger conversation, a lost
// connection) does not count. Ticks are the monotonic milliseconds.
class FramePace {
public:
    void note(std::uint32_t tickMs);
    // Empty until a few frames have come.
    std::optional<int> periodMs() const;

private:
    static constexpr std::size_t kSpacings = 7;
    std::array<std::uint32_t, kSpacings> m_spacings{};
    std::size_t m_noted = 0;
    std::optional<std::uint32_t> m_lastTick;
};

// The seconds between two readings that a run at rate really gets when the frames come
// every framePeriodMs: a reading is taken from the first frame at least the rate after the
// last one, so the rate goes up to whole frame periods. The rate itself without a period.
double realSpacing(float rate, std::optional<int> framePeriodMs);
// What the run says at its start when that spacing lies noticeably above the rate; empty
// when the frames keep up with it.
std::optional<QString> realRateWarning(float rate, std::optional<int> framePeriodMs, const SystemFormats& formats);

// "h:m:s" without leading zeros (0:6:40), as the dialog opens.
QString initialPeriodText(std::int64_t seconds);
// "h:mm:ss" (0:06:40), as it follows every change.
QString periodText(std::int64_t seconds);

// The platform's message for a text that is not a number.
QString notANumberText(const QString& text);
// Why a rate text is refused: not a number, or a number outside kMinRate to kMaxRate, which
// it names in the locale's decimal format.
QString rateRefusedText(const QString& text, const SystemFormats& formats);
