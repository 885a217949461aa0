#include "graph/FakeGraphHost.h"

#include "graph/AssessmentPanel.h"
#include "graph/HourlyChart.h"
#include "graph/AcousticsPanel.h"
#include "graphmodel/ChartPreparation.h"
#include "graph/ChartView.h"
#include "support/TestFormats.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPointer>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include <functional>

namespace {

// Monday 4 January 2027 00:00.
constexpr DateTime kMonday = 46391.0;

class AssessmentPageTest : public ::testing::Test {
protected:
    // A file graph window of 48 hours from Monday 00:00, a reading a minute; level(i).
    TfrmGraph* open(const std::function<float(int)>& level)
    {
        TfrmGraph* window = openFilledGraph(host, kMonday, 48 * 60, 60.0, level);
        windows.emplace_back(window);
        return window;
    }

    static AssessmentPanel* showPage(TfrmGraph* w)
    {
        QTest::mouseClick(w->toolButton(QStringLiteral("tbtnAcoustics")), Qt::LeftButton);
        w->acousticsTabs()->setCurrentIndex(1);
        settle();
        return w->assessmentPanel();
    }

    static QString cell(AssessmentPanel* p, AssessmentPanel::Row row, int column)
    {
        const QTableWidgetItem* item = p->figuresTable()->item(row, column);
        return item ? item->text() : QString();
    }

    void TearDown() override
    {
        closeGraphWindows(windows);
    }

    FakeGraphHost host;
    std::vector<QPointer<TfrmGraph>> windows;
};

TEST_F(AssessmentPageTest, ShowsTheDaysFiguresBesideTheAcousticsPanel)
{
    TfrmGraph* w = open([](int) { return 60.0f; });
    EXPECT_EQ(w->assessmentPanel(), nullptr); // built when first chosen
    AssessmentPanel* p = showPage(w);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->isVisible());
    EXPECT_FALSE(w->acousticsPanel()->isVisible());
    EXPECT_EQ(w->acousticsTabs()->tabText(1), QStringLiteral("Beurteilung"));

    // Sunday (the night into Monday), Monday, Tuesday.
    ASSERT_EQ(p->cmbDay()->count(), 3);
    p->cmbDay()->setCurrentIndex(1);
    EXPECT_TRUE(p->cmbDay()->currentText().endsWith(QStringLiteral("04.01.2027"))) << p->cmbDay()->currentText().toStdString();
    EXPECT_EQ(cell(p, AssessmentPanel::Ld, 0), QStringLiteral("Ld 07-19"));
    for (AssessmentPanel::Row row : {AssessmentPanel::Ld, AssessmentPanel::Le, AssessmentPanel::Ln, AssessmentPanel::RatingDay}) {
        EXPECT_EQ(cell(p, row, 1), QStringLiteral("60,0")) << row;
        EXPECT_EQ(cell(p, row, 2), QStringLiteral("100 %")) << row;
    }
    EXPECT_EQ(cell(p, AssessmentPanel::Lden, 1), QStringLiteral("66,4"));
    EXPECT_EQ(*p->hourlyChart()->barValue(6), 60.0); // 13:00
    EXPECT_EQ(p->hoursTable()->item(6, 0)->text(), QStringLiteral("13-14"));
    EXPECT_EQ(p->hoursTable()->item(6, 1)->text(), QStringLiteral("60,0"));
    EXPECT_EQ(p->hoursTable()->item(6, 4)->text(), QStringLiteral("100 %"));
    EXPECT_EQ(p->hoursTable()->item(23, 0)->text(), QStringLiteral("06-07")); // Tuesday's, the day's last

    // A setting changed: the page follows at once.
    p->cmbPeriods()->setCurrentIndex(1);
    p->edtDayLimit()->setValue(55.0);
    settle();
    EXPECT_EQ(cell(p, AssessmentPanel::Ld, 0), QStringLiteral("Ld 06-18"));
    EXPECT_EQ(cell(p, AssessmentPanel::RatingDay, 3), QStringLiteral("überschritten um 5,0 dB"));
    EXPECT_TRUE(p->cmbDay()->currentText().endsWith(QStringLiteral("04.01.2027"))); // the day stays chosen

    // Sunday holds only the night's first hours: shown, marked.
    p->cmbDay()->setCurrentIndex(0);
    EXPECT_EQ(cell(p, AssessmentPanel::Ln, 2), QStringLiteral("75 %"));
    EXPECT_EQ(cell(p, AssessmentPanel::Ld, 1), QStringLiteral("-"));
    EXPECT_EQ(cell(p, AssessmentPanel::Ld, 2), QStringLiteral("0 % *"));

