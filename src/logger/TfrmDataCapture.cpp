/*
 * Shows captured readings in a grid of fixed size, with row numbers in column 0 and the cells of a
 * CaptureRow beside them. The constructor numbers the rows and opens the window at once, as a
 * child of the area or on its own. showRows overwrites the data cells but leaves the numbers
 * alone, and rows reads the grid back as text.
 */
#include "TfrmDataCapture.h"

#include "core/TextTable.h"

#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

constexpr int kColumnWidths[TfrmDataCapture::kColumns] = {64, 81, 94, 90, 64, 64};

void setCell(QTableWidget* grid, int row, int column, const QString& text)
{
    // An existing item is reused, so refilling the table creates no new items.
    if (QTableWidgetItem* item = grid->item(row, column))
        item->setText(text);
    else
        grid->setItem(row, column, new QTableWidgetItem(text));
}

} // namespace

TfrmDataCapture::TfrmDataCapture(QMdiArea* area, const QString& caption)
    : m_grid(new QTableWidget(kCaptureRows, kColumns))
{
    setObjectName(QStringLiteral("TfrmDataCapture"));
    setWindowTitle(caption.isEmpty() ? GetText(u"TfrmDataCapture.Caption") : caption);
    m_grid->setObjectName(QStringLiteral("StringGrid1"));
    m_grid->setAccessibleName(windowTitle());
    // The headers are the same in every language.
    m_grid->setHorizontalHeaderLabels({QStringLiteral("No"), QStringLiteral("Value"), QStringLiteral("Date"),
        QStringLiteral("Time"), QStringLiteral("Wei."), QStringLiteral("F/S")});
    for (int c = 0; c < kColumns; ++c)
        m_grid->setColumnWidth(c, kColumnWidths[c]);
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    m_grid->verticalHeader()->hide();
    m_grid->setSelectionMode(QAbstractItemView::ContiguousSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int r = 0; r < kCaptureRows; ++r)
        setCell(m_grid, r, 0, captureRowNumber(r + 1));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_grid);

    // The columns add up to 457, so the window opens 497 wide.
    int width = 0;
    for (int w : kColumnWidths)
        width += w;
    // The area wraps this widget in a subwindow that deletes itself on close; a window of its own
    // needs the attribute for that. Either way the object must be created with new.
    QWidget* outer = this;
    if (area)
        outer = area->addSubWindow(this);
    else
        setAttribute(Qt::WA_DeleteOnClose);
    outer->resize(width + 40, 420);
    outer->show();
}

QWidget* TfrmDataCapture::outerWindow()
{
    return qobject_cast<QMdiSubWindow*>(parentWidget()) ? parentWidget() : this;
}

QList<QStringList> TfrmDataCapture::rows() const
{
    QList<QStringList> rows;
    for (int r = 0; r < m_grid->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < m_grid->columnCount(); ++c) {
            const QTableWidgetItem* item = m_grid->item(r, c);
            // A cell never filled has no item and reads as an empty string, so each row keeps its
            // six cells.
            cells << (item ? item->text() : QString());
        }
        rows << cells;
    }
    return rows;
}

void TfrmDataCapture::showRows(const std::vector<CaptureRow>& rows)
{
    // Column c takes element c - 1, since column 0 holds the number. With three values, grid rows
    // 0 to 2 are filled and the rest blanked; values beyond the last grid row are dropped.
    for (int r = 0; r < m_grid->rowCount(); ++r)
        for (int c = 1; c < kColumns; ++c)
            setCell(m_grid, r, c, r < int(rows.size()) ? rows[std::size_t(r)][std::size_t(c - 1)] : QString());
}
