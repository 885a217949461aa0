#include "graphmodel/CloseQuestion.h"

#include <gtest/gtest.h>

TEST(CloseQuestion, OnlyTheWindowHoldingUnsavedWorkAsksAndYesOrNoSetTheMarks)
{
    using Save = CloseQuestion::Save;
    const struct {
        const char* name;
        GraphRole role;
        UnsavedMarks marks;
        QString text;
        Save save;
        UnsavedMarks afterYes, afterNo;
    } cases[] = {
        {"download unsaved", GraphRole::DataSet, {true, false}, "Speichern der Messreihe ?", Save::DataSet, {false, false}, {true, false}},
        {"download and run unsaved", GraphRole::DataSet, {true, true}, "Speichern der Messreihe ?", Save::DataSet, {false, true}, {true, true}},
        {"run unsaved", GraphRole::Live, {false, true}, "Onlinemessung speichern", Save::Graph, {false, false}, {false, false}},
        {"live window, download unsaved", GraphRole::Live, {true, false}, "", Save::None, {true, false}, {true, false}},
        {"data-set window, run unsaved", GraphRole::DataSet, {false, true}, "", Save::None, {false, true}, {false, true}},
        {"file window", GraphRole::File, {true, true}, "", Save::None, {true, true}, {true, true}},
        {"nothing unsaved", GraphRole::Live, {false, false}, "", Save::None, {false, false}, {false, false}},
    };
    for (const auto& c : cases) {
        const CloseQuestion q = closeQuestion(c.role, c.marks);
        EXPECT_EQ(q.text, c.text) << c.name;
        EXPECT_EQ(q.save, c.save) << c.name;
        EXPECT_EQ(q.afterYes, c.afterYes) << c.name;
        EXPECT_EQ(q.afterNo, c.afterNo) << c.name;
    }
}
