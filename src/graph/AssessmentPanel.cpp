#include "AssessmentPanel.h"

#include "assess/AssessmentText.h"
#include "graph/HourlyChart.h"
#include "graphmodel/AcousticFigures.h"
#include "graphmodel/Weighting.h"

#include "core/TextTable.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScrollBar>
#include <QScrollArea>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

QTableWidget* makeTable(const QString& name, int rows, int columns)
{
    auto* table = new QTableWidget(rows, columns);
    table->setObjectName(name);
    table->setAccessibleName(name);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table->horizontalHeader()->setStretchLastSection(true);
    table->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    return table;
}

void setCell(QTableWidget* table, int row, int column, const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    if (column > 0)
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    table->setItem(row, column, item);
}

QDoubleSpinBox* levelBox(const QString& name, double value, bool optional, const SystemFormats& formats)
{
    auto* box = new QDoubleSpinBox;
    // The level as the other fields write it.
    QLocale locale = formats.decimalSeparator == u',' ? QLocale(QLocale::German) : QLocale::c();
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    box->setLocale(locale);
    box->setObjectName(name);
    box->setDecimals(1);
    box->setRange(optional ? 0.0 : 1.0, 140.0);
    box->setSuffix(QStringLiteral(" dB"));
    if (optional)
        box->setSpecialValueText(QStringLiteral("-"));
    box->setValue(value);
    box->setKeyboardTracking(false);
    return box;
}

} // namespace

