#pragma once

#include "core/SystemFormats.h"

#include <qcustomplot.h>

// Ticks for an axis whose values are date-times (days since 1899-12-30, local wall time).
// Ticks fall on round wall-clock times, and the label shows as much as the visible span
// needs: milliseconds when zoomed to below a second, the date once the span covers days.
class DayTimeTicker : public QCPAxisTicker {
public:
    explicit DayTimeTicker(const SystemFormats& formats);

protected:
    double getTickStep(const QCPRange& range) override;
    int getSubTickCount(double tickStep) override;
    QString getTickLabel(double tick, const QLocale& locale, QChar formatChar, int precision) override;

private:
    SystemFormats m_formats;
    QString m_labelFormat;
};
