#include "AssessmentText.h"

#include "core/TextTable.h"

#include <cmath>

QString dayPeriodName(DayPeriod period)
{
    switch (period) {
    case DayPeriod::Day:
        return GetText(u"Assess.Day");
    case DayPeriod::Evening:
        return GetText(u"Assess.Evening");
    case DayPeriod::Night:
        break;
    }
    return GetText(u"Assess.Night");
}

QString dayPeriodLabel(DayPeriod period, const AssessmentPeriods& periods)
{
    const auto hours = [](int from, int to) {
        return QStringLiteral("%1-%2").arg(from, 2, 10, QChar(u'0')).arg(to, 2, 10, QChar(u'0'));
    };
    switch (period) {
    case DayPeriod::Day:
        return "Ld " + hours(periods.dayStart, periods.eveningStart);
    case DayPeriod::Evening:
        return "Le " + hours(periods.eveningStart, periods.nightStart);
    case DayPeriod::Night:
        break;
    }
    return "Ln " + hours(periods.nightStart, periods.dayStart);
}

QString assessmentLevelText(std::optional<double> level, const SystemFormats& formats)
{
    return level ? formatLevel(*level, formats) : QStringLiteral("-");
}

QString coverageText(double coverage, bool enough)
{
    // A hair under a whole percent from the binary sum of the readings still counts as it.
    const QString text = QString::number(int(std::floor(coverage * 100.0 + 1e-9))) + " %";
    return enough ? text : text + " *";
}

QString coverageText(const CoveredLevel& level)
{
    return coverageText(level.coverage, level.enough);
}

QString limitCheckText(const LimitCheck& check, const SystemFormats& formats)
{
    if (check.exceeded())
        return GetText(u"Assess.Exceeded").arg(formatLevel(check.excess, formats));
    return GetText(u"Assess.Met").arg(formatLevel(check.excess, formats));
}

QString lowCoverageNote(double minCoverage)
{
    return GetText(u"Assess.LowCoverage").arg(int(std::lround(minCoverage * 100.0)));
}
