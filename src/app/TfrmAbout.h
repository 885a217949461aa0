#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// The about box; at start-up it is the splash window, with its OK button hidden and its
// status label showing the scan.
class TfrmAbout final : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAbout(QWidget* parent = nullptr);

    void setSplash(bool splash);
    void showStatus(const QString& text);
    QString status() const;
    // Why a port cannot be opened, under the status, while the splash is shown.
    void showProblem(const QString& text);
    QString problem() const;

private:
    QLabel* Label4;
    QLabel* lblPortProblem;
    QPushButton* BitBtn1;
};
