#pragma once

#include <QDialog>

class LoggerCommands;
class QPushButton;
class QSpinBox;

// The calibration dialog "Calibration": the fields "Hi" and "Lo" with up-down arrows,
// "寫入" to write the calibration frame (as often as wanted) and "結束" to close.
class TfrmCali final : public QDialog {
    Q_OBJECT
public:
    TfrmCali(LoggerCommands& commands, QWidget* parent = nullptr);

    QSpinBox* hi() const { return m_hi; }
    QSpinBox* lo() const { return m_lo; }
    QPushButton* button1() const { return m_write; }
    QPushButton* button2() const { return m_close; }

private:
    LoggerCommands& m_commands;
    QSpinBox* m_hi;
    QSpinBox* m_lo;
    QPushButton* m_write;
    QPushButton* m_close;
};