AssessmentPanel::AssessmentPanel(const SystemFormats& formats, QWidget* parent) : QWidget(parent), m_formats(formats)
{
    setObjectName(QStringLiteral("pnlAssessment"));
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(6, 4, 6, 4);
    column->setSpacing(4);

    auto* title = new QLabel(GetText(u"Assess.Caption"));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    column->addWidget(title);

    // The settings in two columns of label and field.
    auto* form = new QGridLayout;
    form->setHorizontalSpacing(6);
    form->setVerticalSpacing(3);
    int at = 0;
    const auto addField = [&](const QString& label, QWidget* field, int span = 1) {
        field->setAccessibleName(label);
        // A spin box's editor is what a screen reader lands on.
        if (qobject_cast<QDoubleSpinBox*>(field))
            if (auto* editor = field->findChild<QLineEdit*>())
                editor->setAccessibleName(label);
        const int row = at / 2, column = at % 2 * 2;
        form->addWidget(new QLabel(label), row, column);
        form->addWidget(field, row, column + 1, 1, span == 1 ? 1 : 3);
        at += span;
    };
    m_cmbPeriods = new QComboBox;
    m_cmbPeriods->setObjectName(QStringLiteral("cmbPeriods"));
    m_cmbPeriods->addItem("EU " + periodsText(kEuPeriods));
    m_cmbPeriods->addItem("DE " + periodsText(kGermanPeriods));
    // Any three boundaries may be typed in as HH-HH-HH.
    m_cmbPeriods->setEditable(true);
    m_cmbPeriods->setInsertPolicy(QComboBox::NoInsert);
    m_cmbPeriods->setToolTip(GetText(u"Assess.Periods.Hint"));
    addField(GetText(u"Assess.Periods"), m_cmbPeriods);
    m_cmbPeriods->lineEdit()->setAccessibleName(GetText(u"Assess.Periods"));
    m_edtThreshold = levelBox(QStringLiteral("edtThreshold"), AssessmentSettings{}.eventThreshold, false, formats);
    addField(GetText(u"Assess.Threshold"), m_edtThreshold);
    m_edtDayLimit = levelBox(QStringLiteral("edtDayLimit"), 0.0, true, formats);
    addField(GetText(u"Assess.DayLimit"), m_edtDayLimit);
    m_edtNightLimit = levelBox(QStringLiteral("edtNightLimit"), 0.0, true, formats);
    addField(GetText(u"Assess.NightLimit"), m_edtNightLimit);
    m_edtHolidays = new QLineEdit;
    m_edtHolidays->setObjectName(QStringLiteral("edtHolidays"));
    m_edtHolidays->setPlaceholderText(QStringLiteral("2027-12-25, 2027-12-26"));
    m_edtHolidays->setToolTip(GetText(u"Assess.Holidays.Hint"));
    addField(GetText(u"Assess.Holidays"), m_edtHolidays, 2);
    form->setColumnStretch(1, 1);
    form->setColumnStretch(3, 1);
    column->addLayout(form);
    m_chkSurcharge = new QCheckBox(GetText(u"Assess.Surcharge"));
    m_chkSurcharge->setObjectName(QStringLiteral("chkSurcharge"));
    column->addWidget(m_chkSurcharge);

    auto* dayRow = new QFormLayout;
    m_cmbDay = new QComboBox;
    m_cmbDay->setObjectName(QStringLiteral("cmbDay"));
    m_cmbDay->setAccessibleName(GetText(u"Assess.Date"));
    dayRow->addRow(GetText(u"Assess.Date"), m_cmbDay);
    column->addLayout(dayRow);

    m_figures = makeTable(QStringLiteral("grdAssessment"), RowCount, 4);
    m_figures->setAccessibleName(GetText(u"Assess.Caption"));
    m_figures->setWordWrap(false);
    m_figures->setSpan(Events, 1, 1, 3);
    m_figures->setHorizontalHeaderLabels({GetText(u"Assess.Figure"), GetText(u"Assess.Level"),
        GetText(u"Assess.Coverage"), GetText(u"Assess.Limit")});
    column->addWidget(m_figures);

    m_chart = new HourlyChart;
    column->addWidget(m_chart);

    m_hours = makeTable(QStringLiteral("grdHours"), 24, 5);
    m_hours->setAccessibleName(GetText(u"Assess.HourlyLevels"));
    m_hours->setHorizontalHeaderLabels({GetText(u"Assess.Hour"), QStringLiteral("Leq"), QStringLiteral("Lmax"),
        QStringLiteral("L90"), GetText(u"Assess.Coverage")});
    m_hours->setMinimumHeight(130);
    column->addWidget(m_hours);

    m_events = makeTable(QStringLiteral("grdEvents"), 0, 4);
    m_events->setAccessibleName(GetText(u"Assess.Events"));
    m_events->setHorizontalHeaderLabels({GetText(u"Assess.Start"), GetText(u"Assess.Duration"), QStringLiteral("Lmax"),
        QStringLiteral("SEL")});
    m_events->setMinimumHeight(90);
    column->addWidget(m_events);

    m_lblNote = new QLabel;
    m_lblNote->setWordWrap(true);
    column->addWidget(m_lblNote);
    column->addStretch(1);

    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(content);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);
    // Wide enough for the figures table's longest texts, whatever the scale and language.
    const QFontMetrics metrics(font());
    const int tableWidth = metrics.horizontalAdvance(GetText(u"Assess.RatingNightShort"))
        + metrics.horizontalAdvance(GetText(u"Assess.Level") + " dB(A)")
        + metrics.horizontalAdvance(GetText(u"Assess.Coverage"))
        + metrics.horizontalAdvance(GetText(u"Assess.Exceeded").arg("10,0")) + 60;
    setMinimumWidth(std::max(content->sizeHint().width(), tableWidth) + scroll->verticalScrollBar()->sizeHint().width() + 12);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);

    // An entry chosen again from the list replaces typed periods without a change of index.
    connect(m_cmbPeriods, &QComboBox::activated, this, [this](int index) {
        m_cmbPeriods->setEditText(m_cmbPeriods->itemText(index));
        reportSettings();
    });
    connect(m_cmbPeriods, &QComboBox::currentIndexChanged, this, &AssessmentPanel::reportSettings);
    connect(m_cmbPeriods->lineEdit(), &QLineEdit::editingFinished, this, &AssessmentPanel::reportSettings);
    connect(m_chkSurcharge, &QCheckBox::toggled, this, &AssessmentPanel::reportSettings);
    connect(m_edtHolidays, &QLineEdit::editingFinished, this, &AssessmentPanel::reportSettings);
    for (QDoubleSpinBox* box : {m_edtDayLimit, m_edtNightLimit, m_edtThreshold})
        connect(box, &QDoubleSpinBox::valueChanged, this, &AssessmentPanel::reportSettings);
    m_reported = settings();
    connect(m_cmbDay, &QComboBox::currentIndexChanged, this, &AssessmentPanel::showDay);
}

