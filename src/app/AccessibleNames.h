#pragma once

#include <QObject>

// Gives every widget that has a hint and no accessible name its hint as the name, so
// screen readers and automation find icon-only buttons by what they do. Installed on
// the application, it also names the widgets of windows created later.
class HintsAsAccessibleNames final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
