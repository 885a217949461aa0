/*
 * Shows a short notice that is painted before the constructor returns, so it is visible even if
 * the caller then blocks the event loop. dismiss ends it and gives activation back to the child
 * window remembered at the start.
 */
#include "TfrmInfo.h"

#include "core/TextTable.h"

#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QVBoxLayout>

TfrmInfo::TfrmInfo(QMdiArea* area) : m_info(new QLabel(GetText(u"TfrmInfo.lblInfo")))
{
    setObjectName(QStringLiteral("TfrmInfo"));
    setWindowTitle(GetText(u"TfrmInfo.Caption"));
    m_info->setObjectName(QStringLiteral("lblInfo"));
    m_info->setAccessibleName(m_info->text());
    m_info->setAlignment(Qt::AlignCenter);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 16, 24, 16);
    column->addWidget(m_info);

    QWidget* outer = this;
    if (area) {
        // Must be read before the new subwindow is shown, as that one then becomes the active one.
        m_activeBefore = area->currentSubWindow();
        outer = area->addSubWindow(this, Qt::SubWindow | Qt::WindowTitleHint);
    } else {
        setAttribute(Qt::WA_DeleteOnClose);
    }
    outer->resize(280, 110);
    if (area)
        outer->move((area->width() - outer->width()) / 2, (area->height() - outer->height()) / 2);
    outer->show();
    outer->raise();
    outer->repaint();
}

QWidget* TfrmInfo::outerWindow()
{
    return qobject_cast<QMdiSubWindow*>(parentWidget()) ? parentWidget() : this;
}

void TfrmInfo::dismiss()
{
    QWidget* outer = outerWindow();
    outer->hide();
    // Deletion waits for the event loop, hence the hide first.
    outer->deleteLater();
    // The QPointer is null if that window has been destroyed meanwhile.
    if (m_activeBefore)
        m_activeBefore->mdiArea()->setActiveSubWindow(m_activeBefore);
}
