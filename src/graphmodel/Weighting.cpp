#include "Weighting.h"

#include "ChartModel.h"

#include "core/TextTable.h"

#include <QDateTime>

std::vector<WeightingSpan> weightingChanges(const GraphSeries& series)
{
    std::vector<WeightingSpan> changes;
    if (series.points() == 0)
        return changes;
    if (series.weightings.empty() || series.weightings.front().first > 0)
        changes.push_back({0, Weighting{}});
    for (const WeightingSpan& span : series.weightings) {
        if (span.first >= series.points())
            break;
        if (span.first < 0)
            continue;
        if (!changes.empty() && changes.back().weighting == span.weighting)
            continue;
        changes.push_back(span);
    }
    return changes;
}

Weighting commonWeighting(const GraphSeries& series)
{
    const std::vector<WeightingSpan> changes = weightingChanges(series);
    if (changes.empty())
        return {};
    Weighting common = changes.front().weighting;
    for (const WeightingSpan& span : changes) {
        if (span.weighting.frequency != common.frequency)
            common.frequency = FrequencyWeighting::Unknown;
        if (span.weighting.time != common.time)
            common.time = TimeWeighting::Unknown;
    }
    return common;
}

QString frequencyWeightingText(FrequencyWeighting frequency)
{
    switch (frequency) {
    case FrequencyWeighting::A:
        return QStringLiteral("A");
    case FrequencyWeighting::C:
        return QStringLiteral("C");
    case FrequencyWeighting::Unknown:
        break;
    }
    return {};
}

QString timeWeightingText(TimeWeighting time)
{
    switch (time) {
    case TimeWeighting::Fast:
        return QStringLiteral("FAST");
    case TimeWeighting::Slow:
        return QStringLiteral("SLOW");
    case TimeWeighting::Unknown:
        break;
    }
    return {};
}

QString weightingText(const Weighting& weighting)
{
    const QString frequency = frequencyWeightingText(weighting.frequency);
    const QString time = timeWeightingText(weighting.time);
    if (frequency.isEmpty() || time.isEmpty())
        return frequency + time;
    return frequency + u' ' + time;
}

QString levelUnit(const Weighting& weighting)
{
    const QString frequency = frequencyWeightingText(weighting.frequency);
    return frequency.isEmpty() ? QStringLiteral("dB") : QStringLiteral("dB(") + frequency + u')';
}

QString levelAxisTitle(const QString& axisLabel, const Weighting& weighting)
{
    return axisLabel == u"dB" ? levelUnit(weighting) : axisLabel;
}

QString weightingSummary(const GraphSeries& series, const SystemFormats& formats)
{
    const std::vector<WeightingSpan> changes = weightingChanges(series);
    if (changes.size() == 1 && changes.front().weighting == Weighting{})
        return {};
    QString text;
    for (const WeightingSpan& span : changes) {
        const QString name = span.weighting == Weighting{} ? GetText(u"Weighting.Unknown") : weightingText(span.weighting);
        if (span.first == 0) {
            text = name;
            continue;
        }
        const DateTime at = series.x[std::size_t(span.first)];
        // The date only where the change falls on another day than the reading before it.
        const QDateTime change = toQDateTime(at);
        const QString time = change.date() == toQDateTime(series.x[std::size_t(span.first - 1)]).date()
            ? change.time().toString(formats.longTimeFormat)
            : formatDateTime(at, formats);
        text += QStringLiteral("; ") + GetText(u"Weighting.From").arg(name, time);
    }
    return text;
}
