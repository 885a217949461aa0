/*
 * A small fixed-size dialog with one text line and OK and Cancel buttons; the caller runs it
 * modally and reads text() once it was accepted.
 */
#include "TfrmAnnoEdit.h"

#include "DialogButtons.h"

#include "core/TextTable.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

TfrmAnnoEdit::TfrmAnnoEdit(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowStaysOnTopHint), m_edit1(new QLineEdit(this))
{
    setObjectName(QStringLiteral("TfrmAnnoEdit"));
    m_edit1->setObjectName(QStringLiteral("Edit1"));
    m_edit1->setFixedWidth(297);
    QDialogButtonBox* buttons = okCancelButtons(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->addWidget(m_edit1);
    layout->addWidget(buttons);
    setFixedSize(314, 73);
}

QString TfrmAnnoEdit::text() const
{
    return m_edit1->text();
}

// rect().center() is half the dialog's own size, so subtracting it puts the dialog's middle, not
// its corner, on the middle of the screen area left free by task bars.
void TfrmAnnoEdit::showEvent(QShowEvent* event)
{
    if (const QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    QDialog::showEvent(event);
}
