#pragma once

#include "graphmodel/GraphRole.h"

#include "core/ProgramMarks.h"

#include <QString>

// What closing a graph window asks: the question (empty: nothing to ask), the save that Yes
// runs, and the marks after a Yes whose save wrote its file, or after No. Cancel, or a Yes
// whose save wrote nothing, keeps the window open and the marks as they were.
struct CloseQuestion {
    enum class Save { None, DataSet, Graph };

    QString text;
    Save save = Save::None;
    UnsavedMarks afterYes;
    UnsavedMarks afterNo;
};
CloseQuestion closeQuestion(GraphRole role, UnsavedMarks marks);

// The question before a download is closed or replaced.
QString askSaveDataSetText();
