#pragma once

#include "CliFormat.h"

#include "assess/Assessment.h"

#include <QJsonObject>
#include <QList>
#include <QString>

// The forms kslm assess prints.

// One object per day ("kind": "day", with its 24 hours), one per event ("event") and one
// for the whole series ("series"), in that order; levels in dB to the tenth, shares 0 to 1.
QList<QJsonObject> assessmentJson(const Assessment& assessment);

// A block per day, a line per event, the whole series and what "*" means.
QString assessmentText(const Assessment& assessment, const TimeStyle& style);
