#include "ReportAssessment.h"

#include "assess/AssessmentText.h"
#include "graphmodel/Weighting.h"

namespace {

QString dayName(const QDate& date, const SystemFormats& f, QChar between = u' ')
{
    return QLocale(f.language).dayName(date.dayOfWeek(), QLocale::ShortFormat) + between + date.toString(f.shortDateFormat);
}

// The level, then the share of its period covered.
QString coveredCell(const CoveredLevel& c, const SystemFormats& f)
{
    return assessmentLevelText(c.leq, f) + u'\n' + coverageText(c);
}

} // namespace

ReportAssessment reportAssessment(const GraphSeries& series, const AssessmentSettings& settings,
    const SystemFormats& f)
{
    ReportAssessment r;
    r.assessment = assessSeries(series, nominalSpacing(series), settings);
    const Assessment& a = r.assessment;
    r.unit = levelUnit(a.weighting);
    const AssessmentPeriods& p = settings.periods;
    const DayPeriod periods[] = {DayPeriod::Day, DayPeriod::Evening, DayPeriod::Night};

    QStringList periodTexts;
    for (DayPeriod period : periods)
        periodTexts << dayPeriodName(period) + u' ' + dayPeriodLabel(period, p).mid(3);
    r.settings << GetText(u"Assess.Periods") + ": " + periodTexts.join(", ");
    r.settings << GetText(u"Assess.EventThreshold")
                      .arg(formatLevel(settings.eventThreshold, f))
                      .arg(QString::number(settings.quietSeconds).replace(u'.', f.decimalSeparator));
    if (settings.surcharge) {
        QStringList holidays;
        for (const QDate& d : settings.holidays)
            holidays << d.toString(f.shortDateFormat);
        r.settings << GetText(u"Assess.Surcharge")
                + (holidays.isEmpty() ? QString() : "; " + GetText(u"Assess.Holidays") + ": " + holidays.join(", "));
    }

    r.dayHeader << GetText(u"Assess.Date");
    for (DayPeriod period : periods)
        r.dayHeader << dayPeriodLabel(period, p);
    r.dayHeader << QStringLiteral("Lden") << GetText(u"Assess.RatingDayShort") << GetText(u"Assess.RatingNightShort")
                << GetText(u"Assess.Events") + u'\n' + GetText(u"Assess.PeriodsShort");
    for (const DayAssessment& d : a.days) {
        QString night = coveredCell(d.ratingNight, f);
        if (d.loudestNightHour)
            night += u'\n' + toQDateTime(*d.loudestNightHour).toString(QStringLiteral("HH:mm"));
        r.days.push_back({dayName(d.date, f, u'\n'), coveredCell(d.day, f), coveredCell(d.evening, f),
            coveredCell(d.night, f), assessmentLevelText(d.lden, f) + (d.lden && !d.ldenEnough ? " *" : ""),
            coveredCell(d.ratingDay, f), night,
            QStringLiteral("%1 / %2 / %3").arg(d.dayEvents).arg(d.eveningEvents).arg(d.nightEvents)});
        r.hourTitles.push_back(GetText(u"Assess.HourlyLevels") + u' ' + dayName(d.date, f));
    }

    if (settings.dayLimit || settings.nightLimit) {
        const auto limitHeader = [&](const char16_t* key, std::optional<double> limit) {
            return GetText(key) + u'\n' + GetText(u"Assess.Limit") + u' '
                + (limit ? formatLevel(*limit, f) + u' ' + r.unit : QStringLiteral("-"));
        };
        r.limitHeader << GetText(u"Assess.Date") << limitHeader(u"Assess.RatingDayShort", settings.dayLimit)
                      << limitHeader(u"Assess.RatingNightShort", settings.nightLimit);
        const auto result = [&](const CoveredLevel& c, const std::optional<LimitCheck>& check) {
            return check ? assessmentLevelText(c.leq, f) + ": " + limitCheckText(*check, f) : QStringLiteral("-");
        };
        for (const DayAssessment& d : a.days)
            r.limits.push_back({dayName(d.date, f), result(d.ratingDay, d.dayCheck), result(d.ratingNight, d.nightCheck)});
    }

    r.eventHeader << GetText(u"Assess.Start") << GetText(u"Assess.Duration") << QStringLiteral("Lmax")
                  << QStringLiteral("SEL") << GetText(u"Assess.Period");
    for (const NoiseEvent& e : a.events)
        r.events.push_back({formatDateTime(e.start, f), formatDuration(e.seconds, f), formatLevel(e.lmax, f),
            assessmentLevelText(e.sel, f), dayPeriodName(e.period)});
    r.note = lowCoverageNote(settings.minCoverage);
    return r;
}
