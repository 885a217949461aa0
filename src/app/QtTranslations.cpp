/*
 * Loads Qt's German texts into a translator owned by the application; English returns true at
 * once, as Qt's built-in texts are already English.
 */
#include "QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

bool installQtTexts(QCoreApplication& app, Language language)
{
    if (language == Language::English)
        return true;
    auto* translator = new QTranslator(&app);
    if (!translator->load(QStringLiteral("qtbase_de"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}
