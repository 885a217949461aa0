#include "AcousticsPanel.h"

#include "core/TextTable.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

// Control names by figure, in the order of kAcousticFigureOrder.
const char* const kFieldNames[] = {"Leq", "Lmax", "Lmin", "L5", "L10", "L50", "L90", "L95", "SEL", "Span", "TimeAboveLimit"};
// Names and figures are matched by position and only the lengths are compared here, so a
// reordering has to be made in both lists.
static_assert(std::size(kFieldNames) == std::size(kAcousticFigureOrder));

constexpr double kDefaultLimit = 85.0;

} // namespace

AcousticsPanel::AcousticsPanel(const SystemFormats& formats, QWidget* parent) : QWidget(parent), m_formats(formats)
{
    setObjectName(QStringLiteral("pnlAcoustics"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(6, 4, 6, 4);
    column->setSpacing(4);

    auto* title = new QLabel(GetText(u"TfrmGraph.lblAcoustics"));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    column->addWidget(title);
    column->addWidget(new QLabel(GetText(u"TfrmGraph.lblAcousticsNote")));

    auto* limitRow = new QHBoxLayout;
    m_chkLimit = new QCheckBox(GetText(u"TfrmGraph.chkLimit"));
    m_chkLimit->setObjectName(QStringLiteral("chkLimit"));
    m_edtLimit = new QDoubleSpinBox;
    m_edtLimit->setObjectName(QStringLiteral("edtLimit"));
    m_edtLimit->setToolTip(GetText(u"TfrmGraph.edtLimit.Hint"));
    m_edtLimit->setAccessibleName(GetText(u"TfrmGraph.edtLimit.Hint"));
    m_edtLimit->setDecimals(1);
    m_edtLimit->setSingleStep(1.0);
    m_edtLimit->setRange(kLimitLevelRange[0], kLimitLevelRange[1]);
    m_edtLimit->setValue(kDefaultLimit);
    m_edtLimit->setSuffix(QStringLiteral(" dB"));
    m_edtLimit->setKeyboardTracking(false);
    // The level as the other fields write it.
    QLocale locale = formats.decimalSeparator == u',' ? QLocale(QLocale::German) : QLocale::c();
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    m_edtLimit->setLocale(locale);
    if (auto* editor = m_edtLimit->findChild<QLineEdit*>())
        editor->setAccessibleName(m_edtLimit->accessibleName());
    limitRow->addWidget(m_chkLimit);
    limitRow->addWidget(m_edtLimit, 1);
    column->addLayout(limitRow);

    m_lblLimitAlarm = new QLabel(GetText(u"TfrmGraph.lblLimitAlarm"));
    m_lblLimitAlarm->setObjectName(QStringLiteral("lblLimitAlarm"));
    m_lblLimitAlarm->setAlignment(Qt::AlignCenter);
    m_lblLimitAlarm->setFont(bold);
    m_lblLimitAlarm->setAutoFillBackground(true);
    QPalette alarm = m_lblLimitAlarm->palette();
    alarm.setColor(QPalette::Window, QColor(220, 0, 0));
    alarm.setColor(QPalette::WindowText, Qt::white);
    m_lblLimitAlarm->setPalette(alarm);
    m_lblLimitAlarm->setMinimumHeight(24);
    // Its place stays when it goes, so the figures do not jump with every reading.
    QSizePolicy keepPlace = m_lblLimitAlarm->sizePolicy();
    keepPlace.setRetainSizeWhenHidden(true);
    m_lblLimitAlarm->setSizePolicy(keepPlace);
    m_lblLimitAlarm->hide();
    column->addWidget(m_lblLimitAlarm);

    auto* grid = new QGridLayout;
    grid->setVerticalSpacing(2);
    m_scopes = {GetText(u"TfrmGraph.lblAcousticsSeries"), GetText(u"TfrmGraph.lblAcousticsAB")};
    grid->addWidget(new QLabel(m_scopes[0]), 0, 1);
    grid->addWidget(new QLabel(m_scopes[1]), 0, 2);
    for (std::size_t row = 0; row < std::size(kAcousticFigureOrder); ++row) {
        m_captions[row] = new QLabel;
        grid->addWidget(m_captions[row], int(row) + 1, 0);
        for (std::size_t scope = 0; scope < 2; ++scope) {
            auto* edit = new QLineEdit;
            edit->setObjectName(QStringLiteral("txt") + QLatin1String(kFieldNames[row]) + (scope == 1 ? QStringLiteral("AB") : QString()));
            edit->setReadOnly(true);
            edit->setMaximumWidth(96);
            grid->addWidget(edit, int(row) + 1, int(scope) + 1);
            m_fields[scope][row] = edit;
        }
    }
    column->addLayout(grid);
    setWeighting({});

    m_btnCopy = new QPushButton(GetText(u"TfrmGraph.btnCopyAcoustics"));
    m_btnCopy->setObjectName(QStringLiteral("btnCopyAcoustics"));
    m_btnCopy->setToolTip(GetText(u"TfrmGraph.btnCopyAcoustics.Hint"));
    column->addWidget(m_btnCopy);
    column->addStretch();

    connect(m_chkLimit, &QCheckBox::toggled, this, [this] { emit limitChanged(limit()); });
    connect(m_edtLimit, &QDoubleSpinBox::valueChanged, this, [this] {
        if (m_chkLimit->isChecked())
            emit limitChanged(limit());
    });
    connect(m_btnCopy, &QPushButton::clicked, this, &AcousticsPanel::copyRequested);
}

void AcousticsPanel::showFigures(const std::optional<AcousticFigures>& series, const std::optional<AcousticFigures>& between)
{
    for (std::size_t row = 0; row < std::size(kAcousticFigureOrder); ++row) {
        m_fields[0][row]->setText(acousticFigureText(series, kAcousticFigureOrder[row], m_formats));
        m_fields[1][row]->setText(acousticFigureText(between, kAcousticFigureOrder[row], m_formats));
    }
}

void AcousticsPanel::setWeighting(const Weighting& weighting)
{
    for (std::size_t row = 0; row < std::size(kAcousticFigureOrder); ++row) {
        const QString label = acousticFigureLabel(kAcousticFigureOrder[row], weighting);
        m_captions[row]->setText(label);
        // The captions are separate labels; a screen reader needs them on the field.
        for (std::size_t scope = 0; scope < 2; ++scope)
            m_fields[scope][row]->setAccessibleName(label + u' ' + m_scopes[scope]);
    }
}

void AcousticsPanel::clearBetween()
{
    for (QLineEdit* edit : m_fields[1])
        edit->clear();
}

void AcousticsPanel::setLimit(std::optional<float> level)
{
    // The blockers hold until the method returns and keep the handlers connected in the
    // constructor from sending the program's own change back as limitChanged.
    const QSignalBlocker checkBlocker(m_chkLimit);
    const QSignalBlocker editBlocker(m_edtLimit);
    // Without a level only the tick goes; the spin box keeps its last level, which is offered
    // again when the user ticks the box.
    m_chkLimit->setChecked(level.has_value());
    if (level)
        m_edtLimit->setValue(*level);
}

std::optional<float> AcousticsPanel::limit() const
{
    if (!m_chkLimit->isChecked())
        return std::nullopt;
    // The spin box rounds to one decimal and clamps to its range, so this can differ slightly from
    // the level given to setLimit.
    return float(m_edtLimit->value());
}

void AcousticsPanel::setAlarm(bool on)
{
    m_lblLimitAlarm->setVisible(on);
}

bool AcousticsPanel::alarmShown() const
{
    // isVisible() would also be false while the panel or its window is not on screen; isHidden()
    // tells only what setAlarm set.
    return !m_lblLimitAlarm->isHidden();
}

QLineEdit* AcousticsPanel::field(AcousticFigure figure, AcousticScope scope) const
{
    return m_fields[scope == AcousticScope::Series ? 0 : 1][std::size_t(figure)];
}
