/*
 * Chooses tick steps for a date-time axis from a table of clock and calendar units, with labels to
 * match. getTickStep works in seconds, returns days, and stores the label format in m_labelFormat;
 * getTickLabel reads that format, so the step has to be chosen before labels are made.
 */
#include "DayTimeTicker.h"

#include "core/DateTime.h"

#include <QRegularExpression>

#include <array>
#include <cmath>

namespace {

struct Step {
    double seconds;
    int subTicks;
};

// Steps a reader can count in: decimal below a second, then clock divisions, then days.
constexpr std::array<Step, 31> kSteps{{
    {0.001, 4}, {0.002, 1}, {0.005, 4}, {0.01, 4}, {0.02, 1}, {0.05, 4}, {0.1, 4}, {0.2, 1},
    {0.5, 4}, {1, 4}, {2, 1}, {5, 4}, {10, 4}, {15, 2}, {30, 2}, {60, 3}, {120, 1}, {300, 4},
    {600, 4}, {900, 2}, {1800, 2}, {3600, 3}, {7200, 1}, {10800, 2}, {21600, 1}, {43200, 1},
    {86400, 3}, {172800, 1}, {432000, 4}, {604800, 6}, {1209600, 1},
}};

QString withoutSeconds(QString timeFormat)
{
    // Takes one separator along with the seconds, so "HH:mm:ss" becomes "HH:mm"; format letters
    // are excluded so "mmss" keeps both m's.
    timeFormat.remove(QRegularExpression(QStringLiteral("[^Hhms]?s+")));
    return timeFormat;
}

} // namespace

DayTimeTicker::DayTimeTicker(const SystemFormats& formats) : m_formats(formats)
{
    setTickCount(6);
}

double DayTimeTicker::getTickStep(const QCPRange& range)
{
    const double target = range.size() * kSecondsPerDay / (mTickCount + 1e-10);
    const Step* best = &kSteps.front();
    if (target > kSteps.back().seconds) {
        // Beyond two weeks: whole days in a 1-2-5 sequence.
        const double days = target / kSecondsPerDay;
        const double magnitude = std::pow(10.0, std::floor(std::log10(days)));
        const double mantissa = days / magnitude;
        // A target of 30 days has magnitude 10 and mantissa 3, giving a step of 20 days.
        const double nice = mantissa < 1.5 ? 1 : mantissa < 3.5 ? 2 : mantissa < 7.5 ? 5 : 10;
        m_labelFormat = m_formats.shortDateFormat;
        return nice * magnitude;
    }
    // Nearness is judged by ratio, not difference: a target of 44 s picks 60 s, although 30 s is
    // closer in seconds. On a tie the smaller step stays.
    for (const Step& step : kSteps)
        if (std::abs(std::log(step.seconds / target)) < std::abs(std::log(best->seconds / target)))
            best = &step;

    const double span = range.size() * kSecondsPerDay;
    const QString longTime = m_formats.longTimeFormat;
    if (best->seconds >= kSecondsPerDay)
        m_labelFormat = m_formats.shortDateFormat;
    else if (span > kSecondsPerDay)
        m_labelFormat = m_formats.shortDateFormat + u'\n' + withoutSeconds(longTime);
    else if (best->seconds < 1)
        m_labelFormat = longTime.contains(u's') ? QString(longTime).replace(
                            QRegularExpression(QStringLiteral("s+")), QStringLiteral("ss.zzz"))
                                                 : longTime;
    else if (best->seconds >= 60)
        m_labelFormat = withoutSeconds(longTime);
    else
        m_labelFormat = longTime;
    return best->seconds / kSecondsPerDay;
}

int DayTimeTicker::getSubTickCount(double tickStep)
{
    const double seconds = tickStep * kSecondsPerDay;
    // The step went through a division by the seconds per day, so it is matched with a relative
    // tolerance instead of exactly.
    for (const Step& step : kSteps)
        if (std::abs(step.seconds - seconds) < step.seconds * 1e-6)
            return step.subTicks;
    return 4;
}

QString DayTimeTicker::getTickLabel(double tick, const QLocale&, QChar, int)
{
    return toQDateTime(tick).toString(m_labelFormat);
}
