#pragma once

#include "OnlineRun.h"

#include "core/SystemFormats.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QLineEdit;
class QPushButton;

// The set-up of an online run: number of readings, sampling rate and the recording period
// they give. Modal, on top, centred on the screen.
class TfrmSetupRealTime final : public QDialog {
    Q_OBJECT
public:
    // The program's error box, for a rate text that is no valid number.
    using ErrorBox = std::function<void(QWidget* parent, const QString& text)>;

    TfrmSetupRealTime(const SystemFormats& formats, const QString& rateText, const QString& periodText,
        ErrorBox showError, QWidget* parent = nullptr);

    // The texts as they stand; the run reads them.
    RunSetupEntry entry() const;

    QLineEdit* edtRealTimeNo() const { return m_edtRealTimeNo; }
    QComboBox* txtRate() const { return m_txtRate; }
    QLineEdit* edtPeriod() const { return m_edtPeriod; }
    QPushButton* btnOpenSingleSet() const { return m_btnOpenSingleSet; }
    QPushButton* button1() const { return m_button1; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void updatePeriod();

    SystemFormats m_formats;
    ErrorBox m_showError;
    QLineEdit* m_edtRealTimeNo;
    QComboBox* m_txtRate;
    QLineEdit* m_edtPeriod;
    QPushButton* m_btnOpenSingleSet;
    QPushButton* m_button1;
};
