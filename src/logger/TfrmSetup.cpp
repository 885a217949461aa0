#include "TfrmSetup.h"

#include "TfrmInfo.h"

#include "core/TextTable.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Column 0 labels the row, which leaves columns 1 to 11 for the cells of an answer.
constexpr int kGridColumns = 12;
constexpr int kGridRowHeight = 16;

QLineEdit* intervalField(const char* name, const QString& text, const QString& accessibleName)
{
    auto* edit = new QLineEdit;
    edit->setObjectName(QLatin1String(name));
    // The mask admits at most two digits. Blanks are left out of text(), so an action may receive
    // fewer than two characters.
    edit->setInputMask(QStringLiteral("99"));
    edit->setText(text);
    edit->setFixedWidth(32);
    edit->setAccessibleName(accessibleName);
    return edit;
}

} // namespace

TfrmSetup::TfrmSetup(QMdiArea* area, SetupLink link, MessageView& messages)
    : m_area(area), m_setup(std::move(link), *this, messages)
{
    setObjectName(QStringLiteral("TfrmSetup"));
    setWindowTitle(GetText(u"TfrmSetup.Caption"));

    for (int n = 1; n <= 5; ++n) {
        const QString name = QStringLiteral("Button%1").arg(n);
        auto* b = new QPushButton(GetText(QStringLiteral("TfrmSetup.") + name));
        b->setObjectName(name);
        b->setAccessibleName(b->text().trimmed());
        m_buttons[n] = b;
    }
    m_minutes = intervalField("edtMinutes", QStringLiteral("00"), QStringLiteral("Interval minutes"));
    m_seconds = intervalField("edtSeconds", QStringLiteral("02"), QStringLiteral("Interval seconds"));
    connect(m_buttons[1], &QPushButton::clicked, this, [this] { m_setup.Button1Click(); });
    connect(m_buttons[2], &QPushButton::clicked, this,
        [this] { m_setup.Button2Click(m_minutes->text(), m_seconds->text()); });
    connect(m_buttons[3], &QPushButton::clicked, this, [this] { m_setup.Button3Click(); });
    connect(m_buttons[4], &QPushButton::clicked, this, [this] { m_setup.Button4Click(); });
    connect(m_buttons[5], &QPushButton::clicked, this,
        [this] { m_setup.Button5Click(m_minutes->text(), m_seconds->text()); });

    auto* interval = new QHBoxLayout;
    interval->addWidget(m_minutes);
    interval->addWidget(new QLabel(QStringLiteral(":")));
    interval->addWidget(m_seconds);
    interval->addWidget(new QLabel(GetText(u"TfrmSetup.lblInterval")));
    interval->addStretch();

    const std::pair<SetupField, const char*> fields[] = {
        {SetupField::FirmwareVersion, "FirmWareVersion"},
        {SetupField::MeterTime, "MeterTime"},
        {SetupField::RecordingInterval, "RecordingInterval"},
        {SetupField::DataSets, "DataSets"},
        {SetupField::MemoryAvailable, "MemoryAvailable"},
        {SetupField::MemoryTest, "MemoryTest"},
    };
    auto* info = new QGridLayout;
    int row = 0;
    for (const auto& [field, name] : fields) {
        auto* label = new QLabel(GetText(QStringLiteral("TfrmSetup.lbl") + QLatin1String(name)));
        auto* edit = new QLineEdit;
        edit->setObjectName(QStringLiteral("edt") + QLatin1String(name));
        edit->setReadOnly(true);
        edit->setMinimumWidth(150);
        edit->setAccessibleName(label->text());
        label->setBuddy(edit);
        m_fields[field] = edit;
        info->addWidget(label, row, 0);
        info->addWidget(edit, row, 1);
        ++row;
    }

    m_grid = new QTableWidget(2, kGridColumns);
    m_grid->setObjectName(QStringLiteral("StringGrid1"));
    m_grid->setAccessibleName(QStringLiteral("Memory test answers"));
    m_grid->horizontalHeader()->hide();
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setDefaultSectionSize(kGridRowHeight);
    m_grid->horizontalHeader()->setDefaultSectionSize(40);
    m_grid->setColumnWidth(10, 96); // the wait, as a time
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);

    auto* actions = new QVBoxLayout;
    actions->addWidget(m_buttons[1]);
    actions->addWidget(m_buttons[2]);
    actions->addLayout(interval);
    actions->addWidget(m_buttons[3]);
    actions->addWidget(m_buttons[4]);
    actions->addWidget(m_buttons[5]);
    actions->addStretch();
    auto* top = new QHBoxLayout;
    top->addLayout(actions);
    top->addSpacing(16);
    top->addLayout(info, 1);
    auto* column = new QVBoxLayout(this);
    column->addLayout(top);
    column->addWidget(m_grid, 1);

    QWidget* outer = this;
    if (area)
        outer = area->addSubWindow(this);
    else
        setAttribute(Qt::WA_DeleteOnClose);
    outer->resize(800, 480);
    outer->show();
}

QWidget* TfrmSetup::outerWindow()
{
    return qobject_cast<QMdiSubWindow*>(parentWidget()) ? parentWidget() : this;
}

void TfrmSetup::setBusyCursor(bool on)
{
    // Override cursors form a stack, so each call with true needs one with false, or the wait
    // cursor stays.
    if (on)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void TfrmSetup::setField(SetupField field, const QString& text)
{
    m_fields.at(field)->setText(text);
    // The actions wait without processing events; the field is painted at once.
    m_fields.at(field)->repaint();
}

void TfrmSetup::startMemoryTestGrid()
{
    // Row 0 stands for the grid's fixed row.
    m_grid->clearContents();
    // clearContents keeps the row count; this call removes the rows of an earlier test.
    m_grid->setRowCount(2);
    m_grid->setItem(1, 0, new QTableWidgetItem(QStringLiteral("00")));
    m_grid->repaint();
}

void TfrmSetup::addMemoryTestRow(const QStringList& cells)
{
    // The last row is always the empty one waiting for an answer. From two rows, the first answer
    // fills row 1 and the count becomes 3, so the next goes to row 2. Cells after the eleventh are
    // dropped.
    const int last = m_grid->rowCount() - 1;
    for (int c = 0; c < cells.size() && c + 1 < kGridColumns; ++c)
        m_grid->setItem(last, c + 1, new QTableWidgetItem(cells[c]));
    m_grid->setRowCount(last + 2);
    m_grid->scrollToItem(m_grid->item(last, 1));
    m_grid->repaint();
}

void TfrmSetup::showStep(const QString& text)
{
    // One window serves all steps of an action: it is made at the first step, or again if it has
    // been destroyed, and otherwise just gets a new text.
    if (!m_info)
        m_info = new TfrmInfo(m_area);
    m_info->lblInfo()->setText(text);
    m_info->lblInfo()->setAccessibleName(text);
    m_info->repaint();
}

void TfrmSetup::closeSteps()
{
    if (m_info)
        m_info->dismiss();
    // dismiss only schedules the deletion, so the pointer would still lead to the hidden window;
    // cleared, it makes the next showStep open a new one.
    m_info = nullptr;
}
