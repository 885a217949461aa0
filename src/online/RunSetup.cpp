#include "RunSetup.h"

#include "core/TextTable.h"

#include <algorithm>
#include <cmath>

bool isValidRate(double seconds)
{
    return std::isfinite(seconds) && seconds >= kMinRate && seconds <= kMaxRate;
}

std::optional<float> parseRate(const QString& text, const SystemFormats& formats)
{
    const std::optional<double> rate = parseDecimal(text, formats);
    if (!rate || !isValidRate(*rate))
        return std::nullopt;
    return float(*rate);
}

std::optional<int> parseCount(const QString& text)
{
    bool ok = false;
    const int count = text.trimmed().toInt(&ok, 10);
    if (!ok || count < 1 || count > kMaxCount)
        return std::nullopt;
    return count;
}

std::int64_t recordingSeconds(int count, double rate)
{
    return std::int64_t(std::floor(double(count) * double(rate) + 0.5));
}

void FramePace::note(std::uint32_t tickMs)
{
    if (m_lastTick) {
        m_spacings[m_noted % kSpacings] = tickMs - *m_lastTick;
        ++m_noted;
    }
    m_lastTick = tickMs;
}

std::optional<int> FramePace::periodMs() const
{
    if (m_noted < 3)
        return std::nullopt;
    const std::size_t n = std::min(m_noted, kSpacings);
    std::array<std::uint32_t, kSpacings> sorted = m_spacings;
    std::nth_element(sorted.begin(), sorted.begin() + n / 2, sorted.begin() + n);
    const std::uint32_t median = sorted[n / 2];
    // Frames are no closer than a frame takes on the line, and no further apart than a run's
    // longest rate; outside that the tick saw something else.
    if (median == 0 || median > std::uint32_t(kMaxRate * 1000))
        return std::nullopt;
    return int(median);
}

double realSpacing(float rate, std::optional<int> framePeriodMs)
{
    const std::int64_t rateMs = std::llround(double(rate) * 1000.0);
    if (!framePeriodMs || *framePeriodMs <= 0)
        return double(rate);
    const std::int64_t period = *framePeriodMs;
    const std::int64_t frames = std::max<std::int64_t>(1, (rateMs + period - 1) / period);
    return double(frames * period) / 1000.0;
}

std::optional<QString> realRateWarning(float rate, std::optional<int> framePeriodMs, const SystemFormats& formats)
{
    const double spacing = realSpacing(rate, framePeriodMs);
    // A frame a millisecond or two late is the line's jitter, not a slower rate.
    if (!framePeriodMs || spacing <= double(rate) * 1.02)
        return std::nullopt;
    return GetText(u"Message.RealRate")
        .arg(formatSpacing(*framePeriodMs / 1000.0, formats), formatSpacing(spacing, formats),
            formatSpacing(rate, formats));
}

QString initialPeriodText(std::int64_t seconds)
{
    return QStringLiteral("%1:%2:%3").arg(seconds / 3600).arg(seconds % 3600 / 60).arg(seconds % 60);
}

QString periodText(std::int64_t seconds)
{
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600)
        .arg(seconds % 3600 / 60, 2, 10, QChar(u'0'))
        .arg(seconds % 60, 2, 10, QChar(u'0'));
}

QString notANumberText(const QString& text)
{
    return QStringLiteral("'%1' is not a valid floating point value").arg(text);
}

QString rateRefusedText(const QString& text, const SystemFormats& formats)
{
    if (!parseDecimal(text, formats))
        return notANumberText(text);
    const auto number = [&](double value) { return QString::number(value).replace(u'.', formats.decimalSeparator); };
    return GetText(u"Message.RateOutOfRange").arg(text, number(kMinRate), number(kMaxRate));
}
