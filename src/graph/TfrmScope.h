#pragma once

#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

// One small form shown in two ways: as the modal range dialog of the ranged saves, and as
// the modeless progress window above the other windows, with a cancel button or, for the
// memory download, with the received and total byte counts as well.
class TfrmScope final : public QDialog {
    Q_OBJECT
public:
    explicit TfrmScope(QWidget* parent = nullptr);

    // The range dialog over items 1 to items: "Alle" checked, from "1" to items. Gives the
    // dialog's result (Accepted for OK).
    int execRange(int items);
    bool allChosen() const;
    QString fromText() const;
    QString toText() const;

    // The progress window with SText1 and the cancel button; a maximum below 0 shows no bar.
    void showProgress(const QString& caption, const QString& text, int maximum);
    void setText(const QString& text);
    void step();
    // The cancel button was pressed.
    bool cancelled() const { return m_cancelled; }

    // Turns the progress window into one of a byte stream: the bar from 0 to total, the
    // received and total counts with their labels in place of SText1; a cancel pressed stays.
    void showByteCounts(qsizetype total);
    void setReceived(qsizetype received);

    // Paints the window at once, for callers that wait without processing events; input
    // stays unprocessed.
    void repaintNow();

    QGroupBox* groupBox1() const { return m_group; }
    QProgressBar* progress1() const { return m_progress; }
    QLabel* sText1() const { return m_text; }
    QLabel* receivedCount() const { return m_received; }
    QLabel* totalCount() const { return m_total; }
    QPushButton* cancelButton() const { return m_cancel; }

private:
    void showAsProgress(const QString& caption);

    QGroupBox* m_group = nullptr;
    QRadioButton* m_all = nullptr;
    QRadioButton* m_selection = nullptr;
    QLineEdit* m_from = nullptr;
    QLineEdit* m_to = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    QProgressBar* m_progress = nullptr;
    QLabel* m_text = nullptr;
    QWidget* m_counts = nullptr;
    QLabel* m_received = nullptr;
    QLabel* m_total = nullptr;
    bool m_cancelled = false;
};
