/*
 * Builds a button box owned by the given dialog, with captions from the text table. The buttons
 * end in the dialog's virtual accept and reject, so overrides still run.
 */
#include "DialogButtons.h"

#include "core/TextTable.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>

QDialogButtonBox* okCancelButtons(QDialog* dialog)
{
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(GetText(u"Dialog.OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(GetText(u"Dialog.Cancel"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}
