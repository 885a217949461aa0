#pragma once

#include <QWidget>

// The two-thumb slider that sets cursor A (thumb 1) and cursor B (thumb 2). Values are
// clamped into the range; a change signal fires only when a value really changes, whether
// the user or the program moved the thumb.
class TwoThumbSlider : public QWidget {
    Q_OBJECT
public:
    explicit TwoThumbSlider(QWidget* parent = nullptr);

    int minimum() const { return m_minimum; }
    int maximum() const { return m_maximum; }
    int value1() const { return m_value1; }
    int value2() const { return m_value2; }

    void setRange(int minimum, int maximum);
    void setValue1(int value);
    void setValue2(int value);
    // The thumb the keys move (1 or 2): the one pressed or dragged last.
    int selectedThumb() const { return m_selected; }
    void selectThumb(int thumb);
    // Moves the selected thumb by steps (negative: left), clamped into the range.
    void stepSelected(int steps);

    // The pixel column (in this widget) of a value's thumb centre; the inverse for a press.
    int positionOf(int value) const;
    int valueAt(int x) const;

    QSize sizeHint() const override { return {200, 20}; }

signals:
    void value1Changed(int value);
    void value2Changed(int value);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int clamp(int value) const;
    void moveThumb(int thumb, int value);

    int m_minimum = 0;
    int m_maximum = 100;
    int m_value1 = 0;
    int m_value2 = 100;
    int m_dragged = 0; // 0 none, 1 or 2 the thumb being dragged
    int m_selected = 1;
};