AssessmentSettings AssessmentPanel::settings() const
{
    AssessmentSettings s;
    // "EU 07-19-23" by its first word, or three hours typed in; the EU periods for anything else.
    s.periods = parsePeriods(m_cmbPeriods->currentText().split(u' ', Qt::SkipEmptyParts).value(0)).value_or(kEuPeriods);
    s.surcharge = m_chkSurcharge->isChecked();
    static const QRegularExpression separators(QStringLiteral("[,;\\s]+"));
    for (const QString& text : m_edtHolidays->text().split(separators, Qt::SkipEmptyParts))
        if (const QDate date = QDate::fromString(text, Qt::ISODate); date.isValid())
            s.holidays.push_back(date);
    if (m_edtDayLimit->value() > 0.0)
        s.dayLimit = m_edtDayLimit->value();
    if (m_edtNightLimit->value() > 0.0)
        s.nightLimit = m_edtNightLimit->value();
    s.eventThreshold = m_edtThreshold->value();
    return s;
}

void AssessmentPanel::setSettings(const AssessmentSettings& s)
{
    const QSignalBlocker periods(m_cmbPeriods), surcharge(m_chkSurcharge), holidays(m_edtHolidays),
        day(m_edtDayLimit), night(m_edtNightLimit), threshold(m_edtThreshold);
    const QString typed = periodsText(s.periods);
    int entry = -1;
    for (int i = 0; i < m_cmbPeriods->count(); ++i)
        if (m_cmbPeriods->itemText(i).endsWith(typed))
            entry = i;
    if (entry >= 0)
        m_cmbPeriods->setCurrentIndex(entry);
    else
        m_cmbPeriods->setEditText(typed);
    m_chkSurcharge->setChecked(s.surcharge);
    QStringList dates;
    for (const QDate& date : s.holidays)
        dates << date.toString(Qt::ISODate);
    m_edtHolidays->setText(dates.join(u' '));
    m_edtDayLimit->setValue(s.dayLimit.value_or(0.0));
    m_edtNightLimit->setValue(s.nightLimit.value_or(0.0));
    m_edtThreshold->setValue(s.eventThreshold);
    m_reported = settings();
}

void AssessmentPanel::reportSettings()
{
    // Several signals come for one change; the window hears of real changes only.
    const AssessmentSettings now = settings();
    if (now == m_reported)
        return;
    m_reported = now;
    emit settingsChanged();
}

void AssessmentPanel::showAssessment(const Assessment& assessment)
{
    const QDate shown = m_cmbDay->currentData().toDate();
    m_assessment = assessment;
    const QString unit = levelUnit(assessment.weighting);
    m_figures->setHorizontalHeaderItem(1, new QTableWidgetItem(GetText(u"Assess.Level") + u' ' + unit));
    m_lblNote->setText(lowCoverageNote(assessment.settings.minCoverage));
    const QSignalBlocker blocker(m_cmbDay);
    m_cmbDay->clear();
    int current = int(assessment.days.size()) - 1;
    for (int i = 0; i < int(assessment.days.size()); ++i) {
        const QDate date = assessment.days[std::size_t(i)].date;
        m_cmbDay->addItem(QLocale(m_formats.language).dayName(date.dayOfWeek(), QLocale::ShortFormat) + u' '
                + date.toString(m_formats.shortDateFormat),
            date);
        if (date == shown)
            current = i;
    }
    m_cmbDay->setCurrentIndex(current);
    showDay(current);
}

