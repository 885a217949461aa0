#include "TfrmScope.h"

#include "core/TextTable.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

template <typename W>
W* named(W* widget, const char* name, const QString& accessibleName)
{
    widget->setObjectName(QLatin1String(name));
    widget->setAccessibleName(accessibleName);
    return widget;
}

} // namespace

TfrmScope::TfrmScope(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TfrmScope"));
    auto* column = new QVBoxLayout(this);

    m_group = named(new QGroupBox, "GroupBox1", GetText(u"IDS_40"));
    auto* range = new QGridLayout(m_group);
    m_all = named(new QRadioButton(GetText(u"TfrmScope.radAll")), "radAll", GetText(u"TfrmScope.radAll"));
    m_selection = named(new QRadioButton(GetText(u"TfrmScope.radNo")), "radNo", GetText(u"TfrmScope.radNo"));
    auto* from = named(new QLabel(GetText(u"TfrmScope.lblFrom")), "lblFrom", GetText(u"TfrmScope.lblFrom"));
    auto* to = named(new QLabel(GetText(u"TfrmScope.lblTo")), "lblTo", GetText(u"TfrmScope.lblTo"));
    m_from = named(new QLineEdit, "edtSelFrom", GetText(u"TfrmScope.lblFrom"));
    m_to = named(new QLineEdit, "edtSelTo", GetText(u"TfrmScope.lblTo"));
    from->setBuddy(m_from);
    to->setBuddy(m_to);
    range->addWidget(m_all, 0, 0, 1, 4);
    range->addWidget(m_selection, 1, 0, 1, 4);
    range->addWidget(from, 2, 0);
    range->addWidget(m_from, 2, 1);
    range->addWidget(to, 2, 2);
    range->addWidget(m_to, 2, 3);
    column->addWidget(m_group);

    m_progress = named(new QProgressBar, "Progress1", QString());
    m_progress->setMinimum(0);
    m_progress->setTextVisible(false);
    column->addWidget(m_progress);
    m_text = named(new QLabel, "SText1", QString());
    column->addWidget(m_text);

    m_counts = new QWidget;
    auto* counts = new QGridLayout(m_counts);
    counts->setContentsMargins(0, 0, 0, 0);
    m_received = named(new QLabel, "lblReceivedCount", GetText(u"TfrmScope.lblReceived"));
    m_total = named(new QLabel, "lblTotalCount", GetText(u"TfrmScope.lblTotal"));
    for (QLabel* count : {m_received, m_total})
        count->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    counts->addWidget(m_received, 0, 0);
    counts->addWidget(named(new QLabel(GetText(u"TfrmScope.lblReceived")), "lblReceived", GetText(u"TfrmScope.lblReceived")), 0, 1);
    counts->addWidget(m_total, 1, 0);
    counts->addWidget(named(new QLabel(GetText(u"TfrmScope.lblTotal")), "lblTotal", GetText(u"TfrmScope.lblTotal")), 1, 1);
    column->addWidget(m_counts);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_ok = named(new QPushButton(GetText(u"Dialog.OK")), "BitBtn1", GetText(u"Dialog.OK"));
    m_ok->setDefault(true);
    m_cancel = named(new QPushButton(GetText(u"TfrmScope.BitBtn2")), "BitBtn2", GetText(u"TfrmScope.BitBtn2"));
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    buttons->addStretch();
    column->addLayout(buttons);

    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        m_cancelled = true;
        // Modal, the dialog ends; modeless, the running operation sees the result.
        if (isModal())
            reject();
        else
            setResult(QDialog::Rejected);
    });
}

int TfrmScope::execRange(int items)
{
    setWindowTitle(GetText(u"IDS_40"));
    m_progress->hide();
    m_text->hide();
    m_counts->hide();
    m_all->setChecked(true);
    m_from->setText(QStringLiteral("1"));
    m_to->setText(QString::number(items));
    return exec();
}

bool TfrmScope::allChosen() const
{
    return m_all->isChecked();
}

QString TfrmScope::fromText() const
{
    return m_from->text();
}

QString TfrmScope::toText() const
{
    return m_to->text();
}

void TfrmScope::showAsProgress(const QString& caption)
{
    setWindowTitle(caption);
    setModal(false);
    setWindowFlag(Qt::WindowStaysOnTopHint);
    m_group->hide();
    m_ok->hide();
    m_progress->setAccessibleName(caption);
    m_progress->setValue(0);
}

void TfrmScope::showProgress(const QString& caption, const QString& text, int maximum)
{
    showAsProgress(caption);
    m_cancelled = false;
    setResult(0);
    m_counts->hide();
    m_progress->setVisible(maximum >= 0);
    m_progress->setMaximum(std::max(maximum, 0));
    m_text->setText(text);
    m_text->setAccessibleName(text);
    show();
}

void TfrmScope::setText(const QString& text)
{
    m_text->setText(text);
}

void TfrmScope::step()
{
    m_progress->setValue(m_progress->value() + 1);
}

void TfrmScope::showByteCounts(qsizetype total)
{
    m_text->hide();
    m_counts->show();
    m_progress->show();
    m_progress->setMaximum(int(total));
    m_total->setText(QString::number(total));
    setReceived(0);
    repaintNow();
}

void TfrmScope::setReceived(qsizetype received)
{
    m_received->setText(QString::number(received));
    m_progress->setValue(int(received));
}

void TfrmScope::repaintNow()
{
    // A newly shown window must be mapped by the window system before it can paint.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    repaint();
}
