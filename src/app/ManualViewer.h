#pragma once

#include <QString>

class QWidget;

// Hands the manual to the desktop's viewer and tells the user, with the file's path to copy,
// when the manual is missing or no viewer took it.
void openManual(QWidget* parent, const QString& file);
