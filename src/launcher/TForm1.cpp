/*
 * Shows the launcher window and starts the chosen installers. The state of each choice lies in a
 * check box outside the visible area; the toggle picture only mirrors it. A click on a picture
 * arrives through the event filter, flips the check box and swaps the pixmap. Install passes both
 * states to runInstallSequence, which blocks the event loop until the installers have ended, and
 * then closes the window; a failed start keeps it open with a message.
 */
#include "TForm1.h"

#include "InstallSequence.h"
#include "LauncherArt.h"
#include "LauncherLayout.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

using namespace LauncherLayout;

namespace {

QPixmap transparentToggle(const QImage& image)
{
    QPixmap pixmap = QPixmap::fromImage(image);
    // Only pure white matches, so the blended edges of the tick stay visible. The plain toggle
    // becomes transparent throughout and lets the marker behind it show.
    pixmap.setMask(pixmap.createMaskFromColor(Qt::white, Qt::MaskInColor));
    return pixmap;
}

QPushButton* makeButton(const QString& text, const QRect& geometry, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    QFont font(QStringLiteral("Arial Black"));
    font.setStyleHint(QFont::SansSerif);
    font.setBold(true);
    font.setPixelSize(20);
    button->setFont(font);
    button->setGeometry(geometry);
    return button;
}

QLabel* makeTogglePicture(const char* name, const QRect& geometry, QWidget* parent)
{
    auto* picture = new QLabel(parent);
    picture->setObjectName(QString::fromLatin1(name));
    picture->setGeometry(geometry);
    picture->setAlignment(Qt::AlignCenter);
    picture->setCursor(Qt::PointingHandCursor);
    return picture;
}

QCheckBox* makeHiddenChoice(const char* name, int y, QWidget* parent)
{
    auto* choice = new QCheckBox(parent);
    choice->setObjectName(QString::fromLatin1(name));
    // Beyond the client area: never seen, and no focus, so only the toggle pictures change it.
    choice->move(kClientSize.width() + 20, y);
    choice->setFocusPolicy(Qt::NoFocus);
    choice->setChecked(true);
    return choice;
}

} // namespace

// CustomizeWindowHint switches off the default title bar buttons, so only the listed ones appear.
// There is no maximise button, in line with the fixed size set below.
TForm1::TForm1(const QString& mediumFolder, const QLocale& locale, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      mediumFolder(mediumFolder),
      locale(locale)
{
    setObjectName(QStringLiteral("TForm1"));
    setWindowTitle(QStringLiteral("Setup"));
    setFixedSize(kClientSize);

    // Sibling widgets stack in order of creation. The background must come first, or it would
    // cover the toggles and buttons.
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(kBackgroundRect);
    Image1->setScaledContents(true);
    Image1->setPixmap(QPixmap::fromImage(drawBackground()));

    Image2 = makeTogglePicture("Image2", kDriverToggleRect, this);
    Image3 = makeTogglePicture("Image3", kSoftwareToggleRect, this);
    // Both pointers must be set before a filter is installed, since eventFilter compares against
    // both.
    Image2->installEventFilter(this);
    Image3->installEventFilter(this);

    Button1 = makeButton(QStringLiteral("Install"), kInstallButtonRect, this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2 = makeButton(QStringLiteral("Cancel"), kCancelButtonRect, this);
    Button2->setObjectName(QStringLiteral("Button2"));
    connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TForm1::Button2Click);

    CheckBox1 = makeHiddenChoice("CheckBox1", 10, this);
    CheckBox2 = makeHiddenChoice("CheckBox2", 40, this);

    // Centres the client area on the free part of the screen: with 1920 by 1040 available it
    // starts at x = 627, y = 347.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, kClientSize, screen->availableGeometry()));

    // The pixmaps must exist before the first show, when showEvent puts them into the labels.
    FormCreate();
}

void TForm1::FormCreate()
{
    KK3 = transparentToggle(drawTickToggle());
    KK2 = transparentToggle(drawPlainToggle());
}

void TForm1::showEvent(QShowEvent* event)
{
    // A window that comes back from being minimised keeps its pictures.
    if (!event->spontaneous())
        FormShow();
    QWidget::showEvent(event);
}

void TForm1::FormShow()
{
    showChoice(CheckBox1, Image2);
    showChoice(CheckBox2, Image3);
}

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease && (watched == Image2 || watched == Image3)) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const auto* picture = static_cast<QLabel*>(watched);
        // A release goes to the widget where the button was pressed, even if the pointer has left
        // it. The position is relative to that label, so dragging off before letting go cancels
        // the click.
        if (mouse->button() == Qt::LeftButton && picture->rect().contains(mouse->position().toPoint())) {
            if (watched == Image2)
                Image2Click();
            else
                Image3Click();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TForm1::Image2Click()
{
    toggle(CheckBox1, Image2);
}

void TForm1::Image3Click()
{
    toggle(CheckBox2, Image3);
}

void TForm1::toggle(QCheckBox* choice, QLabel* picture)
{
    // No signal of the check box is connected, so the picture has to be refreshed by hand
    // afterwards.
    choice->setChecked(!choice->isChecked());
    showChoice(choice, picture);
}

void TForm1::showChoice(const QCheckBox* choice, QLabel* picture)
{
    picture->setPixmap(choice->isChecked() ? KK3 : KK2);
}

void TForm1::minimiseWhileInstalling()
{
    showMinimized();
    // The wait for the installer processes no events; hand the request to the window system first.
    QGuiApplication::sync();
}

void TForm1::Button1Click()
{
    const InstallChoices choices{CheckBox1->isChecked(), CheckBox2->isChecked()};
    // With neither part chosen, the sequence starts nothing, reports Ended and the window closes.
    // An installer that the user cancels also counts as Ended.
    if (runInstallSequence(choices, mediumFolder, locale, [this] { minimiseWhileInstalling(); })
        == StartResult::Ended) {
        close();
        return;
    }
    // The launcher stays for another try; bring it back if an earlier installer had minimised it.
    if (isMinimized())
        showNormal();
    QMessageBox::warning(this, windowTitle(), QStringLiteral("Could not create process"));
}

void TForm1::Button2Click()
{
    close();
}
