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

    // How often the meter's frames come, where known; asked again while the dialog is open,
    // and the period and the note on the rate follow it.
    using FramePeriod = std::function<std::optional<int>()>;

    TfrmSetupRealTime(const SystemFormats& formats, const QString& rateText, const QString& periodText,
        FramePeriod framePeriodMs, ErrorBox showError, QWidget* parent = nullptr);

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
    // After the user's change: a rate text that is no number is reported.
    void updatePeriod();
    // The period and the note for a valid rate text; nothing otherwise.
    void showRate(float rate);
    void showNote(std::optional<float> rate);
    void framePeriodTick();

    SystemFormats m_formats;
    FramePeriod m_framePeriod;
    std::optional<int> m_framePeriodMs;
    ErrorBox m_showError;
    QLineEdit* m_edtRealTimeNo;
    QComboBox* m_txtRate;
    QLineEdit* m_edtPeriod;
    QLabel* m_lblRealRate;
    QPushButton* m_btnOpenSingleSet;
    QPushButton* m_button1;
};
