#pragma once

#include "core/SystemFormats.h"
#include "graphmodel/AcousticFigures.h"

#include <QWidget>

#include <array>
#include <optional>

class QCheckBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;

enum class AcousticScope { Series, Between };

// The graph window's acoustics panel: the figures of the series and between the cursors,
// the limit level and the alarm while the latest reading lies above it. It shows what it is
// given and reports what the user sets.
class AcousticsPanel : public QWidget {
    Q_OBJECT
public:
    explicit AcousticsPanel(const SystemFormats& formats, QWidget* parent = nullptr);

    void showFigures(const std::optional<AcousticFigures>& series, const std::optional<AcousticFigures>& between);
    // The captions of the levels name the weighting their readings share.
    void setWeighting(const Weighting& weighting);
    // Empties the figures between the cursors (an online run starts).
    void clearBetween();
    // By the program: changes the controls and reports nothing.
    void setLimit(std::optional<float> level);
    std::optional<float> limit() const;
    void setAlarm(bool on);
    bool alarmShown() const;

    QLineEdit* field(AcousticFigure figure, AcousticScope scope) const;
    QCheckBox* chkLimit() const { return m_chkLimit; }
    QDoubleSpinBox* edtLimit() const { return m_edtLimit; }
    QLabel* lblLimitAlarm() const { return m_lblLimitAlarm; }
    QPushButton* btnCopyAcoustics() const { return m_btnCopy; }

signals:
    // The user switched the limit on or off or changed its level.
    void limitChanged(std::optional<float> level);
    void copyRequested();

private:
    SystemFormats m_formats;
    QCheckBox* m_chkLimit = nullptr;
    QDoubleSpinBox* m_edtLimit = nullptr;
    QLabel* m_lblLimitAlarm = nullptr;
    QPushButton* m_btnCopy = nullptr;
    std::array<std::array<QLineEdit*, std::size(kAcousticFigureOrder)>, 2> m_fields{};
    std::array<QLabel*, std::size(kAcousticFigureOrder)> m_captions{};
    std::array<QString, 2> m_scopes;
};
