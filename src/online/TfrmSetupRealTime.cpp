#include "TfrmSetupRealTime.h"

#include "RunSetup.h"

#include "graphmodel/GraphStatistics.h"

#include "core/TextTable.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QTimer>

namespace {

// The object name is the part of the key after its first dot: "TfrmSetupRealTime.lblRate" names
// the label "lblRate".
QLabel* label(const char16_t* key, QWidget* parent)
{
    auto* l = new QLabel(GetText(key), parent);
    l->setObjectName(QString::fromUtf16(key).section(u'.', 1));
    return l;
}

} // namespace

TfrmSetupRealTime::TfrmSetupRealTime(const SystemFormats& formats, const QString& rateText,
    const QString& periodText, FramePeriod framePeriodMs, ErrorBox showError, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
              | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint),
      m_formats(formats), m_framePeriod(std::move(framePeriodMs)), m_framePeriodMs(m_framePeriod()),
      m_showError(std::move(showError)),
      m_edtRealTimeNo(new QLineEdit(this)), m_txtRate(new QComboBox(this)), m_edtPeriod(new QLineEdit(this)),
      m_lblRealRate(new QLabel(this)),
      m_btnOpenSingleSet(new QPushButton(GetText(u"TfrmSetupRealTime.btnOpenSingleSet"), this)),
      m_button1(new QPushButton(GetText(u"TfrmSetupRealTime.Button1"), this))
{
    setObjectName(QStringLiteral("TfrmSetupRealTime"));
    setWindowTitle(GetText(u"TfrmSetupRealTime.Caption"));
    setModal(true);

    QLabel* lblRealTimeNo = label(u"TfrmSetupRealTime.lblRealTimeNo", this);
    QLabel* lblRate = label(u"TfrmSetupRealTime.lblRate", this);
    QLabel* lblPeriod = label(u"TfrmSetupRealTime.lblPeriod", this);

    m_edtRealTimeNo->setObjectName(QStringLiteral("edtRealTimeNo"));
    m_edtRealTimeNo->setAccessibleName(lblRealTimeNo->text());
    // Digits, and the blanks a masked field leaves where no digit was typed.
    m_edtRealTimeNo->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9 ]{0,%1}").arg(kMaxCountDigits)), m_edtRealTimeNo));
    m_edtRealTimeNo->setMaxLength(kMaxCountDigits);
    m_edtRealTimeNo->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_edtRealTimeNo->setText(QStringLiteral(" %1").arg(kDefaultCount));
    m_edtRealTimeNo->setFixedWidth(80);

    m_txtRate->setObjectName(QStringLiteral("txtRate"));
    m_txtRate->setAccessibleName(lblRate->text());
    m_txtRate->setEditable(true);
    m_txtRate->setInsertPolicy(QComboBox::NoInsert);
    // In the locale's decimal format, so an entry converts back under it.
    for (double rate : kRateEntries)
        m_txtRate->addItem(formatLevel(rate, formats));
    m_txtRate->setCurrentIndex(-1);
    m_txtRate->setEditText(rateText);
    m_txtRate->setFixedWidth(80);

    m_edtPeriod->setObjectName(QStringLiteral("edtPeriod"));
    m_edtPeriod->setAccessibleName(lblPeriod->text());
    m_edtPeriod->setReadOnly(true);
    m_edtPeriod->setText(periodText);
    m_edtPeriod->setFixedWidth(80);

    m_lblRealRate->setObjectName(QStringLiteral("lblRealRate"));
    m_lblRealRate->setWordWrap(true);
    m_lblRealRate->setMaximumWidth(360);
    showNote(parseRate(rateText, formats));

    m_btnOpenSingleSet->setObjectName(QStringLiteral("btnOpenSingleSet"));
    m_btnOpenSingleSet->setDefault(true);
    m_button1->setObjectName(QStringLiteral("Button1"));
    connect(m_btnOpenSingleSet, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_button1, &QPushButton::clicked, this, &QDialog::reject);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(12, 12, 12, 12);
    grid->setHorizontalSpacing(8);
    grid->addWidget(lblRealTimeNo, 0, 0);
    grid->addWidget(m_edtRealTimeNo, 0, 1);
    grid->addWidget(label(u"TfrmSetupRealTime.lblRealTimeNoNote", this), 1, 0);
    grid->addWidget(lblRate, 2, 0);
    grid->addWidget(m_txtRate, 2, 1);
    grid->addWidget(label(u"TfrmSetupRealTime.lblRateUnit", this), 2, 2);
    grid->addWidget(lblPeriod, 3, 0);
    grid->addWidget(m_edtPeriod, 3, 1);
    grid->addWidget(label(u"TfrmSetupRealTime.lblPeriodUnit", this), 3, 2);
    grid->addWidget(m_lblRealRate, 4, 0, 1, 3);
    grid->setRowMinimumHeight(5, 8);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_btnOpenSingleSet);
    buttons->addWidget(m_button1);
    grid->addLayout(buttons, 6, 0, 1, 3);
    grid->setSizeConstraint(QLayout::SetFixedSize);

    // Connected last: the texts given at creation are no change.
    connect(m_edtRealTimeNo, &QLineEdit::textChanged, this, &TfrmSetupRealTime::updatePeriod);
    connect(m_txtRate, &QComboBox::editTextChanged, this, &TfrmSetupRealTime::updatePeriod);
    // The frames go on while the dialog is open; the first few tell their pace.
    auto* pace = new QTimer(this);
    connect(pace, &QTimer::timeout, this, &TfrmSetupRealTime::framePeriodTick);
    pace->start(250);
}

RunSetupEntry TfrmSetupRealTime::entry() const
{
    return {m_txtRate->currentText(), m_edtRealTimeNo->text()};
}

void TfrmSetupRealTime::updatePeriod()
{
    const QString rateText = m_txtRate->currentText();
    const std::optional<double> rate = parseDecimal(rateText, m_formats);
    if (!rate) {
        m_showError(this, notANumberText(rateText));
        return;
    }
    // A number outside the rates may be the start of one, as "0" is of "0,5": the period
    // waits for it, and Start refuses it.
    if (!isValidRate(*rate))
        return;
    showRate(float(*rate));
}

void TfrmSetupRealTime::showRate(float rate)
{
    const int count = parseCount(m_edtRealTimeNo->text()).value_or(0);
    m_edtPeriod->setText(periodText(recordingSeconds(count, realSpacing(rate, m_framePeriodMs))));
    showNote(rate);
}

void TfrmSetupRealTime::showNote(std::optional<float> rate)
{
    const std::optional<QString> warning = rate ? realRateWarning(*rate, m_framePeriodMs, m_formats) : std::nullopt;
    m_lblRealRate->setText(warning.value_or(QString()));
    m_lblRealRate->setVisible(warning.has_value());
}

void TfrmSetupRealTime::framePeriodTick()
{
    const std::optional<int> period = m_framePeriod();
    if (period == m_framePeriodMs)
        return;
    m_framePeriodMs = period;
    if (const std::optional<float> rate = parseRate(m_txtRate->currentText(), m_formats))
        showRate(*rate);
}

void TfrmSetupRealTime::showEvent(QShowEvent* event)
{
    // Done on showing, when the dialog's size is known. The available area leaves out task bars
    // and the like; subtracting the dialog's own centre turns the screen's centre into a top left
    // corner. Without a screen the position stays as it is.
    if (const QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    QDialog::showEvent(event);
}
