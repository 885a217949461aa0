#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

class QWidget;

// What the programs that make the manual's pictures share. Each runs under Xvfb with a
// QApplication of its own and takes the picture's path as its last argument.

// The first of args (what is left after the program's own options), else fallback.
QString screenshotPath(const QStringList& args, const QString& fallback);

// Runs the event loop until the windows have been drawn, saves a picture of the widget
// found then and gives the program's exit status: 0 once the picture is saved.
int saveWhenDrawn(const std::function<QWidget*()>& widget, const QString& path);

// Noise in [-0.5, 0.5) from a fixed seed: the same picture on every run and machine.
class SteadyNoise {
public:
    double next();

private:
    std::uint32_t m_state = 12345;
};
