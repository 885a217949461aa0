#include "Screenshot.h"

#include <QCoreApplication>
#include <QTimer>
#include <QWidget>

QString screenshotPath(const QStringList& args, const QString& fallback)
{
    return args.isEmpty() ? fallback : args.first();
}

int saveWhenDrawn(const std::function<QWidget*()>& widget, const QString& path)
{
    int result = 1;
    QTimer::singleShot(500, [&] {
        QWidget* shown = widget();
        result = shown && shown->grab().save(path) ? 0 : 1;
        QCoreApplication::exit(result);
    });
    QCoreApplication::exec();
    return result;
}

double SteadyNoise::next()
{
    m_state = m_state * 1664525u + 1013904223u;
    return double(m_state >> 8) / double(1u << 24) - 0.5;
}
