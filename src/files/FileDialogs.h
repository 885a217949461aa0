#pragma once

#include <QString>

#include <optional>

class QPrinter;
class QWidget;
class TfrmOpenSave;
class TfrmScope;

// One file dialog as a command sets it up: the filter in pipe form, the default extension,
// the folder and the file name it starts with.
struct FileDialogSetup {
    QString filter;
    QString defaultExtension;
    QString folder;
    QString fileName;
    // Where the save dialog puts the type chosen, in Qt's form; may be null.
    QString* chosenFilter = nullptr;
};

// The modal dialogs of the file commands. The program shows the platform's and its own
// forms; tests answer them.
class FileDialogs {
public:
    virtual ~FileDialogs() = default;

    // The chosen file, or nothing when cancelled. The save dialog asks before it replaces
    // a file, and a name typed without an extension gets that of the chosen filter.
    virtual std::optional<QString> openFile(QWidget* parent, const FileDialogSetup& setup) = 0;
    virtual std::optional<QString> saveFile(QWidget* parent, const FileDialogSetup& setup) = 0;
    // The open choice dialog, its captions set; gives its result code.
    virtual int execOpenChoice(TfrmOpenSave& dialog) = 0;
    // The range dialog over items; gives its result (Accepted for OK).
    virtual int execRange(TfrmScope& dialog, int items) = 0;
    // The print dialog; true to print.
    virtual bool execPrint(QWidget* parent, QPrinter& printer) = 0;
    // The printer setup dialog, whose choice stays for all later printing.
    virtual void execPrinterSetup(QWidget* parent, QPrinter& printer) = 0;
};

// The dialogs the program shows.
class PlatformFileDialogs final : public FileDialogs {
public:
    std::optional<QString> openFile(QWidget* parent, const FileDialogSetup& setup) override;
    std::optional<QString> saveFile(QWidget* parent, const FileDialogSetup& setup) override;
    int execOpenChoice(TfrmOpenSave& dialog) override;
    int execRange(TfrmScope& dialog, int items) override;
    bool execPrint(QWidget* parent, QPrinter& printer) override;
    void execPrinterSetup(QWidget* parent, QPrinter& printer) override;
};
