#pragma once

#include "core/MessageView.h"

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

// The program's boxes as its parts ask for them: over the window they name, else over the
// main window.
class ProgramMessages final : public MessageView {
public:
    explicit ProgramMessages(QWidget& mainWindow) : m_mainWindow(mainWindow) {}

    void showMessage(const QString& text, QObject* over = nullptr) override;
    void showError(const QString& text, QObject* over = nullptr) override;
    Answer ask(const Question& question, QObject* over = nullptr) override;

private:
    QWidget* parentFor(QObject* over) const;

    QWidget& m_mainWindow;
};
