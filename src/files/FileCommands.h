#pragma once

#include "FileDialogs.h"
#include "FileFilters.h"
#include "FilesHost.h"

#include <QObject>
#include <QPrinter>
#include <QString>

#include <optional>

struct TableReadEnd;

class TableCells;
class TfrmDataCapture;
class TfrmGraph;
class TfrmList;

// The open, save and print commands of the main window, the table window's output to a
// graph and the graph window's clipboard export. Each command shows its own dialogs and
// messages; the saves give true only when a file was written.
class FileCommands {
public:
    FileCommands(FilesHost& host, FileDialogs& dialogs);
    ~FileCommands();

    void Open1Click();
    // By the kind of the active child window (its widget; nullptr for none).
    void Save1Click(QWidget* active);
    void btnPrintClick(QWidget* active);
    void PrinterSetup1Click();
    void OutputTableToGraph(QWidget* active);
    void CopyGraphToClipboard(TfrmGraph& window);

    void OpenCollectionFile();
    void OpenSingleFile();
    // Files named outside the open dialog (the command line, a drop, a second start), each
    // as the open command of its kind opens it: ".rec" as a collection, the rest by extension.
    void OpenPaths(const QStringList& paths);
    // A capture file in a new single-values window; nullptr when none opens.
    TfrmDataCapture* OpenCaptureFile();
    // A text file in a new table window; nullptr when the file cannot be opened.
    TfrmList* OpenTextTable(const QString& path, char separator);
    // The standard CSV or JSON Lines in a new graph window; nullptr when it does not read.
    TfrmGraph* OpenStandardFile(const QString& path);

    bool SaveDataSetGraph(TfrmGraph& window);
    bool SaveGraph(TfrmGraph& window);
    bool SaveListTable(TfrmList& window);
    bool SaveCaptureTable(TfrmDataCapture& window);
    bool ExportGraphText(TfrmGraph& window, const QString& path, char separator);
    // The graph's readings as the standard CSV (IsoCsv) or JSON Lines.
    bool ExportStandard(TfrmGraph& window, const QString& path, FileBranch form);

    // The printer of all printing; the printer setup changes it.
    QPrinter& printer() { return m_printer; }

private:
    bool commaSystem() const;
    // The name chosen, and in *chosenFilter the type chosen.
    std::optional<QString> chooseSaveFile(FileDialogCase which, QString* chosenFilter = nullptr);
    void openCollectionPath(const QString& path);
    // Passes saved on, after telling the host of a file saved.
    bool noteSaved(const QString& path, bool saved);
    void openSinglePath(const QString& path);
    bool writeGraphBranch(TfrmGraph& window, const QString& path, FileBranch branch);
    void showMessage(const QString& text);
    void showError(const QString& text);
    // Why a table reading stopped early and how many lines it skipped, in one message.
    void showReadNotes(const TableReadEnd& end, const QString& path);

    FilesHost& m_host;
    FileDialogs& m_dialogs;
    QPrinter m_printer{QPrinter::HighResolution};
    // What the open dialog appends to a name typed without an extension; only the
    // collection branch changes it.
    QString m_openExtension;
    // The receiver of the table windows' activations, which go with it.
    QObject m_context;
};
