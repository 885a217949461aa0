#pragma once

#include "graphmodel/ChartModel.h"
#include "graphmodel/ChartPreparation.h"

#include <QDateTime>

#include <cmath>
#include <cstdint>

// Charts for the report tests: a street measurement with notes, markers and a limit, at
// one reading a second for two hours; and a series of whole days.

// Levels in tenths of a dB as a meter gives them: traffic noise around base with a slow
// swell and deterministic scatter.
inline float streetLevel(int i, double base)
{
    std::uint32_t h = std::uint32_t(i) * 2654435761u;
    h ^= h >> 13;
    const double scatter = double(h % 200) / 20.0 - 5.0; // -5 .. +5 dB
    const double swell = 6.0 * std::sin(i / 600.0);
    const double passing = (i % 900 > 860) ? 12.0 : 0.0;  // a lorry every quarter hour
    return float(std::round((base + swell + scatter + passing) * 10.0) / 10.0);
}

inline ChartModel seriesChart(DateTime start, int points, double intervalSeconds, double base)
{
    ChartModel chart;
    const DateTime end = start + points * intervalSeconds / kSecondsPerDay;
    PrepareChart(chart, std::nullopt, 130.0f, 30.0f, end, start, points);
    chart.look.yAxisLabel = QStringLiteral("dB");
    for (int i = 0; i < points; ++i) {
        chart.series.x[std::size_t(i)] = start + i * intervalSeconds / kSecondsPerDay;
        chart.series.y[std::size_t(i)] = streetLevel(i, base);
    }
    return chart;
}

inline DateTime streetStart()
{
    return toDateTime(QDateTime(QDate(2026, 5, 14), QTime(22, 0, 0)));
}

inline ChartModel streetChart()
{
    ChartModel chart = seriesChart(streetStart(), 7200, 1.0, 58.0);
    chart.look.mainTitle = QStringLiteral("Hauptstraße 12, Messpunkt 1");
    // The meter lost a few readings.
    for (int i = 4000; i < 4010; ++i)
        chart.series.y[std::size_t(i)] = float(chart.series.noDataValue);
    const auto at = [&](int i) { return chart.series.x[std::size_t(i)]; };
    chart.annotations[5] = {at(880), 78.0, AnnotationSymbol::None, QStringLiteral("Lkw fährt vorbei"), std::nullopt};
    chart.annotations[6] = {at(2400), 70.0, AnnotationSymbol::Cross, QString(), std::nullopt};
    chart.annotations[7] = {at(3600), 75.0, AnnotationSymbol::None, QStringLiteral("Baustelle\r\nbeginnt"), std::nullopt};
    chart.annotations[9] = {at(6000), 72.0, AnnotationSymbol::None, QStringLiteral("Regen setzt ein"), std::nullopt};
    chart.limitLevel = 65.0f;
    return chart;
}
