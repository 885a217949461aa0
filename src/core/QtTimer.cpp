/*
 * Passes each timeout of the precise QTimer on to fire().
 */
#include "QtTimer.h"

QtTimer::QtTimer()
{
    m_timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { fire(); });
}
