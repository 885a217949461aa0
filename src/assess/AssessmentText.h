#pragma once

#include "Assessment.h"

#include "core/SystemFormats.h"

#include <QString>

// The words and numbers the assessment is shown with, in the window, the report and the
// command line's text form.

// "Tag", "Abend", "Nacht".
QString dayPeriodName(DayPeriod period);
// "Ld 07-19", "Le 19-23", "Ln 23-07".
QString dayPeriodLabel(DayPeriod period, const AssessmentPeriods& periods);
// A level with one decimal, "-" without one.
QString assessmentLevelText(std::optional<double> level, const SystemFormats& formats);
// The share covered in whole percent, cut down, so a share that falls short never shows as
// the required one; "*" follows when it is short ("50 % *").
QString coverageText(double coverage, bool enough);
QString coverageText(const CoveredLevel& level);
// "eingehalten (-2,7 dB)" or "überschritten um 5,0 dB".
QString limitCheckText(const LimitCheck& check, const SystemFormats& formats);
// What the "*" means: "* zu weniger als 75 % abgedeckt".
QString lowCoverageNote(double minCoverage);
