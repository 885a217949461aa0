#pragma once

#include "core/SystemFormats.h"

#include <QString>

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
std::int64_t recordingSeconds(int count, float rate);

// "h:m:s" without leading zeros (0:6:40), as the dialog opens.
QString initialPeriodText(std::int64_t seconds);
// "h:mm:ss" (0:06:40), as it follows every change.
QString periodText(std::int64_t seconds);

// The platform's message for a text that is not a number.
QString notANumberText(const QString& text);
// Why a rate text is refused: not a number, or a number outside kMinRate to kMaxRate, which
// it names in the locale's decimal format.
QString rateRefusedText(const QString& text, const SystemFormats& formats);
