#pragma once

#include "core/TextTable.h"

class QCoreApplication;

// Qt's own dialogs (file, colour, print, standard buttons) in the language the program
// speaks, whatever the system's: Qt's German table for German, Qt's own texts for English.
// Returns false when Qt's German table is missing.
bool installQtTexts(QCoreApplication& app, Language language);
