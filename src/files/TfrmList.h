#pragma once

#include "TableText.h"

#include <QWidget>

class QMdiArea;
class QMdiSubWindow;
class QTableView;
class TableStoreModel;

// The table window: one grid of a text file's rows, numbered in column 0 under the
// headings "Nr", "Datum", "Zeit", "Wert". Cells cannot be edited. Destroys itself when
// closed.
class TfrmList final : public QWidget {
    Q_OBJECT
public:
    // Placed in the area when there is one.
    explicit TfrmList(QMdiArea* area, QWidget* parent = nullptr);
    ~TfrmList() override;

    const TableStore& table() const { return m_table; }
    // The rows read, shown with one redraw.
    void setTable(TableStore table);
    QTableView* grid1() const { return m_grid; }
    QWidget* outerWindow();
    QSize sizeHint() const override;

signals:
    // The window became the active child window.
    void activated();

protected:
    bool event(QEvent* event) override;

private:
    TableStore m_table;
    TableStoreModel* m_model;
    QTableView* m_grid;
    QMdiSubWindow* m_subWindow = nullptr;
};
