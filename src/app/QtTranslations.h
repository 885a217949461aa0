#pragma once

class QCoreApplication;

// Qt's own dialogs (file, colour, print, standard buttons) in German, the language the
// program speaks whatever the system's. Returns false when Qt's German table is missing.
bool installGermanQtTexts(QCoreApplication& app);
