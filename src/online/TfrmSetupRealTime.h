#pragma once

#include "OnlineRun.h"

#include "core/SystemFormats.h"

#include <QDialog>

#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The set-up of an online run: number of readings, sampling rate and the recording period
// they give. Modal, on top, centred on the screen.
class TfrmSetupRealTime final : public QDialog {
    Q_OBJECT
public:
    // The program's error box, for a rate text that is no valid number.
    using ErrorBox = std::function<void(QWidget* parent, const QString& text)>;

    // framePeriodMs: how often the meter's frames come, where known; the period and the note
    // on the rate follow it.
    TfrmSetupRealTime(const SystemFormats& formats, const QString& rateText, const QString& periodText,
        std::optional<int> framePeriodMs, ErrorBox showError, QWidget* parent = nullptr);

    // The texts as they stand; the run reads them.
    RunSetupEntry entry() const;

    QLineEdit* edtRealTimeNo() const { return m_edtRealTimeNo; }
    QComboBox* txtRate() const { return m_txtRate; }
    QLineEdit* edtPeriod() const { return m_edtPeriod; }
    // Shown only while the frames come slower than the rate.
    QLabel* lblRealRate() const { return m_lblRealRate; }
    QPushButton* btnOpenSingleSet() const { return m_btnOpenSingleSet; }
    QPushButton* button1() const { return m_button1; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void updatePeriod();
    void showRealRate(std::optional<float> rate);

    SystemFormats m_formats;
    std::optional<int> m_framePeriodMs;
    ErrorBox m_showError;
    QLineEdit* m_edtRealTimeNo;
    QComboBox* m_txtRate;
    QLineEdit* m_edtPeriod;
    QLabel* m_lblRealRate;
    QPushButton* m_btnOpenSingleSet;
    QPushButton* m_button1;
};
