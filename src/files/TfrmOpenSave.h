#pragma once

#include <QDialog>

class QPushButton;

// The open choice dialog: four buttons one below the other, each closing the dialog with
// its own result code. The open command sets the captions; the dialog has no logic.
class TfrmOpenSave final : public QDialog {
    Q_OBJECT
public:
    enum Result { OpenSets = 1, Cancel = 2, OpenSingleSet = 7, OpenCapture = 9 };

    explicit TfrmOpenSave(QWidget* parent = nullptr);

    QPushButton* btnOpenSets() const { return m_openSets; }
    QPushButton* btnOpenSingleSet() const { return m_openSingleSet; }
    QPushButton* btnOpenCapture() const { return m_openCapture; }
    QPushButton* button1() const { return m_cancel; }

    // The close box gives the cancel result.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QPushButton* m_openSets;
    QPushButton* m_openSingleSet;
    QPushButton* m_openCapture;
    QPushButton* m_cancel;
};
