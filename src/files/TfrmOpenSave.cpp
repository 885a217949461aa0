/*
 * Builds a fixed-size dialog with a column of buttons, where a click ends the dialog through
 * done() with the code bound to that button. Closing it otherwise ends in the cancel code, and it
 * centres itself when shown.
 */
#include "TfrmOpenSave.h"

#include "core/TextTable.h"

#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

TfrmOpenSave::TfrmOpenSave(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
              | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("TfrmOpenSave"));
    setFixedSize(359, 244);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 16, 24, 16);
    column->setSpacing(10);
    auto button = [&](const char* name, int result) {
        auto* b = new QPushButton(this);
        b->setObjectName(QLatin1String(name));
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        // Without this, Enter would press a button the user did not choose.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [this, result] { done(result); });
        column->addWidget(b);
        return b;
    };
    m_openSets = button("btnOpenSets", OpenSets);
    m_openSingleSet = button("btnOpenSingleSet", OpenSingleSet);
    m_openCapture = button("btnOpenCapture", OpenCapture);
    m_openCapture->setText(GetText(u"TfrmOpenSave.btnOpenCapture"));
    // A hidden button takes no room in the layout, so the others share the full height until it is
    // shown.
    m_openCapture->hide();
    m_cancel = button("Button1", Cancel);
    m_cancel->setText(GetText(u"TfrmOpenSave.Button1"));
}

void TfrmOpenSave::reject()
{
    // QDialog's own reject would give 0, which is not one of the Result codes.
    done(Cancel);
}

void TfrmOpenSave::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (const QScreen* screen = this->screen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}
