#pragma once

#include <QMessageBox>

// The program's message and question boxes, captioned and labelled from the text table.
// defaultButton: the button Enter presses; NoButton leaves the choice to the box.
// about: a line under the question, such as the window it is about.
QMessageBox::StandardButton askQuestion(QWidget* parent, const QString& text, QMessageBox::StandardButtons buttons,
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton, const QString& about = {});
void showInformation(QWidget* parent, const QString& text);
void showErrorBox(QWidget* parent, const QString& text);
// A warning that waits for nothing: the program goes on while it shows, and it deletes
// itself when closed.
QMessageBox* showWarningAside(QWidget* parent, const QString& text);
// Information whose text can be selected and copied (a path to take elsewhere); it waits
// for nothing and deletes itself when closed.
QMessageBox* showSelectableInformation(QWidget* parent, const QString& text);
