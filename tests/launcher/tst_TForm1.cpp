/*
 * Drives the launcher window through simulated mouse clicks and checks its layout, its toggle
 * pictures and what its buttons start. Each test builds its own FakeMedium and a TForm1 on that
 * folder, waits until the window is exposed, then finds the widgets by object name. The outcome is
 * read from two sides: the log of the scripts, and whether the window is visible or minimised
 * afterwards.
 */
#include "FakeMedium.h"
#include "InstallSequence.h"
#include "TForm1.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

// One fixed format with alpha lets two pictures be compared directly and their transparency be
// read.
QImage shown(const QLabel* picture)
{
    return picture->pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
}

int opaquePixels(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += qAlpha(image.pixel(x, y)) != 0;
    return count;
}

bool hasOpaqueRed(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            // The limits leave room for shades of red: (200, 40, 40) passes, while white fails on
            // its green and blue.
            if (qAlpha(p) == 255 && qRed(p) > 150 && qGreen(p) < 80 && qBlue(p) < 80)
                return true;
        }
    return false;
}

} // namespace

// Qt Test runs the private slots as tests, so helpers belong in the plain private section above
// them.
class TForm1Test : public QObject {
    Q_OBJECT

private:
    template <typename T> T* part(TForm1& form, const char* name)
    {
        auto* widget = form.findChild<T*>(QString::fromLatin1(name));
        // A missing widget ends the whole program, because QVERIFY cannot be used in a function
        // that returns a value. The form keeps ownership of the widget.
        if (!widget)
            qFatal("no %s", name);
        return widget;
    }

