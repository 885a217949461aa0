#pragma once

#include <QChar>
#include <QString>

// How the system writes a short date; the logger setup shows and reads the meter's date
// with it. order: 1 day first, 2 month first, 3 year-month-day, 4 year-day-month.
struct DateFormat {
    QChar separator;
    int order;
};

DateFormat analyseDateFormat(const QString& shortDateFormat);
