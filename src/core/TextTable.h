#pragma once

#include <QString>
#include <QStringView>

#include <optional>
#include <span>

// The program's one text table: every caption, hint, message and dialog caption in
// English and German. German is in force unless the program chose English at start,
// before its first window.
//
// Keys:
//   "IDS_<n>"                     messages, by their number
//   "Message.<Name>"              messages the program has beyond the numbered ones
//   "Dialog.<Entry>"              captions of the standard message and question boxes
//                                 and their buttons, blanks dropped ("Dialog.NoToAll")
//   "<FormClass>.<Control>"       caption of a control or menu item ("TfrmMain.LoadData1")
//   "<FormClass>.Caption"         caption of the window itself
//   "<FormClass>.<Control>.Hint"  hint of a control
//   "Files.<Message>"             messages of the file commands that have no number
//   "Report.<Name>"               texts of the measurement report
// Texts fixed in one language that no window's table holds stay literals where used.
struct TextEntry {
    const char* key;
    const char* english;
    const char* german;
};

enum class Language { English, German };

// The language GetText answers in; German until set.
void setLanguage(Language language);
Language currentLanguage();
// "en" or "de"; nothing for anything else.
std::optional<Language> languageFromCode(QStringView code);

// The text of a key in the language in force: in German the German text, or the English
// one where the German entry is empty. An unknown key gives the key itself, so a missing
// entry shows instead of vanishing.
QString GetText(QStringView key);

// Every entry, sorted by key in strcmp order.
std::span<const TextEntry> allTexts();
