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

namespace {

QMessageBox::StandardButtons buttonsOf(Choice choice)
{
    switch (choice) {
    case Choice::YesNo: return QMessageBox::Yes | QMessageBox::No;
    case Choice::YesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case Choice::OkCancelRetry: return QMessageBox::Ok | QMessageBox::Cancel | QMessageBox::Retry;
    case Choice::CancelRetry: return QMessageBox::Cancel | QMessageBox::Retry;
    }
    return QMessageBox::Ok;
}

QMessageBox::StandardButton buttonOf(std::optional<Answer> answer)
{
    if (!answer)
        return QMessageBox::NoButton;
    switch (*answer) {
    case Answer::Ok: return QMessageBox::Ok;
    case Answer::Cancel: return QMessageBox::Cancel;
    case Answer::Retry: return QMessageBox::Retry;
    case Answer::Yes: return QMessageBox::Yes;
    case Answer::No: return QMessageBox::No;
    }
    return QMessageBox::NoButton;
}

Answer answerOf(QMessageBox::StandardButton button)
{
    switch (button) {
    case QMessageBox::Ok: return Answer::Ok;
    case QMessageBox::Retry: return Answer::Retry;
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    default: return Answer::Cancel;
    }
}

} // namespace

QWidget* ProgramMessages::parentFor(QObject* over) const
{
    return over ? qobject_cast<QWidget*>(over) : &m_mainWindow;
}

void ProgramMessages::showMessage(const QString& text, QObject* over)
{
    showInformation(parentFor(over), text);
}

void ProgramMessages::showError(const QString& text, QObject* over)
{
    showErrorBox(parentFor(over), text);
}

Answer ProgramMessages::ask(const Question& question, QObject* over)
{
    return answerOf(askQuestion(
        parentFor(over), question.text, buttonsOf(question.choice), buttonOf(question.enter), question.about));
}
