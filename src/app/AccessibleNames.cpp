/*
 * Copies a widget's new tooltip into its accessible name when that is still empty, and lets every
 * event pass on.
 */
#include "AccessibleNames.h"

#include <QEvent>
#include <QWidget>

bool HintsAsAccessibleNames::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ToolTipChange && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        if (widget->accessibleName().isEmpty())
            widget->setAccessibleName(widget->toolTip());
    }
    return false;
}
