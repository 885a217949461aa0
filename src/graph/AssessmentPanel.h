#pragma once

#include "assess/Assessment.h"

#include "core/SystemFormats.h"

#include <QWidget>

class HourlyChart;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QTableWidget;

// The graph window's assessment page: the settings, a day's figures with their coverage
// and limits, its hourly levels as bars and as a table, and its events. It shows what it is given and
// reports when the user changes a setting.
class AssessmentPanel : public QWidget {
    Q_OBJECT
public:
    explicit AssessmentPanel(const SystemFormats& formats, QWidget* parent = nullptr);

    AssessmentSettings settings() const;
    // The controls show these, as the user left them last time; reports no change.
    void setSettings(const AssessmentSettings& settings);
    // Keeps a copy; the day on show stays chosen when the new assessment still holds it.
    void showAssessment(const Assessment& assessment);

    // The rows of the figures table, in order.
    enum Row { Ld, Le, Ln, Lden, RatingDay, RatingNight, LoudestHour, Events, RowCount };

    QComboBox* cmbPeriods() const { return m_cmbPeriods; }
    QCheckBox* chkSurcharge() const { return m_chkSurcharge; }
    QLineEdit* edtHolidays() const { return m_edtHolidays; }
    QDoubleSpinBox* edtDayLimit() const { return m_edtDayLimit; }
    QDoubleSpinBox* edtNightLimit() const { return m_edtNightLimit; }
    QDoubleSpinBox* edtThreshold() const { return m_edtThreshold; }
    QComboBox* cmbDay() const { return m_cmbDay; }
    QTableWidget* figuresTable() const { return m_figures; }
    QTableWidget* hoursTable() const { return m_hours; }
    QTableWidget* eventsTable() const { return m_events; }
    HourlyChart* hourlyChart() const { return m_chart; }

signals:
    void settingsChanged();

private:
    void showDay(int index);
    void reportSettings();

    SystemFormats m_formats;
    Assessment m_assessment;
    AssessmentSettings m_reported; // what settingsChanged last reported
    QComboBox* m_cmbPeriods = nullptr;
    QCheckBox* m_chkSurcharge = nullptr;
    QLineEdit* m_edtHolidays = nullptr;
    QDoubleSpinBox* m_edtDayLimit = nullptr;
    QDoubleSpinBox* m_edtNightLimit = nullptr;
    QDoubleSpinBox* m_edtThreshold = nullptr;
    QComboBox* m_cmbDay = nullptr;
    QTableWidget* m_figures = nullptr;
    HourlyChart* m_chart = nullptr;
    QTableWidget* m_hours = nullptr;
    QTableWidget* m_events = nullptr;
    QLabel* m_lblNote = nullptr;
};
