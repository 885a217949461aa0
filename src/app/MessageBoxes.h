#pragma once

#include <QMessageBox>

// The program's message and question boxes, captioned and labelled from the text table.
QMessageBox::StandardButton askQuestion(QWidget* parent, const QString& text, QMessageBox::StandardButtons buttons);
void showInformation(QWidget* parent, const QString& text);
void showErrorBox(QWidget* parent, const QString& text);
