#include "online/TfrmSetupRealTime.h"
#include "support/TestFormats.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {


struct DialogFixture {
    QStringList errors;
    std::optional<int> framePeriod;
    TfrmSetupRealTime dialog;

    explicit DialogFixture(const SystemFormats& formats = kGerman, const QString& rate = "0,2",
        std::optional<int> framePeriodMs = std::nullopt)
        : framePeriod(framePeriodMs),
          dialog(formats, rate, "0:6:40", [this] { return framePeriod; },
              [this](QWidget*, const QString& text) { errors << text; })
    {
    }
    void typeCount(const QString& text)
    {
        dialog.edtRealTimeNo()->selectAll();
        QTest::keyClicks(dialog.edtRealTimeNo(), text);
    }
    void typeRate(const QString& text)
    {
        dialog.txtRate()->lineEdit()->selectAll();
        QTest::keyClicks(dialog.txtRate()->lineEdit(), text);
    }
    QString period() const { return dialog.edtPeriod()->text(); }
};

} // namespace

TEST(TfrmSetupRealTime, OpensWithTheGivenTextsAndTheLocalesRateList)
{
    DialogFixture f;
    TfrmSetupRealTime& d = f.dialog;
    EXPECT_EQ(d.windowTitle(), "Real-Time Setup");
    EXPECT_TRUE(d.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_FALSE(d.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_EQ(d.edtRealTimeNo()->text(), " 2000");
    EXPECT_TRUE(d.edtRealTimeNo()->alignment().testFlag(Qt::AlignRight));
    EXPECT_EQ(d.txtRate()->currentText(), "0,2");
    EXPECT_TRUE(d.txtRate()->isEditable());
    EXPECT_EQ(f.period(), "0:6:40") << "as given, until something changes";
    EXPECT_TRUE(d.edtPeriod()->isReadOnly());
    EXPECT_EQ(d.btnOpenSingleSet()->text(), "Start");
    EXPECT_EQ(d.button1()->text(), "Abbrechen");
    EXPECT_TRUE(f.errors.isEmpty());

    QStringList labels;
    for (const char* name : {"lblRealTimeNo", "lblRealTimeNoNote", "lblRate", "lblRateUnit", "lblPeriod", "lblPeriodUnit"})
        labels << d.findChild<QLabel*>(name)->text();
    EXPECT_EQ(labels, QStringList({"Anzahl aufzunehmende Messwerte", "(Direkte Eingabe)", "Messrate", "Sekunden",
                          "Aufzeichnungsdauer (Info)", "HH:MM:SS"}));
    // The casts give the three controls one common type, which the list in braces needs.
    for (QWidget* control : {static_cast<QWidget*>(d.edtRealTimeNo()), static_cast<QWidget*>(d.txtRate()),
             static_cast<QWidget*>(d.edtPeriod())})
        EXPECT_FALSE(control->accessibleName().isEmpty()) << control->objectName().toStdString();

    for (const auto& [formats, entries] :
        {std::pair{kGerman, QStringList{"0,1", "0,2", "0,5", "1,0", "2,0", "5,0", "10,0", "20,0", "30,0"}},
            std::pair{SystemFormats::fromLocale(QLocale(QLocale::English, QLocale::UnitedKingdom)),
                QStringList{"0.1", "0.2", "0.5", "1.0", "2.0", "5.0", "10.0", "20.0", "30.0"}}}) {
        DialogFixture g(formats, entries[1]);
        QStringList items;
        // The entries are written in the dialog's formats, so the same nine rates appear with a
        // comma or a point.
        for (int i = 0; i < g.dialog.txtRate()->count(); ++i)
            items << g.dialog.txtRate()->itemText(i);
        EXPECT_EQ(items, entries);
    }
}

// 100 readings at 0.2 s take 20 s. With 2000, the rate 0,1 gives 200 s and 30,0 gives 60,000 s,
// which is 16:40:00.
TEST(TfrmSetupRealTime, PeriodFollowsEveryChange)
{
    DialogFixture f;
    f.typeCount("100");
    EXPECT_EQ(f.period(), "0:00:20");
    f.typeCount("2000");
    f.dialog.txtRate()->setCurrentIndex(0);
    EXPECT_EQ(f.period(), "0:03:20");
    f.typeRate("30,0");
    EXPECT_EQ(f.period(), "16:40:00");
    f.typeCount("12 4");
    EXPECT_EQ(f.period(), "0:00:00") << "no number counts as 0";
    EXPECT_TRUE(f.errors.isEmpty());
}

// Text that is no number is reported at once. A number outside the limits gives no box here,
// because it may be only half typed. Either way the period keeps its last good value.
TEST(TfrmSetupRealTime, RateThatIsNoNumberIsReportedOneOutsideTheRatesWaits)
{
    struct Case {
        const char* rate;
        bool reported;
    };
    for (const Case& c : {Case{"abc", true}, Case{"", true}, Case{"0", false}, Case{"5000", false}}) {
        DialogFixture f;
        f.typeCount("10");
        const QString period = f.period();
        // Only what the next change reports may count.
        f.errors.clear();
        // Sets the text in one step. Typed key by key, abc would pass through several texts that
        // are no number.
        f.dialog.txtRate()->setEditText(c.rate);
        EXPECT_EQ(f.errors, c.reported ? QStringList{QStringLiteral("'%1' is not a valid floating point value").arg(c.rate)}
                                       : QStringList{})
            << c.rate;
        EXPECT_EQ(f.period(), period) << c.rate;
    }
    // Typed by hand, the way to 0,05 s passes through 0 and 0,0 without a box.
    DialogFixture f;
    f.typeRate("0,05");
    EXPECT_TRUE(f.errors.isEmpty());
    // None of the texts on the way was a valid rate, so the period is still the one the dialog was
    // opened with.
    EXPECT_EQ(f.period(), "0:6:40");
}

TEST(TfrmSetupRealTime, CountFieldTakesFiveDigitsOrBlanks)
{
    DialogFixture f;
    // The letter is refused, and 6 and 7 find the field full after five digits.
    f.typeCount("12a34567");
    EXPECT_EQ(f.dialog.edtRealTimeNo()->text(), "12345");
    f.typeCount("12 4");
    EXPECT_EQ(f.dialog.edtRealTimeNo()->text(), "12 4");
    f.typeRate("0,5");
    EXPECT_TRUE(f.errors.isEmpty());

    f.dialog.show();
    QTest::mouseClick(f.dialog.btnOpenSingleSet(), Qt::LeftButton);
    // Start accepts the dialog even though 12 4 is no valid count. Refusing it is left to whoever
    // reads the entry.
    EXPECT_EQ(f.dialog.result(), QDialog::Accepted);
    const RunSetupEntry entry = f.dialog.entry();
    EXPECT_EQ(entry.countText, "12 4") << "raw, as the message quotes it";
    EXPECT_EQ(entry.rateText, "0,5");

    // A dialog of its own, as the first one already has a result.
    DialogFixture g;
    g.dialog.show();
    QTest::mouseClick(g.dialog.button1(), Qt::LeftButton);
    EXPECT_EQ(g.dialog.result(), QDialog::Rejected);
}

TEST(TfrmSetupRealTime, FramesSlowerThanTheRateAreNamedAndThePeriodFollowsThem)
{
    DialogFixture f(kGerman, "0,2", 250);
    QLabel* note = f.dialog.lblRealRate();
    f.dialog.show();
    EXPECT_TRUE(note->isVisible());
    EXPECT_EQ(note->text(), "Das Messgerät sendet alle 0,25 s einen Messwert: die Messung nimmt alle 0,25 s einen auf, nicht alle 0,2 s.");
    f.typeCount("100");
    EXPECT_EQ(f.period(), "0:00:25");
    // A rate of whole frames gets what it asks for.
    f.typeRate("0,5");
    EXPECT_FALSE(note->isVisible());
    EXPECT_EQ(f.period(), "0:00:50");
    f.typeRate("0,3");
    EXPECT_TRUE(note->isVisible());
    EXPECT_EQ(f.period(), "0:00:50");

    // Without a known frame period the rate is taken as it is, until the frames tell it.
    DialogFixture unknown(kGerman, "0,2");
    unknown.dialog.show();
    EXPECT_FALSE(unknown.dialog.lblRealRate()->isVisible());
    unknown.typeCount("100");
    EXPECT_EQ(unknown.period(), "0:00:20");
    unknown.framePeriod = 300;
    EXPECT_TRUE(QTest::qWaitFor([&] { return unknown.dialog.lblRealRate()->isVisible(); }, 2000));
    EXPECT_EQ(unknown.period(), "0:00:30");
}
