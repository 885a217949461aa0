#include "Legibility.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kLegibleContrast = 3.0;

double channel(double c)
{
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(const QColor& c)
{
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

} // namespace

double contrastRatio(const QColor& a, const QColor& b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor legibleOn(const QColor& ink, const QColor& background)
{
    if (contrastRatio(ink, background) >= kLegibleContrast)
        return ink;
    const QColor toward = luminance(background) < 0.18 ? QColor(Qt::white) : QColor(Qt::black);
    for (int step = 1; step <= 20; ++step) {
        const double t = step / 20.0;
        const QColor mixed = QColor::fromRgbF(float(ink.redF() + (toward.redF() - ink.redF()) * t),
            float(ink.greenF() + (toward.greenF() - ink.greenF()) * t),
            float(ink.blueF() + (toward.blueF() - ink.blueF()) * t));
        if (contrastRatio(mixed, background) >= kLegibleContrast)
            return mixed;
    }
    return toward;
}
