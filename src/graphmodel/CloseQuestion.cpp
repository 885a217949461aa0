#include "CloseQuestion.h"

QString askSaveDataSetText()
{
    return QStringLiteral("Speichern der Messreihe ?");
}

CloseQuestion closeQuestion(GraphRole role, UnsavedMarks marks)
{
    if (role == GraphRole::DataSet && marks.dataSet) {
        UnsavedMarks saved = marks;
        saved.dataSet = false;
        return {askSaveDataSetText(), CloseQuestion::Save::DataSet, saved, marks};
    }
    if (role == GraphRole::Live && marks.online) {
        // Let go either way: No gives the readings up.
        UnsavedMarks after = marks;
        after.online = false;
        return {QStringLiteral("Onlinemessung speichern"), CloseQuestion::Save::Graph, after, after};
    }
    return {QString(), CloseQuestion::Save::None, marks, marks};
}
