#pragma once

#include "files/FileDialogs.h"
#include "files/FileFilters.h"
#include "files/RangeChoice.h"
#include "files/TfrmOpenSave.h"
#include "graph/TfrmScope.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <deque>
#include <vector>

// Answers the file commands' dialogs from lists and records how each was set up.
class FakeFileDialogs : public FileDialogs {
public:
    // The names the open and save dialogs give, in turn; nothing for a cancelled one.
    std::deque<std::optional<QString>> openAnswers, saveAnswers;
    std::vector<FileDialogSetup> opened, saved;
    // The type chosen in each save dialog, in Qt's form; the first type when none is left.
    std::deque<QString> saveFilters;

    int openChoice = TfrmOpenSave::Cancel;
    QStringList choiceCaptions; // title, then the four buttons; a hidden one in brackets

    // The range dialog: OK with this answer, or Cancel when empty.
    std::optional<RangeAnswer> range = RangeAnswer{};
    std::vector<int> rangeItems;

    bool print = true;
    int printDialogs = 0;
    int printerSetups = 0;

    std::optional<QString> openFile(QWidget*, const FileDialogSetup& setup) override
    {
        opened.push_back(setup);
        return next(openAnswers);
    }
    std::optional<QString> saveFile(QWidget*, const FileDialogSetup& setup) override
    {
        saved.push_back(setup);
        if (setup.chosenFilter) {
            *setup.chosenFilter = saveFilters.empty() ? qtNameFilters(setup.filter).value(0) : saveFilters.front();
            if (!saveFilters.empty())
                saveFilters.pop_front();
        }
        return next(saveAnswers);
    }
    int execOpenChoice(TfrmOpenSave& dialog) override
    {
        choiceCaptions = QStringList{dialog.windowTitle()};
        for (QPushButton* b : {dialog.btnOpenSets(), dialog.btnOpenSingleSet(), dialog.btnOpenCapture(), dialog.button1()})
            choiceCaptions << (b->isHidden() ? "[" + b->text() + "]" : b->text());
        return openChoice;
    }
    int execRange(TfrmScope& dialog, int items) override
    {
        rangeItems.push_back(items);
        if (!range)
            return QDialog::Rejected;
        dialog.findChild<QRadioButton*>("radAll")->setChecked(range->all);
        dialog.findChild<QRadioButton*>("radNo")->setChecked(!range->all);
        dialog.findChild<QLineEdit*>("edtSelFrom")->setText(range->all ? "1" : range->from);
        dialog.findChild<QLineEdit*>("edtSelTo")->setText(range->all ? QString::number(items) : range->to);
        return QDialog::Accepted;
    }
    bool execPrint(QWidget*, QPrinter&) override
    {
        ++printDialogs;
        return print;
    }
    void execPrinterSetup(QWidget*, QPrinter&) override { ++printerSetups; }

private:
    static std::optional<QString> next(std::deque<std::optional<QString>>& answers)
    {
        QString name;
        const bool given = !answers.empty() && answers.front();
        if (given)
            name = *answers.front();
        if (!answers.empty())
            answers.pop_front();
        return given ? std::optional<QString>(name) : std::nullopt;
    }
};
