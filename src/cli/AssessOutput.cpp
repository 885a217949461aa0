#include "AssessOutput.h"

#include "assess/AssessmentText.h"
#include "graphmodel/AcousticFigures.h"
#include "graphmodel/Weighting.h"

#include "core/TextTable.h"

#include <QJsonArray>

#include <cmath>

namespace {

QJsonValue level(std::optional<double> value)
{
    return value ? QJsonValue(std::round(*value * 10.0) / 10.0) : QJsonValue();
}

QJsonValue share(double value)
{
    return std::round(value * 1000.0) / 1000.0;
}

QJsonObject coveredJson(const CoveredLevel& c)
{
    return {{"leq", level(c.leq)}, {"coverage", share(c.coverage)}, {"enough", c.enough}};
}

QJsonObject ratingJson(const CoveredLevel& c, const std::optional<LimitCheck>& check)
{
    QJsonObject o = coveredJson(c);
    o.insert("limit", check ? QJsonValue(check->limit) : QJsonValue());
    o.insert("excess", check ? QJsonValue(check->excess) : QJsonValue());
    o.insert("exceeded", check ? QJsonValue(check->exceeded()) : QJsonValue());
    return o;
}

const char* periodKey(DayPeriod period)
{
    return period == DayPeriod::Day ? "day" : period == DayPeriod::Evening ? "evening" : "night";
}

QJsonValue orNull(const QString& text)
{
    return text.isEmpty() ? QJsonValue() : QJsonValue(text);
}

QString unitOf(const Assessment& a)
{
    return levelUnit(a.weighting);
}

} // namespace

QList<QJsonObject> assessmentJson(const Assessment& a)
{
    QList<QJsonObject> lines;
    const QJsonValue frequency = orNull(frequencyWeightingText(a.weighting.frequency));
    const QJsonValue time = orNull(timeWeightingText(a.weighting.time));
    for (const DayAssessment& d : a.days) {
        QJsonArray hours;
        for (const HourLevels& h : d.hours)
            hours.append(QJsonObject{{"start", isoDateTime(h.start)}, {"readings", h.readings}, {"leq", level(h.leq)},
                {"lmax", level(h.lmax)}, {"l90", level(h.l90)}, {"coverage", share(h.coverage)}, {"enough", h.enough}});
        QJsonObject night = ratingJson(d.ratingNight, d.nightCheck);
        night.insert("loudestHour", d.loudestNightHour ? QJsonValue(isoDateTime(*d.loudestNightHour)) : QJsonValue());
        lines.append({{"kind", "day"}, {"date", d.date.toString(Qt::ISODate)}, {"frequencyWeighting", frequency},
            {"timeWeighting", time},
            {"ld", coveredJson(d.day)}, {"le", coveredJson(d.evening)}, {"ln", coveredJson(d.night)},
            {"lden", level(d.lden)}, {"ldenEnough", d.ldenEnough}, {"ratingDay", ratingJson(d.ratingDay, d.dayCheck)},
            {"ratingNight", night},
            {"events", QJsonObject{{"day", d.dayEvents}, {"evening", d.eveningEvents}, {"night", d.nightEvents}}},
            {"hours", hours}});
    }
    for (const NoiseEvent& e : a.events)
        lines.append({{"kind", "event"}, {"start", isoDateTime(e.start)}, {"seconds", std::round(e.seconds * 10.0) / 10.0},
            {"lmax", level(e.lmax)}, {"sel", level(e.sel)}, {"day", e.day.toString(Qt::ISODate)},
            {"period", periodKey(e.period)}});
    const SeriesAssessment& s = a.series;
    const AssessmentSettings& settings = a.settings;
    lines.append({{"kind", "series"}, {"frequencyWeighting", frequency}, {"timeWeighting", time}, {"readings", s.readings},
        {"spacing", a.spacingSeconds ? QJsonValue(std::round(*a.spacingSeconds * 1e6) / 1e6) : QJsonValue()}, {"periods", periodsText(settings.periods)},
        {"minCoverage", settings.minCoverage}, {"surcharge", settings.surcharge},
        {"eventThreshold", settings.eventThreshold}, {"quietSeconds", settings.quietSeconds},
        {"leq", level(s.leq)}, {"lmax", level(s.lmax)}, {"coverage", share(s.coverage)},
        {"ld", coveredJson(s.day)}, {"le", coveredJson(s.evening)}, {"ln", coveredJson(s.night)},
        {"lden", level(s.lden)}, {"ldenEnough", s.ldenEnough}, {"events", s.events}});
    return lines;
}

