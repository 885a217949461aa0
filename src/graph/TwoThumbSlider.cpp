#include "TwoThumbSlider.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {
constexpr int kTrackHeight = 5;
constexpr int kThumbWidth = 4;
constexpr int kThumbHeight = 10;
const QColor kTrackColor(255, 255, 0);
const QColor kThumbColor(0, 255, 0);
} // namespace

TwoThumbSlider::TwoThumbSlider(QWidget* parent) : QWidget(parent)
{
    setMinimumHeight(kThumbHeight);
    setFocusPolicy(Qt::StrongFocus);
}

void TwoThumbSlider::selectThumb(int thumb)
{
    m_selected = thumb == 2 ? 2 : 1;
    update();
}

void TwoThumbSlider::stepSelected(int steps)
{
    const std::int64_t from = m_selected == 1 ? m_value1 : m_value2;
    moveThumb(m_selected, int(std::clamp<std::int64_t>(from + steps, m_minimum, m_maximum)));
}

int TwoThumbSlider::clamp(int value) const
{
    return std::clamp(value, m_minimum, m_maximum);
}

void TwoThumbSlider::setRange(int minimum, int maximum)
{
    m_minimum = minimum;
    // Keeps minimum <= maximum, which std::clamp requires; a range of 0 to -1 becomes 0 to 0.
    m_maximum = std::max(minimum, maximum);
    // Re-setting the current values pulls them into the new range, signalling only those that
    // change.
    moveThumb(1, m_value1);
    moveThumb(2, m_value2);
    update();
}

void TwoThumbSlider::setValue1(int value)
{
    moveThumb(1, value);
}

void TwoThumbSlider::setValue2(int value)
{
    moveThumb(2, value);
}

void TwoThumbSlider::moveThumb(int thumb, int value)
{
    int& current = thumb == 1 ? m_value1 : m_value2;
    value = clamp(value);
    // An unchanged value emits nothing, so a listener that writes the same value back causes no
    // loop.
    if (value == current)
        return;
    current = value;
    update();
    if (thumb == 1)
        emit value1Changed(value);
    else
        emit value2Changed(value);
}

int TwoThumbSlider::positionOf(int value) const
{
    const int usable = std::max(0, width() - kThumbWidth);
    const int span = m_maximum - m_minimum;
    const double fraction = span == 0 ? 0.0 : double(value - m_minimum) / span;
    // With width 104 and range 0 to 10, value 5 gives 2 + 50 = 52.
    return kThumbWidth / 2 + int(std::lround(fraction * usable));
}

int TwoThumbSlider::valueAt(int x) const
{
    // At least 1, so a very narrow widget does not divide by zero.
    const int usable = std::max(1, width() - kThumbWidth);
    const double fraction = double(x - kThumbWidth / 2) / usable;
    return clamp(m_minimum + int(std::lround(fraction * (m_maximum - m_minimum))));
}

void TwoThumbSlider::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int mid = height() / 2;
    painter.fillRect(QRect(0, mid - kTrackHeight / 2, width(), kTrackHeight), kTrackColor);
    for (int value : {m_value1, m_value2})
        painter.fillRect(QRect(positionOf(value) - kThumbWidth / 2, mid - kThumbHeight / 2,
                             kThumbWidth, kThumbHeight),
            kThumbColor);
    // With the keyboard's focus, the thumb the keys move is framed.
    if (hasFocus()) {
        painter.setPen(palette().color(QPalette::Highlight));
        const int value = m_selected == 1 ? m_value1 : m_value2;
        painter.drawRect(QRect(positionOf(value) - kThumbWidth / 2 - 2, mid - kThumbHeight / 2 - 2, kThumbWidth + 3,
            kThumbHeight + 3));
    }
}

void TwoThumbSlider::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const int x = event->position().toPoint().x();
    const int d1 = std::abs(x - positionOf(m_value1));
    const int d2 = std::abs(x - positionOf(m_value2));
    // Thumbs on one point: a press left of them takes thumb 1, right of them thumb 2.
    m_dragged = d1 < d2 || (d1 == d2 && x <= positionOf(m_value1)) ? 1 : 2;
    m_selected = m_dragged;
    moveThumb(m_dragged, valueAt(x));
}

void TwoThumbSlider::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragged != 0)
        moveThumb(m_dragged, valueAt(event->position().toPoint().x()));
}

void TwoThumbSlider::mouseReleaseEvent(QMouseEvent*)
{
    // Zero means no drag, so later moves are ignored.
    m_dragged = 0;
}
