#include "MinuteLevels.h"

#include "StationTime.h"

#include "graphmodel/AcousticFigures.h"

namespace {
constexpr DateTime kCloseGrace = 1.0 / 86'400.0;
} // namespace

std::optional<MinuteLevel> MinuteAccumulator::add(DateTime x, float level, bool weightingA)
{
    const std::int64_t minute = minuteIndex(x);
    std::optional<MinuteLevel> done;
    if (m_minute && *m_minute != minute)
        done = close();
    if (!m_minute) {
        m_minute = minute;
        m_weightingA = weightingA;
        m_mixed = false;
    }
    m_mixed = m_mixed || weightingA != m_weightingA;
    m_x.push_back(x);
    m_y.push_back(level);
    return done;
}

std::optional<MinuteLevel> MinuteAccumulator::closeIfOver(DateTime now)
{
    if (!m_minute || now < minuteStart(*m_minute + 1) + kCloseGrace)
        return std::nullopt;
    return close();
}

std::optional<MinuteLevel> MinuteAccumulator::close()
{
    if (!m_minute)
        return std::nullopt;
    GraphSeries series;
    series.x.swap(m_x);
    series.y.swap(m_y);
    // The same rule as every other Leq of the program.
    const std::optional<AcousticFigures> figures = acousticFigures(series, 0, series.points() - 1);
    MinuteLevel level;
    level.minute = *m_minute;
    if (figures) {
        level.leq = figures->leq;
        level.lmax = figures->lmax;
        level.readings = figures->readings;
    }
    if (!m_mixed)
        level.weightingA = m_weightingA;
    m_minute.reset();
    // The buffers keep their room for the next minute.
    m_x.swap(series.x);
    m_y.swap(series.y);
    m_x.clear();
    m_y.clear();
    return level;
}

std::optional<bool> LimitWatch::take(float level)
{
    const bool above = level > m_limit;
    if (above == m_above)
        return std::nullopt;
    m_above = above;
    return above;
}
