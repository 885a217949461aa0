/*
 * Shows a table store as a read-only grid, as a child of an MDI area or as a window of its own.
 * The grid reads cells through a model that points at the window's store, so the rows are held
 * once. setTable replaces them inside a model reset, after which the grid reads again. Activation
 * is reported by the area's signal in the first case and by the window's own event in the second.
 */
#include "TfrmList.h"

#include <QAbstractTableModel>
#include <QEvent>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPalette>
#include <QTableView>
#include <QVBoxLayout>

// The data rows of a store; row 0 of the store is the header.
class TableStoreModel final : public QAbstractTableModel {
public:
    // Keeps the store's address, so the store must stay in place for as long as the model is read.
    TableStoreModel(const TableStore& table, QObject* parent) : QAbstractTableModel(parent), m_table(&table) {}

    // The store changes only inside change, and the grid is redrawn once after it.
    template <typename Change>
    void reset(Change change)
    {
        beginResetModel();
        change();
        endResetModel();
    }

    int rowCount(const QModelIndex& parent = {}) const override
    {
        // The heading row is left out: a store of 5 rows shows 4, and data() adds 1 to the row to
        // skip it.
        return parent.isValid() ? 0 : m_table->rowCount() - 1;
    }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : m_table->columnCount();
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
            return m_table->cell(index.row() + 1, index.column());
        // Column 0 is fixed, like the heading row.
        if (role == Qt::BackgroundRole && index.column() == 0)
            return QPalette().button();
        return {};
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
            return m_table->cell(0, section);
        return {};
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
    }

private:
    const TableStore* m_table;
};

TfrmList::TfrmList(QMdiArea* area, QWidget* parent)
    : QWidget(parent), m_table(TableStore::listTable()), m_model(new TableStoreModel(m_table, this)),
      m_grid(new QTableView(this))
{
    setObjectName(QStringLiteral("TfrmList"));
    m_grid->setObjectName(QStringLiteral("Grid1"));
    m_grid->setModel(m_model);
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The smallest allowed height otherwise depends on font and style and could exceed the 18
    // pixels set next.
    m_grid->verticalHeader()->setMinimumSectionSize(1);
    m_grid->verticalHeader()->setDefaultSectionSize(18);
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    m_grid->setShowGrid(true);
    m_grid->setSelectionMode(QAbstractItemView::ContiguousSelection);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_grid);
    resize(sizeHint());

    if (area) {
        // The sub window becomes this widget's parent, so deleting it on close deletes this widget
        // too.
        m_subWindow = area->addSubWindow(this);
        m_subWindow->setAttribute(Qt::WA_DeleteOnClose);
        connect(area, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* window) {
            if (window && window == m_subWindow)
                emit activated();
        });
    } else {
        setAttribute(Qt::WA_DeleteOnClose);
    }
    connect(this, &QWidget::windowTitleChanged, m_grid, &QWidget::setAccessibleName);
}

TfrmList::~TfrmList() = default;

// The designed inside; the area sizes and places a new child by its hint.
QSize TfrmList::sizeHint() const
{
    return {387, 415};
}

void TfrmList::setTable(TableStore table)
{
    // The new store is moved into the same member, so the model's pointer stays valid; the reset
    // covers changed columns as well as rows.
    m_model->reset([&] { m_table = std::move(table); });
}

QWidget* TfrmList::outerWindow()
{
    return m_subWindow ? static_cast<QWidget*>(m_subWindow) : this;
}

bool TfrmList::event(QEvent* event)
{
    // Inside an area the subWindowActivated connection does this, and the check keeps one
    // activation from being reported twice.
    if (event->type() == QEvent::WindowActivate && !m_subWindow)
        emit activated();
    return QWidget::event(event);
}
