#pragma once

#include <QString>
#include <QStringView>

// The program's one text table: every caption, hint, message and dialog caption in
// English and German. German is in force and nothing switches it.
struct TextEntry {
    const char* key;
    const char* english;
    const char* german;
};

// The German text of a key, or the English one where the German entry is empty. An
// unknown key gives the key itself, so a missing entry shows instead of vanishing.
QString GetText(QStringView key);

// The English text of a key; for the few places that show the English entry.
QString GetEnglishText(QStringView key);
