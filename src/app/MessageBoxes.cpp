#include "MessageBoxes.h"

#include "core/TextTable.h"

#include <QPushButton>

namespace {

void labelButtons(QMessageBox& box)
{
    const std::pair<QMessageBox::StandardButton, const char*> labels[] = {
        {QMessageBox::Yes, "Dialog.Yes"},
        {QMessageBox::No, "Dialog.No"},
        {QMessageBox::Ok, "Dialog.OK"},
        {QMessageBox::Cancel, "Dialog.Cancel"},
        {QMessageBox::Abort, "Dialog.Abort"},
        {QMessageBox::Retry, "Dialog.Retry"},
        {QMessageBox::Ignore, "Dialog.Ignore"},
    };
    for (const auto& [button, key] : labels)
        if (QAbstractButton* b = box.button(button))
            b->setText(GetText(QString::fromLatin1(key)));
}

QMessageBox::StandardButton run(QMessageBox::Icon icon, const char* caption, QWidget* parent, const QString& text,
    QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton = QMessageBox::NoButton,
    const QString& about = {})
{
    QMessageBox box(icon, GetText(QString::fromLatin1(caption)), text, buttons, parent);
    box.setInformativeText(about);
    if (defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(defaultButton);
    labelButtons(box);
    const int result = box.exec();
    return box.clickedButton() ? box.standardButton(box.clickedButton()) : QMessageBox::StandardButton(result);
}

} // namespace

QMessageBox::StandardButton askQuestion(QWidget* parent, const QString& text, QMessageBox::StandardButtons buttons,
    QMessageBox::StandardButton defaultButton, const QString& about)
{
    const QMessageBox::StandardButton answer =
        run(QMessageBox::Question, "Dialog.Confirm", parent, text, buttons, defaultButton, about);
    // A box dismissed with Escape or its close button counts as Cancel.
    return answer == QMessageBox::NoButton ? QMessageBox::Cancel : answer;
}

void showInformation(QWidget* parent, const QString& text)
{
    run(QMessageBox::Information, "Dialog.Information", parent, text, QMessageBox::Ok);
}

void showErrorBox(QWidget* parent, const QString& text)
{
    run(QMessageBox::Critical, "Dialog.Error", parent, text, QMessageBox::Ok);
}

QMessageBox* showWarningAside(QWidget* parent, const QString& text)
{
    auto* box = new QMessageBox(QMessageBox::Warning, GetText(u"Dialog.Warning"), text, QMessageBox::Ok, parent);
    labelButtons(*box);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setModal(false);
    box->show();
    return box;
}

QMessageBox* showSelectableInformation(QWidget* parent, const QString& text)
{
    auto* box = new QMessageBox(QMessageBox::Information, GetText(u"Dialog.Information"), text, QMessageBox::Ok, parent);
    labelButtons(*box);
    box->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setObjectName(QStringLiteral("SelectableInformation"));
    box->open();
    return box;
}