    // Three boundaries of the user's own.
    p->cmbPeriods()->setEditText(QStringLiteral("08-20-22"));
    emit p->cmbPeriods()->lineEdit()->editingFinished();
    settle();
    p->cmbDay()->setCurrentIndex(1);
    EXPECT_EQ(cell(p, AssessmentPanel::Le, 0), QStringLiteral("Le 20-22"));
    EXPECT_EQ(cell(p, AssessmentPanel::Lden, 1), QStringLiteral("66,9")); // 12, 2 and 10 hours
    // Chosen again from the list, the German periods are back.
    emit p->cmbPeriods()->activated(1);
    settle();
    EXPECT_EQ(cell(p, AssessmentPanel::Le, 0), QStringLiteral("Le 18-22"));
}

TEST_F(AssessmentPageTest, EventsAreListedAndMarkedOnTheGraph)
{
    // Monday 10:00-10:04 and 21:30-21:31 at 80 dB over 50 dB.
    TfrmGraph* w = open([](int i) { return (i >= 600 && i < 605) || (i >= 1290 && i < 1292) ? 80.0f : 50.0f; });
    EXPECT_TRUE(w->view()->markedSpans().empty());
    AssessmentPanel* p = showPage(w);
    p->cmbDay()->setCurrentIndex(1);
    ASSERT_EQ(p->eventsTable()->rowCount(), 2);
    EXPECT_EQ(p->eventsTable()->item(0, 0)->text(), QStringLiteral("10:00:00"));
    EXPECT_EQ(p->eventsTable()->item(0, 1)->text(), QStringLiteral("0:05:00,0"));
    EXPECT_EQ(p->eventsTable()->item(0, 2)->text(), QStringLiteral("80,0"));
    EXPECT_EQ(cell(p, AssessmentPanel::Events, 1), QStringLiteral("Tag 1, Abend 1, Nacht 0"));
    const auto& spans = w->view()->markedSpans();
    ASSERT_EQ(spans.size(), 2u);
    EXPECT_NEAR(spans[0].first, kMonday + 10.0 / 24.0, 1e-9);
    EXPECT_NEAR(spans[0].second, kMonday + 10.0 / 24.0 + 5.0 / 1440.0, 1e-9);

    // A higher threshold: no events, none marked.
    p->edtThreshold()->setValue(85.0);
    settle();
    EXPECT_EQ(p->eventsTable()->rowCount(), 0);
    EXPECT_TRUE(w->view()->markedSpans().empty());

    // Back to the acoustics panel: the marks go with the page.
    p->edtThreshold()->setValue(65.0);
    w->acousticsTabs()->setCurrentIndex(0);
    settle();
    EXPECT_TRUE(w->acousticsPanel()->isVisible());
    EXPECT_TRUE(w->view()->markedSpans().empty());
}

TEST_F(AssessmentPageTest, EveryControlOfThePageHasAnAccessibleName)
{
    TfrmGraph* w = open([](int) { return 55.0f; });
    AssessmentPanel* p = showPage(w);
    QStringList nameless;
    for (QWidget* widget : p->findChildren<QWidget*>()) {
        const bool control = qobject_cast<QAbstractButton*>(widget) || qobject_cast<QLineEdit*>(widget)
            || qobject_cast<QAbstractSpinBox*>(widget) || qobject_cast<QComboBox*>(widget)
            || qobject_cast<QTableWidget*>(widget) || qobject_cast<QCustomPlot*>(widget);
        if (!control || !widget->isVisible())
            continue;
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
        if (!accessible || accessible->text(QAccessible::Name).trimmed().isEmpty())
            nameless << widget->objectName() + " (" + widget->metaObject()->className() + ")";
    }
    EXPECT_TRUE(nameless.isEmpty()) << nameless.join(", ").toStdString();
}

} // namespace

// The page's settings go to the program and come back on the next page as they were left.
TEST(AssessmentPanel, SettingsShownAreTheSettingsGiven)
{
    for (const AssessmentPeriods periods : {kEuPeriods, kGermanPeriods, AssessmentPeriods{8, 20, 22}}) {
        AssessmentSettings given;
        given.periods = periods;
        given.surcharge = true;
        given.holidays = {QDate(2027, 1, 1), QDate(2027, 4, 5)};
        given.dayLimit = 55.0;
        given.nightLimit = 40.0;
        given.eventThreshold = 70.0;
        AssessmentPanel panel(kGerman);
        panel.setSettings(given);
        EXPECT_EQ(panel.settings(), given) << periodsText(periods).toStdString();
    }
}
