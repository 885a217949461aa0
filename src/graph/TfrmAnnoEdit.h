#pragma once

#include <QDialog>

class QLineEdit;

// The one-line text dialog of a new note: no caption, on top, centred on the screen.
class TfrmAnnoEdit : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAnnoEdit(QWidget* parent = nullptr);

    QLineEdit* edit1() const { return m_edit1; }
    QString text() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLineEdit* m_edit1;
};
