#include "HourlyChart.h"

#include "assess/AssessmentText.h"

#include "core/TextTable.h"

namespace {

const QColor kPeriodColors[] = {QColor(240, 170, 40), QColor(200, 90, 60), QColor(60, 80, 160), QColor(190, 190, 190)};

DayPeriod periodOfHour(int hour, const AssessmentPeriods& p)
{
    return hour < p.dayStart || hour >= p.nightStart ? DayPeriod::Night
        : hour < p.eveningStart                      ? DayPeriod::Day
                                                     : DayPeriod::Evening;
}

} // namespace

HourlyChart::HourlyChart(QWidget* parent) : QCustomPlot(parent)
{
    setObjectName(QStringLiteral("HourlyChart"));
    setAccessibleName(GetText(u"Assess.HourlyLevels"));
    const QString names[] = {dayPeriodName(DayPeriod::Day), dayPeriodName(DayPeriod::Evening),
        dayPeriodName(DayPeriod::Night), GetText(u"Assess.LowCoverageShort")};
    for (int k = 0; k < 4; ++k) {
        m_bars[k] = new QCPBars(xAxis, yAxis);
        m_bars[k]->setWidth(0.8);
        m_bars[k]->setPen(QPen(kPeriodColors[k].darker(130), 0));
        m_bars[k]->setBrush(kPeriodColors[k]);
        m_bars[k]->setName(names[k]);
    }
    m_lmax = addGraph();
    m_lmax->setLineStyle(QCPGraph::lsNone);
    m_lmax->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssTriangle, Qt::black, 5));
    m_lmax->setName(QStringLiteral("Lmax"));
    m_l90 = addGraph();
    m_l90->setLineStyle(QCPGraph::lsNone);
    m_l90->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssCircle, QColor(0, 120, 0), 4));
    m_l90->setName(QStringLiteral("L90"));

    m_ticker.reset(new QCPAxisTickerText);
    xAxis->setTicker(m_ticker);
    xAxis->setSubTicks(false);
    xAxis->setRange(-0.6, 23.6);
    xAxis->setLabel(GetText(u"Assess.Hour"));
    yAxis->setRange(30.0, 90.0);
    legend->setVisible(true);
    legend->setFillOrder(QCPLegend::foColumnsFirst);
    legend->setWrap(3);
    QFont small = font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    legend->setFont(small);
    legend->setIconSize(12, 8);
    legend->setBrush(QColor(255, 255, 255, 210));
    axisRect()->insetLayout()->setInsetAlignment(0, Qt::AlignTop | Qt::AlignHCenter);
    setMinimumSize(280, 170);
}

void HourlyChart::showDay(const DayAssessment& day, const AssessmentPeriods& periods, const QString& unit)
{
    setDay(day, periods, unit);
    replot();
}

void HourlyChart::setDay(const DayAssessment& day, const AssessmentPeriods& periods, const QString& unit)
{
    QVector<double> keys[4], values[4], lmaxKeys, lmax, l90;
    double low = 1e9, high = -1e9;
    // Bar h is the day's hour h, from the day's start on; labelled by the clock.
    m_ticker->clear();
    for (int h = 0; h < 24; ++h)
        if (const int clock = (periods.dayStart + h) % 24; clock % 3 == 0)
            m_ticker->addTick(h, QString::number(clock));
    for (int h = 0; h < int(day.hours.size()); ++h) {
        const HourLevels& hl = day.hours[std::size_t(h)];
        if (!hl.leq)
            continue;
        const int k = hl.enough ? int(periodOfHour((periods.dayStart + h) % 24, periods)) : 3;
        keys[k] << h;
        values[k] << *hl.leq;
        lmaxKeys << h;
        lmax << *hl.lmax;
        l90 << *hl.l90;
        low = std::min(low, *hl.l90);
        high = std::max(high, *hl.lmax);
    }
    // Bars from a round level below the quietest hour, room above for the legend. A bar
    // reaches from its base value up by its value.
    m_base = low <= high ? std::floor((low - 5.0) / 10.0) * 10.0 : 30.0;
    if (low <= high)
        yAxis->setRange(m_base, std::ceil((high + 18.0) / 10.0) * 10.0);
    for (int k = 0; k < 4; ++k) {
        for (double& v : values[k])
            v -= m_base;
        m_bars[k]->setBaseValue(m_base);
        m_bars[k]->setData(keys[k], values[k], true);
    }
    m_lmax->setData(lmaxKeys, lmax, true);
    m_l90->setData(lmaxKeys, l90, true);
    yAxis->setLabel(unit);
}

std::optional<double> HourlyChart::barValue(int hour) const
{
    for (QCPBars* bars : m_bars) {
        const auto it = bars->data()->findBegin(hour, false);
        if (it != bars->data()->constEnd() && it->key == hour)
            return m_base + it->value;
    }
    return std::nullopt;
}
