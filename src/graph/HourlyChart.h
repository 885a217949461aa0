#pragma once

#include "assess/Assessment.h"

#include <qcustomplot.h>

// The hourly levels of one day as bars, from the day's start to the next day's: Leq by
// hour, coloured by the period it falls in (grey where the hour is covered less than the
// required share), with Lmax and L90 as marks. Shown on the assessment page and drawn into the report.
class HourlyChart : public QCustomPlot {
    Q_OBJECT
public:
    explicit HourlyChart(QWidget* parent = nullptr);

    // unit is the levels' unit ("dB(A)"); an empty day shows empty axes.
    void showDay(const DayAssessment& day, const AssessmentPeriods& periods, const QString& unit);
    // The same without the screen's repaint, for a chart only rendered (a render lays the
    // plot out and draws it itself).
    void setDay(const DayAssessment& day, const AssessmentPeriods& periods, const QString& unit);
    // The bars' values, for tests: Leq of the day's hour h (from its start), or nothing.
    std::optional<double> barValue(int hour) const;

    QSize sizeHint() const override { return {420, 230}; }

private:
    QCPBars* m_bars[4] = {}; // day, evening, night, covered too little
    QCPGraph* m_lmax = nullptr;
    QCPGraph* m_l90 = nullptr;
    double m_base = 30.0;
    QSharedPointer<QCPAxisTickerText> m_ticker;
};