QString assessmentText(const Assessment& a, const TimeStyle& style)
{
    const SystemFormats& f = style.formats;
    const QString unit = u' ' + unitOf(a);
    const QString coverage = GetText(u"Assess.Coverage") + u' ';
    const auto levelLine = [&](const QString& label, const CoveredLevel& c) {
        return "  " + label.leftJustified(16) + u'\t' + assessmentLevelText(c.leq, f) + unit + u'\t' + coverage
            + coverageText(c);
    };
    const auto limitText = [&](const std::optional<LimitCheck>& check) {
        return check ? u'\t' + GetText(u"Assess.Limit") + u' ' + formatLevel(check->limit, f) + ": "
                + limitCheckText(*check, f)
                     : QString();
    };
    const DayPeriod periods[] = {DayPeriod::Day, DayPeriod::Evening, DayPeriod::Night};
    QString out;
    for (const DayAssessment& d : a.days) {
        out += QLocale(f.language).dayName(d.date.dayOfWeek(), QLocale::ShortFormat) + u' '
            + d.date.toString(f.shortDateFormat) + u'\n';
        const CoveredLevel* levels[] = {&d.day, &d.evening, &d.night};
        for (int k = 0; k < 3; ++k)
            out += levelLine(dayPeriodLabel(periods[k], a.settings.periods), *levels[k]) + u'\n';
        out += "  " + QStringLiteral("Lden").leftJustified(16) + u'\t' + assessmentLevelText(d.lden, f) + unit
            + (d.lden && !d.ldenEnough ? " *" : "") + u'\n';
        out += levelLine("Lr " + dayPeriodName(DayPeriod::Day), d.ratingDay) + limitText(d.dayCheck) + u'\n';
        out += levelLine("Lr " + dayPeriodName(DayPeriod::Night), d.ratingNight) + limitText(d.nightCheck);
        if (d.loudestNightHour)
            out += u'\t' + GetText(u"Assess.LoudestHour") + u' ' + formatTime(*d.loudestNightHour, style);
        out += u'\n';
        out += "  " + GetText(u"Assess.Events").leftJustified(16) + u'\t' + dayPeriodName(DayPeriod::Day) + u' '
            + QString::number(d.dayEvents) + ", " + dayPeriodName(DayPeriod::Evening) + u' '
            + QString::number(d.eveningEvents) + ", " + dayPeriodName(DayPeriod::Night) + u' '
            + QString::number(d.nightEvents) + u'\n';
    }
    for (const NoiseEvent& e : a.events)
        out += GetText(u"Assess.Event") + u'\t' + formatTime(e.start, style) + u'\t'
            + GetText(u"Assess.Duration") + u' ' + formatDuration(e.seconds, f) + "\tLmax " + formatLevel(e.lmax, f)
            + unit + "\tSEL " + assessmentLevelText(e.sel, f) + unit + u'\n';
    const SeriesAssessment& s = a.series;
    out += GetText(u"Assess.Series") + u'\n';
    out += "  " + QStringLiteral("Leq").leftJustified(16) + u'\t' + assessmentLevelText(s.leq, f) + unit + u'\t'
        + coverage + coverageText(s.coverage, true) + u'\n';
    const CoveredLevel* levels[] = {&s.day, &s.evening, &s.night};
    for (int k = 0; k < 3; ++k)
        out += levelLine(dayPeriodLabel(periods[k], a.settings.periods), *levels[k]) + u'\n';
    out += "  " + QStringLiteral("Lden").leftJustified(16) + u'\t' + assessmentLevelText(s.lden, f) + unit
        + (s.lden && !s.ldenEnough ? " *" : "") + u'\n';
    out += "  " + GetText(u"Assess.Events").leftJustified(16) + u'\t' + QString::number(s.events) + u'\n';
    out += lowCoverageNote(a.settings.minCoverage) + u'\n';
    return out;
}
