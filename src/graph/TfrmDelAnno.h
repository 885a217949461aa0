#pragma once

#include "core/SystemFormats.h"
#include "graphmodel/Annotations.h"

#include <QDialog>

#include <optional>
#include <utility>
#include <vector>

class QPushButton;
class QTableWidget;

// The list of a chart's notes and markers with their times; " Löschen " closes it with OK
// and the rows chosen. Row r of the grid (from 1) shows rows[r - 1].
class TfrmDelAnno : public QDialog {
    Q_OBJECT
public:
    TfrmDelAnno(const std::vector<DeleteListRow>& rows, const SystemFormats& formats, QWidget* parent = nullptr);

    QTableWidget* stringGrid1() const { return m_grid; }
    QPushButton* deleteButton() const { return m_delete; }
    // The top and bottom grid row (from 1) of the selected range; empty without a selection.
    std::optional<std::pair<int, int>> selectedRows() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QTableWidget* m_grid;
    QPushButton* m_delete;
};
