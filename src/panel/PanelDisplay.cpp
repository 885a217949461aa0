#include "PanelDisplay.h"

#include "core/TextTable.h"

#include <cmath>

std::optional<std::array<int, kDigitPositions>> digitIndices(std::int32_t n)
{
    if (n < 0)
        return std::nullopt;
    // 11000 gives 11 and is refused, while 10999 gives 10 and shows 99.9 behind a blank first
    // position.
    const std::int32_t thousands = n / 1000;
    if (thousands > 10)
        return std::nullopt;
    // The first position is a half digit: it can only show "1", so 10000 shows 00.0 and
    // 2345 shows 34.5.
    return std::array<int, kDigitPositions>{
        thousands == 1 ? 1 : kBlankDigit,
        int(n % 1000 / 100),
        int(n % 100 / 10),
        int(n % 10),
    };
}

MaxMinIndicators maxMinIndicators(bool maxMinMode, int maxMinSelect)
{
    if (!maxMinMode)
        return MaxMinIndicators::Hidden;
    switch (maxMinSelect) {
    case 1:
        return MaxMinIndicators::MaxOnly;
    case 2:
        return MaxMinIndicators::MinOnly;
    case 3:
        return MaxMinIndicators::Blinking;
    default:
        return MaxMinIndicators::Unchanged;
    }
}

QString recCaption(bool recording, bool memoryFull)
{
    if (recording)
        return GetText(u"IDS_12");
    if (memoryFull)
        return GetText(u"IDS_13");
    return QString();
}

QString fastCaption(bool fastWeighting)
{
    return GetText(fastWeighting ? u"IDS_15" : u"IDS_14");
}

QString weightingCaption(bool weightingA)
{
    return weightingA ? QStringLiteral("dBA") : QStringLiteral("dBC");
}

QString spokenReading(const LiveReading& reading, QChar decimalSeparator)
{
    const std::int32_t tenths = reading.displayNumber;
    QString level = QString::number(std::abs(tenths) / 10) + decimalSeparator + QString::number(std::abs(tenths) % 10);
    if (tenths < 0)
        level.prepend(u'-');
    QString text = level + u' ' + weightingCaption(reading.weightingA) + u' ' + fastCaption(reading.fastWeighting);
    if (reading.underRange)
        text += QStringLiteral(" UNDER");
    if (reading.overRange)
        text += QStringLiteral(" OVER");
    return text;
}

std::uint32_t panelDrawWait(std::optional<std::uint32_t> lastDrawnMs, std::uint32_t nowMs)
{
    if (!lastDrawnMs)
        return 0;
    const std::uint32_t since = nowMs - *lastDrawnMs;
    return since >= kPanelDrawEveryMs ? 0 : kPanelDrawEveryMs - since;
}

int barWidth(float level)
{
    // One step for 2 dB: 65 dB gives 17.5, cut to 17, and so a width of 35.
    const double k = std::trunc((double(level) - 30.0) * 0.5);
    if (!(k >= 0)) // below 29 dB, or not a number
        return 0;
    // The clamp comes before the conversion, since a huge or infinite level does not fit an int.
    return 2 * int(std::min(k, 50.0)) + 1;
}

PanelDisplay::PanelDisplay(Timer& maxMinTimer, BusyFlags& busy, ShowBlink showBlink)
    : m_maxMinTimer(maxMinTimer), m_busy(busy), m_showBlink(std::move(showBlink))
{
    m_maxMinTimer.setInterval(kMaxMinBlinkMs);
    m_maxMinTimer.setHandler([this] { blinkTick(); });
}

void PanelDisplay::blinkTick()
{
    // Marks the tick as running until the callback has returned; the panel's closeEvent waits for
    // this flag.
    BusyGuard busy(m_busy.blink);
    m_blinkPhase = !m_blinkPhase;
    if (m_showBlink)
        m_showBlink(m_blinkPhase);
}

PanelUpdate PanelDisplay::ShowReading(const LiveReading& reading)
{
    PanelUpdate update;
    update.clockShown = reading.clockShown;
    if (reading.memoryRead)
        update.readNumber = reading.readNumber;
    if (reading.secondsByte != m_lastSeconds) {
        update.clockTexts = true;
        m_lastSeconds = reading.secondsByte;
    }

    if (reading.displayNumber != m_lastNumber || m_forceRefresh) {
        if (const auto digits = digitIndices(reading.displayNumber)) {
            for (int i = 0; i < kDigitPositions; ++i) {
                const int index = (*digits)[std::size_t(i)];
                // 2345 followed by 2346 changes only the last position, so the other three images
                // stay as they are.
                if (index != m_lastDigits[std::size_t(i)] || m_forceRefresh) {
                    update.digits[std::size_t(i)] = index;
                    m_lastDigits[std::size_t(i)] = index;
                }
            }
        }
        // Kept even when the number had no digits; the panel then goes on showing the earlier
        // ones.
        m_lastNumber = reading.displayNumber;
    }

    if (reading.statusA != m_lastStatusA || reading.statusB != m_lastStatusB || m_forceRefresh) {
        StatusUpdate status;
        status.maxMin = maxMinIndicators(reading.maxMinMode, reading.maxMinSelect);
        // Enabling a running timer leaves its countdown alone, or status bytes that keep
        // changing would hold the blink off for good.
        if (status.maxMin != MaxMinIndicators::Blinking)
            m_maxMinTimer.stop();
        else if (!m_maxMinTimer.isActive())
            m_maxMinTimer.start();
        status.rec = recCaption(reading.recording, reading.memoryFull);
        status.fast = fastCaption(reading.fastWeighting);
        status.weighting = weightingCaption(reading.weightingA);
        status.under = reading.underRange;
        status.over = reading.overRange;
        if (reading.batteryBars != m_lastBattery || m_forceRefresh) {
            status.battery = reading.batteryBars;
            m_lastBattery = reading.batteryBars;
        }
        m_lastStatusA = reading.statusA;
        m_lastStatusB = reading.statusB;
        update.status = std::move(status);
    }

    update.barWidth = barWidth(reading.level);
    // Cleared last, because the digits, the status and the battery each test it above.
    m_forceRefresh = false;
    return update;
}
