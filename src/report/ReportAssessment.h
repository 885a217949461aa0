#pragma once

#include "ReportContent.h"

#include "assess/Assessment.h"

#include <QString>
#include <QStringList>

#include <vector>

// The noise assessment as a report shows it: the settings, a row a day, the rating levels
// against the limits, the hourly levels of each day and the events, as texts in the
// report's formats. Every level says how much of its period the readings cover.
struct ReportAssessment {
    Assessment assessment;             // for the hourly bars
    QString unit;                      // of the levels, "dB(A)"
    QStringList settings;              // one line each
    QStringList dayHeader;
    std::vector<QStringList> days;
    QStringList limitHeader;
    std::vector<QStringList> limits;   // none without a limit
    std::vector<QString> hourTitles;   // a title per day, for its hourly bars
    QStringList eventHeader;
    std::vector<QStringList> events;
    QString note;                      // what "*" means
};

ReportAssessment reportAssessment(const GraphSeries& series, const AssessmentSettings& settings,
    const SystemFormats& formats);