    void addAllInstallers(FakeMedium& medium)
    {
        medium.addInstaller(QString::fromLatin1(kDriverInstaller), QStringLiteral("driver"));
        medium.addInstaller(QString::fromLatin1(kGermanInstaller), QStringLiteral("German"));
        medium.addInstaller(QString::fromLatin1(kEnglishInstaller), QStringLiteral("English"));
    }

private slots:
    void layoutMatchesTheMedium()
    {
        FakeMedium medium;
        TForm1 form(medium.folder(), QLocale(QStringLiteral("de_DE")));
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));

        QCOMPARE(form.windowTitle(), QStringLiteral("Setup"));
        QCOMPARE(form.size(), QSize(666, 346));
        // Equal minimum and maximum sizes mean that the user cannot resize the window.
        QCOMPARE(form.minimumSize(), form.maximumSize());
        QVERIFY(form.windowFlags() & Qt::WindowMinimizeButtonHint);
        QVERIFY(!(form.windowFlags() & Qt::WindowMaximizeButtonHint));

        auto* background = part<QLabel>(form, "Image1");
        QCOMPARE(background->geometry(), QRect(0, 0, 665, 345));
        QVERIFY(background->hasScaledContents());
        // The pixmap keeps its own size of 540 x 280; the label stretches it to 665 x 345 when
        // painting.
        QCOMPARE(background->pixmap().size(), QSize(540, 280));
        QCOMPARE(part<QLabel>(form, "Image2")->geometry(), QRect(49, 123, 32, 35));
        QCOMPARE(part<QLabel>(form, "Image3")->geometry(), QRect(44, 193, 41, 40));

        const struct {
            const char* name;
            QRect geometry;
            const char* text;
        } buttons[] = {{"Button1", {396, 258, 104, 45}, "Install"}, {"Button2", {519, 258, 109, 45}, "Cancel"}};
        for (const auto& b : buttons) {
            auto* button = part<QPushButton>(form, b.name);
            QCOMPARE(button->geometry(), b.geometry);
            QCOMPARE(button->text(), QString::fromLatin1(b.text));
            // family() returns the name asked for, not the font found, so this holds on a machine
            // without Arial Black.
            QCOMPARE(button->font().family(), QStringLiteral("Arial Black"));
            QVERIFY(button->font().bold());
            QCOMPARE(button->font().pixelSize(), 20);
        }

        // The check boxes hold the choices but lie outside the window and take no focus, so the
        // user works them only through the pictures.
        for (const char* name : {"CheckBox1", "CheckBox2"}) {
            auto* choice = part<QCheckBox>(form, name);
            QVERIFY(choice->isChecked());
            QVERIFY(!form.rect().intersects(choice->geometry()));
            QCOMPARE(choice->focusPolicy(), Qt::NoFocus);
        }
    }

    void togglePicturesFollowTheChoices()
    {
        FakeMedium medium;
        TForm1 form(medium.folder(), QLocale(QStringLiteral("de_DE")));
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));

        auto* driverPicture = part<QLabel>(form, "Image2");
        auto* softwarePicture = part<QLabel>(form, "Image3");
        auto* driver = part<QCheckBox>(form, "CheckBox1");
        auto* software = part<QCheckBox>(form, "CheckBox2");

        // This first picture, taken while both choices are on, is the reference for all later
        // comparisons.
        const QImage tick = shown(driverPicture);
        QCOMPARE(tick.size(), QSize(32, 32));
        QVERIFY(hasOpaqueRed(tick));
        QCOMPARE(shown(softwarePicture), tick);

        QTest::mouseClick(driverPicture, Qt::LeftButton);
        QVERIFY(!driver->isChecked());
        QVERIFY(software->isChecked());
        // The plain toggle is white only, drawn transparently: the round marker shows through.
        QCOMPARE(opaquePixels(shown(driverPicture)), 0);
        // Switching the driver off must leave the software picture as it was.
        QCOMPARE(shown(softwarePicture), tick);

        QTest::mouseClick(driverPicture, Qt::LeftButton);
        QVERIFY(driver->isChecked());
        QCOMPARE(shown(driverPicture), tick);

        QTest::mouseClick(softwarePicture, Qt::LeftButton);
        QVERIFY(!software->isChecked());
        QCOMPARE(opaquePixels(shown(softwarePicture)), 0);
        QTest::mouseClick(softwarePicture, Qt::LeftButton);
        QVERIFY(software->isChecked());
        QCOMPARE(shown(softwarePicture), tick);

        // Only the left button toggles; after a right click the driver stays chosen.
        QTest::mouseClick(driverPicture, Qt::RightButton);
        QVERIFY(driver->isChecked());
    }

    void installRunsBothAndEnds()
    {
        FakeMedium medium;
        addAllInstallers(medium);
        TForm1 form(medium.folder(), QLocale(QStringLiteral("de_CH")));
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));

        QTest::mouseClick(part<QPushButton>(form, "Button1"), Qt::LeftButton);
        // The log is read without waiting, so the click must not return before both installers
        // have ended.
        QCOMPARE(medium.log(), (QStringList{"start driver", "end driver", "start German", "end German"}));
        // The window was minimised for the installers and then closed without being restored, so
        // both checks hold at once.
        QVERIFY(form.isMinimized());
        QVERIFY(!form.isVisible());
    }

    void installWithBothChoicesOffEndsWithoutStarting()
    {
        FakeMedium medium;
        addAllInstallers(medium);
        TForm1 form(medium.folder(), QLocale(QStringLiteral("en_GB")));
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));

        // Both choices start switched on, so one click on each picture turns them off.
        QTest::mouseClick(part<QLabel>(form, "Image2"), Qt::LeftButton);
        QTest::mouseClick(part<QLabel>(form, "Image3"), Qt::LeftButton);
        QTest::mouseClick(part<QPushButton>(form, "Button1"), Qt::LeftButton);
        QVERIFY(medium.log().isEmpty());
        // With no installer running there is no reason to minimise, but the window still closes.
        QVERIFY(!form.isMinimized());
        QVERIFY(!form.isVisible());
    }

    void missingDriverShowsTheMessageAndStays()
    {
        FakeMedium medium;
        medium.addInstaller(QString::fromLatin1(kGermanInstaller), QStringLiteral("German"));
        medium.addInstaller(QString::fromLatin1(kEnglishInstaller), QStringLiteral("English"));
        TForm1 form(medium.folder(), QLocale(QStringLiteral("de_DE")));
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));

        QString message;
        // The timer has to be set before the click, because the click does not return while the
        // modal message box is open. It fires in the box's event loop, keeps the text and closes
        // the box. If another widget or none is active, message stays empty and the comparison
        // below fails.
        QTimer::singleShot(0, this, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                message = box->text();
                box->accept();
            }
        });
        QTest::mouseClick(part<QPushButton>(form, "Button1"), Qt::LeftButton);
        QCOMPARE(message, QStringLiteral("Could not create process"));
        QVERIFY(medium.log().isEmpty());
        // After a failed start the window stays open and unminimised, so that the user can try
        // again.
        QVERIFY(form.isVisible());
        QVERIFY(!form.isMinimized());

        // Once the driver is on the medium, the next try goes through.
        medium.addInstaller(QString::fromLatin1(kDriverInstaller), QStringLiteral("driver"));
        QTest::mouseClick(part<QPushButton>(form, "Button1"), Qt::LeftButton);
        QCOMPARE(medium.log(), (QStringList{"start driver", "end driver", "start German", "end German"}));
        QVERIFY(!form.isVisible());
    }

    void cancelEndsWithoutStarting()
    {
        FakeMedium medium;
        addAllInstallers(medium);
        TForm1 form(medium.folder(), QLocale(QStringLiteral("de_DE")));
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));

        QTest::mouseClick(part<QPushButton>(form, "Button2"), Qt::LeftButton);
        // All installers are on the medium, so an empty log shows that Cancel started none of
        // them.
        QVERIFY(medium.log().isEmpty());
        QVERIFY(!form.isVisible());
    }
};

// The macro supplies main() with a QApplication, which the widgets need. The moc file is included
// below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TForm1Test)
#include "tst_TForm1.moc"
