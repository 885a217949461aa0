#pragma once

#include <QString>

// The program's message and question boxes with its captions ("Bestätigen", "Ja", "Nein");
// the main window shows them for the logger's commands and windows.
class MessageView {
public:
    virtual ~MessageView() = default;
    virtual void showMessage(const QString& text) = 0;
    // Yes and No, Yes the default, Escape answering No; true for Yes.
    virtual bool askYesNo(const QString& text) = 0;
};
