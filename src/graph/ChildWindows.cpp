/*
 * Activates an MDI child through its own area; null does nothing.
 */
#include "ChildWindows.h"

#include <QMdiArea>
#include <QMdiSubWindow>

void activateChildWindow(QWidget* outer)
{
    if (auto* sub = qobject_cast<QMdiSubWindow*>(outer); sub && sub->mdiArea())
        sub->mdiArea()->setActiveSubWindow(sub);
}
