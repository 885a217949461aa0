#pragma once

#include <QString>
#include <QStringView>

#include <span>

// The program's one text table: every caption, hint, message and dialog caption in
// English and German. German is in force unless the program switches the table.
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

enum class TextLanguage { English = 1, German = 2 };

// The language GetText answers in, for the whole program; German at start.
void setTextLanguage(TextLanguage language);
TextLanguage textLanguage();

// The text of a key in the table's language; in German the English one where the German
// entry is empty. An unknown key gives the key itself, so a missing entry shows instead of
// vanishing.
QString GetText(QStringView key);

// Every entry, sorted by key in strcmp order.
std::span<const TextEntry> allTexts();
