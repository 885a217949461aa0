/*
 * Lets the user enter two calibration numbers and passes them on through LoggerCommands. The
 * fields accept a wider range by typing than by arrow, so a number out of range still reaches
 * WriteCalibration, as text. Writing leaves the dialog open for another try, and the other button
 * ends it with accept.
 */
#include "TfrmCali.h"

#include "LoggerCommands.h"

#include "core/TextTable.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>

namespace {

// Takes any whole number typed, so that the write can refuse one out of range with a
// message instead of the field swallowing the keystroke; the arrows step from 1 to 11.
class CalibrationField final : public QSpinBox {
public:
    CalibrationField()
    {
        // QSpinBox stops at 99 by default, which would block longer entries; the floor of 0 keeps
        // out a minus sign.
        setRange(0, INT_MAX);
        setValue(kLowestCalibration);
    }
    void stepBy(int steps) override
    {
        // A typed 500 stepped down becomes 499 and is clamped to 11.
        setValue(std::clamp(value() + steps, kLowestCalibration, kHighestCalibration));
        selectAll();
    }

protected:
    StepEnabled stepEnabled() const override
    {
        // At 0 just the up arrow works and above 11 just the down arrow, so a step leads back into
        // range.
        StepEnabled enabled = StepNone;
        if (value() > kLowestCalibration)
            enabled |= StepDownEnabled;
        if (value() < kHighestCalibration)
            enabled |= StepUpEnabled;
        return enabled;
    }
};

} // namespace

TfrmCali::TfrmCali(LoggerCommands& commands, QWidget* parent)
    : QDialog(parent), m_commands(commands), m_hi(new CalibrationField), m_lo(new CalibrationField),
      m_write(new QPushButton(GetText(u"TfrmCali.Button1"))), m_close(new QPushButton(GetText(u"TfrmCali.Button2")))
{
    setObjectName(QStringLiteral("TfrmCali"));
    setWindowTitle(GetText(u"TfrmCali.Caption"));
    m_hi->setObjectName(QStringLiteral("edtHi"));
    m_lo->setObjectName(QStringLiteral("edtLo"));
    m_hi->setAccessibleName(GetText(u"TfrmCali.lblHi"));
    m_lo->setAccessibleName(GetText(u"TfrmCali.lblLo"));
    m_write->setObjectName(QStringLiteral("Button1"));
    m_close->setObjectName(QStringLiteral("Button2"));
    m_write->setAccessibleName(m_write->text());
    m_close->setAccessibleName(m_close->text());
    // Buttons in a dialog are auto-default, so without this Enter in a field would click one of
    // them.
    m_write->setAutoDefault(false);
    m_close->setAutoDefault(false);

    auto* fields = new QFormLayout;
    fields->addRow(GetText(u"TfrmCali.lblHi"), m_hi);
    fields->addRow(GetText(u"TfrmCali.lblLo"), m_lo);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_write);
    buttons->addWidget(m_close);
    auto* column = new QVBoxLayout(this);
    column->addLayout(fields);
    column->addLayout(buttons);

    // The texts are read at the click. m_commands is a reference and must outlive the dialog.
    connect(m_write, &QPushButton::clicked, this,
        [this] { m_commands.WriteCalibration(m_hi->cleanText(), m_lo->cleanText()); });
    connect(m_close, &QPushButton::clicked, this, &QDialog::accept);
}
