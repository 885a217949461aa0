/*
 * Shows the given entries in a read-only grid and lets the user pick a block of neighbouring rows
 * to delete. The dialog deletes nothing itself: its delete button only accepts, and the caller
 * then asks selectedRows() for the block and removes the entries.
 */
#include "TfrmDelAnno.h"

#include "core/TextTable.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>

TfrmDelAnno::TfrmDelAnno(const std::vector<DeleteListRow>& rows, const SystemFormats& formats, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint),
      m_grid(new QTableWidget(this)), m_delete(new QPushButton(GetText(u"TfrmDelAnno.btnDelete"), this))
{
    setObjectName(QStringLiteral("TfrmDelAnno"));
    setWindowTitle(GetText(u"TfrmDelAnno.Caption"));
    m_grid->setObjectName(QStringLiteral("StringGrid1"));
    m_delete->setObjectName(QStringLiteral("btnDelete"));

    m_grid->setColumnCount(3);
    m_grid->setHorizontalHeaderLabels({QStringLiteral("Nr"), QStringLiteral("Zeit"), QStringLiteral("Kommentar")});
    m_grid->setColumnWidth(0, 50);
    m_grid->setColumnWidth(1, 120);
    m_grid->setColumnWidth(2, 200);
    m_grid->verticalHeader()->hide();
    // Whole rows in one unbroken block make the selection a single range, which selectedRows()
    // relies on when it reads just the first one.
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::ContiguousSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // With nothing listed the grid still shows its one empty row.
    m_grid->setRowCount(std::max<int>(1, int(rows.size())));
    // Grid row r holds rows[r] and shows the number r + 1. Sorting is not switched on, so this
    // link between row and entry stays valid while the dialog is open.
    for (int r = 0; r < int(rows.size()); ++r) {
        const DeleteListRow& row = rows[std::size_t(r)];
        m_grid->setItem(r, 0, new QTableWidgetItem(QString::number(r + 1)));
        m_grid->setItem(r, 1, new QTableWidgetItem(formatDateTime(row.x, formats)));
        m_grid->setItem(r, 2, new QTableWidgetItem(row.comment));
    }
    // The placeholder row stands for no entry, so an empty list leaves nothing to accept.
    m_delete->setEnabled(!rows.empty());
    if (!rows.empty())
        m_grid->selectRow(0);

    auto* cancel = new QPushButton(GetText(u"TfrmDelAnno.btnCancel"), this);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    connect(m_delete, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_delete);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_grid);
    layout->addLayout(buttons);
    setFixedSize(420, 300);
}

// Turns Qt's rows, counted from 0, into the numbers shown in the first column. Marking the second
// to fourth entries gives topRow 1 and bottomRow 3, returned as 2 and 4, both ends included.
std::optional<std::pair<int, int>> TfrmDelAnno::selectedRows() const
{
    const QList<QTableWidgetSelectionRange> ranges = m_grid->selectedRanges();
    if (ranges.isEmpty())
        return std::nullopt;
    return std::pair{ranges.first().topRow() + 1, ranges.first().bottomRow() + 1};
}

void TfrmDelAnno::showEvent(QShowEvent* event)
{
    // Centres the dialog in the available screen area by taking off half its own size.
    if (const QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    QDialog::showEvent(event);
}
