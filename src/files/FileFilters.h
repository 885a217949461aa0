#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The filters and default extensions of the open and save dialogs, and the branch the
// extension of the chosen name selects. Filters are written as the dialogs of the
// program's first platform take them: description, pipe, pattern, pipe, description ...

enum class FileDialogCase {
    OpenSingle,
    OpenCollection,
    OpenCapture,
    SaveDataSetGraph,
    SaveGraph,
    SaveTable,
    SaveCapture,
};

struct FileDialogSpec {
    QString filter;
    // Empty where the case leaves the open dialog's default extension as it was.
    std::optional<QString> defaultExtension;
};

// commaSystem: the system's decimal separator is a comma, so no comma-separated format is
// offered.
FileDialogSpec fileDialogSpec(FileDialogCase which, bool commaSystem);

// The standard CSV and JSON Lines (IsoTable.h), offered after the system's formats when a
// graph is saved and a single file opened.
inline const QString kStandardCsvFilter = QStringLiteral("Standard CSV(*.csv,ISO 8601 times,UTF-8)|*.CSV");
inline const QString kJsonLinesFilter = QStringLiteral("JSON Lines(*.jsonl,one reading a line)|*.JSONL");

// The open dialog's default extension before any command set one.
inline const QString kInitialOpenExtension = QStringLiteral("*.ghf");

// A pipe filter in Qt's syntax: one "description (pattern)" per pair, the descriptions
// kept as written; an empty pair (a trailing pipe) is left out.
QStringList qtNameFilters(const QString& filter);
// The suffix Qt appends to a name typed without one: the extension without "*." or ".".
QString qtDefaultSuffix(const QString& extension);
// The extension of the first pattern of one of qtNameFilters' entries ("GHF"), or empty.
QString nameFilterSuffix(const QString& qtFilter);

// The extension of a file name from its last dot on, in lower case (".ghf"); empty when
// the name has none.
QString fileExtension(const QString& path);

// IsoCsv and JsonLines are the standard exports (IsoTable.h), the same under every locale.
enum class FileBranch { None, GraphFile, Collection, TabText, CommaText, IsoCsv, JsonLines };

// A graph's save into a standard form: ".jsonl", or ".csv" with the standard CSV's type
// chosen (chosenFilter in Qt's form, as the save dialog gives it); None otherwise, and
// then the case's own branch decides.
FileBranch standardBranch(const QString& path, const QString& chosenFilter);
// What the chosen name selects in each case; None for an extension the case has no
// branch for. A ".csv" opened is read as the standard CSV when it begins with its header.
FileBranch openSingleBranch(const QString& path);
FileBranch saveDataSetGraphBranch(const QString& path);
FileBranch saveGraphBranch(const QString& path);
// A table is written with commas when the name ends in "csv", whatever comes before it.
char tableSeparator(const QString& path);
