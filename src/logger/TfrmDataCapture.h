#pragma once

#include "SingleValues.h"

#include <QList>
#include <QStringList>
#include <QWidget>

#include <vector>

class QMdiArea;
class QTableWidget;

// The single-values window "Data Capture": a table of 100 numbered rows with the value,
// date, time, weighting and time weighting of each stored value. A child window of the
// area, destroyed when it is closed.
class TfrmDataCapture final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kColumns = 6;

    // caption: the window's own, or the path of the capture file it shows.
    explicit TfrmDataCapture(QMdiArea* area, const QString& caption = QString());

    QWidget* outerWindow();
    QTableWidget* grid() const { return m_grid; }
    // Every data row (row 1 first) with its six cells as the table shows them.
    QList<QStringList> rows() const;
    // The values into rows 1 on; every other data cell emptied.
    void showRows(const std::vector<CaptureRow>& rows);

private:
    QTableWidget* m_grid;
};
