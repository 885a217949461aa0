#pragma once

#include "LoggerSetup.h"

#include <QPointer>
#include <QWidget>

#include <map>

class QLineEdit;
class QMdiArea;
class QPushButton;
class QTableWidget;
class TfrmInfo;

// The logger setup window "Data Logger Setup": the buttons of its actions, the interval
// entry, the information fields and the memory test's diagnostic grid. A child window of
// the area, destroyed when it is closed; its texts are English only.
class TfrmSetup final : public QWidget, private SetupView {
    Q_OBJECT
public:
    TfrmSetup(QMdiArea* area, SetupLink link, MessageView& messages);

    QWidget* outerWindow();
    QPushButton* button(int n) const { return m_buttons.at(n); }
    QLineEdit* field(SetupField f) const { return m_fields.at(f); }
    QLineEdit* edtMinutes() const { return m_minutes; }
    QLineEdit* edtSeconds() const { return m_seconds; }
    QTableWidget* diagnosticGrid() const { return m_grid; }

private:
    // SetupView
    void setBusyCursor(bool on) override;
    void setField(SetupField field, const QString& text) override;
    void startMemoryTestGrid() override;
    void addMemoryTestRow(const QStringList& cells) override;
    void showStep(const QString& text) override;
    void closeSteps() override;

    QMdiArea* m_area;
    LoggerSetup m_setup;
    std::map<int, QPushButton*> m_buttons;
    std::map<SetupField, QLineEdit*> m_fields;
    QLineEdit* m_minutes = nullptr;
    QLineEdit* m_seconds = nullptr;
    QTableWidget* m_grid = nullptr;
    QPointer<TfrmInfo> m_info;
};