void AssessmentPanel::showDay(int index)
{
    const SystemFormats& f = m_formats;
    const AssessmentSettings& settings = m_assessment.settings;
    const bool any = index >= 0 && index < int(m_assessment.days.size());
    const DayAssessment day = any ? m_assessment.days[std::size_t(index)] : DayAssessment{};
    const auto levelRow = [&](Row row, const QString& label, const CoveredLevel& c) {
        setCell(m_figures, row, 0, label);
        setCell(m_figures, row, 1, assessmentLevelText(c.leq, f));
        setCell(m_figures, row, 2, coverageText(c));
        setCell(m_figures, row, 3, QString());
    };
    levelRow(Ld, dayPeriodLabel(DayPeriod::Day, settings.periods), day.day);
    levelRow(Le, dayPeriodLabel(DayPeriod::Evening, settings.periods), day.evening);
    levelRow(Ln, dayPeriodLabel(DayPeriod::Night, settings.periods), day.night);
    setCell(m_figures, Lden, 0, QStringLiteral("Lden"));
    setCell(m_figures, Lden, 1, assessmentLevelText(day.lden, f) + (day.lden && !day.ldenEnough ? " *" : ""));
    setCell(m_figures, Lden, 2, QString());
    setCell(m_figures, Lden, 3, QString());
    levelRow(RatingDay, GetText(u"Assess.RatingDayShort"), day.ratingDay);
    levelRow(RatingNight, GetText(u"Assess.RatingNightShort"), day.ratingNight);
    setCell(m_figures, RatingDay, 3, day.dayCheck ? limitCheckText(*day.dayCheck, f) : QString());
    setCell(m_figures, RatingNight, 3, day.nightCheck ? limitCheckText(*day.nightCheck, f) : QString());
    setCell(m_figures, LoudestHour, 0, GetText(u"Assess.LoudestHour"));
    setCell(m_figures, LoudestHour, 1,
        day.loudestNightHour ? toQDateTime(*day.loudestNightHour).toString(QStringLiteral("HH:mm")) : QStringLiteral("-"));
    setCell(m_figures, LoudestHour, 2, QString());
    setCell(m_figures, LoudestHour, 3, QString());
    setCell(m_figures, Events, 0, GetText(u"Assess.Events"));
    setCell(m_figures, Events, 1,
        QStringLiteral("%1 %2, %3 %4, %5 %6")
            .arg(dayPeriodName(DayPeriod::Day))
            .arg(day.dayEvents)
            .arg(dayPeriodName(DayPeriod::Evening))
            .arg(day.eveningEvents)
            .arg(dayPeriodName(DayPeriod::Night))
            .arg(day.nightEvents));
    m_figures->resizeRowsToContents();
    int height = m_figures->horizontalHeader()->height() + 2 * m_figures->frameWidth();
    for (int r = 0; r < RowCount; ++r)
        height += m_figures->rowHeight(r);
    m_figures->setFixedHeight(height);

    m_chart->showDay(day, settings.periods, levelUnit(m_assessment.weighting));

    for (int h = 0; h < 24; ++h) {
        const HourLevels hl = any ? day.hours[std::size_t(h)] : HourLevels{};
        const int clock = (settings.periods.dayStart + h) % 24;
        setCell(m_hours, h, 0, QStringLiteral("%1-%2").arg(clock, 2, 10, QChar(u'0')).arg((clock + 1) % 24, 2, 10, QChar(u'0')));
        setCell(m_hours, h, 1, assessmentLevelText(hl.leq, f));
        setCell(m_hours, h, 2, assessmentLevelText(hl.lmax, f));
        setCell(m_hours, h, 3, assessmentLevelText(hl.l90, f));
        setCell(m_hours, h, 4, coverageText(hl.coverage, hl.enough));
    }

    m_events->setRowCount(0);
    for (const NoiseEvent& e : m_assessment.events) {
        if (!any || e.day != day.date)
            continue;
        const int row = m_events->rowCount();
        m_events->insertRow(row);
        setCell(m_events, row, 0, toQDateTime(e.start).toString(f.longTimeFormat));
        setCell(m_events, row, 1, formatDuration(e.seconds, f));
        setCell(m_events, row, 2, formatLevel(e.lmax, f));
        setCell(m_events, row, 3, assessmentLevelText(e.sel, f));
    }
}
