#include "FileDialogs.h"

#include "FileFilters.h"
#include "TfrmOpenSave.h"
#include "graph/TfrmScope.h"

#include <QFileDialog>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>

namespace {

std::optional<QString> runFileDialog(QWidget* parent, const FileDialogSetup& setup, QFileDialog::AcceptMode mode)
{
    QFileDialog dialog(parent);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptSave ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    const QStringList filters = qtNameFilters(setup.filter);
    dialog.setNameFilters(filters);
    dialog.setDirectory(setup.folder);
    dialog.selectFile(setup.fileName);
    dialog.setDefaultSuffix(qtDefaultSuffix(setup.defaultExtension));
    if (mode == QFileDialog::AcceptSave) {
        // The name gets the extension of the type chosen, so the file opens again by type.
        const auto follow = [&dialog](const QString& filter) {
            const QString suffix = nameFilterSuffix(filter);
            if (!suffix.isEmpty())
                dialog.setDefaultSuffix(suffix);
        };
        follow(filters.value(0));
        QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, follow);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    if (setup.chosenFilter)
        *setup.chosenFilter = dialog.selectedNameFilter();
    return dialog.selectedFiles().first();
}

} // namespace

std::optional<QString> PlatformFileDialogs::openFile(QWidget* parent, const FileDialogSetup& setup)
{
    return runFileDialog(parent, setup, QFileDialog::AcceptOpen);
}

std::optional<QString> PlatformFileDialogs::saveFile(QWidget* parent, const FileDialogSetup& setup)
{
    return runFileDialog(parent, setup, QFileDialog::AcceptSave);
}

int PlatformFileDialogs::execOpenChoice(TfrmOpenSave& dialog)
{
    return dialog.exec();
}

int PlatformFileDialogs::execRange(TfrmScope& dialog, int items)
{
    return dialog.execRange(items);
}

bool PlatformFileDialogs::execPrint(QWidget* parent, QPrinter& printer)
{
    QPrintDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

void PlatformFileDialogs::execPrinterSetup(QWidget* parent, QPrinter& printer)
{
    // The result is not needed: an accepted dialog has already written its settings into printer.
    QPageSetupDialog dialog(&printer, parent);
    dialog.exec();
}
