/*
 * Builds a small dialog that stacks a drawn logo, title, version, status, problem text and an OK
 * button. The problem label starts hidden, and showProblem shows or hides it by whether its text
 * is empty. showStatus and showProblem repaint their label at once, so a caller busy with blocking
 * work still gets its text on screen.
 */
#include "TfrmAbout.h"

#include "core/TextTable.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

QPixmap meterLogo()
{
    QPixmap pixmap(64, 64);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(40, 70, 120));
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(14, 2, 36, 60, 8, 8);
    p.setBrush(QColor(190, 210, 170));
    p.drawRect(19, 10, 26, 16);
    p.setBrush(QColor(230, 230, 230));
    // Six dots, centred at x = 25 and 39 and at y = 36, 44 and 52.
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 2; ++col)
            p.drawEllipse(QPoint(25 + col * 14, 36 + row * 8), 3, 3);
    return pixmap;
}

} // namespace

TfrmAbout::TfrmAbout(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(GetText(u"TfrmAbout.Caption"));
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // The dialog deletes itself when it closes, so it must be created with new, and a plain
    // pointer to it must not be used afterwards.
    setAttribute(Qt::WA_DeleteOnClose);

    auto* logo = new QLabel(this);
    logo->setPixmap(meterLogo());
    logo->setAlignment(Qt::AlignCenter);
    auto* title = new QLabel(GetText(u"TfrmAbout.lblTitle"), this);
    QFont titleFont = title->font();
    titleFont.setBold(true);
    titleFont.setItalic(true);
    titleFont.setPointSize(titleFont.pointSize() + 4);
    title->setFont(titleFont);
    title->setStyleSheet("color: blue;");
    title->setAlignment(Qt::AlignCenter);
    auto* version = new QLabel(GetText(u"TfrmAbout.lblVersion") + u' ' + QCoreApplication::applicationVersion(), this);
    version->setAlignment(Qt::AlignCenter);
    Label4 = new QLabel(this);
    Label4->setAlignment(Qt::AlignCenter);
    Label4->setMinimumWidth(320);
    lblPortProblem = new QLabel(this);
    lblPortProblem->setObjectName("lblPortProblem");
    lblPortProblem->setAlignment(Qt::AlignCenter);
    lblPortProblem->setWordWrap(true);
    lblPortProblem->setMaximumWidth(420);
    lblPortProblem->setStyleSheet("color: #a00000;");
    lblPortProblem->hide();
    BitBtn1 = new QPushButton(GetText(u"Dialog.OK"), this);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(logo);
    layout->addWidget(title);
    layout->addWidget(version);
    layout->addWidget(Label4);
    layout->addWidget(lblPortProblem);
    layout->addWidget(BitBtn1, 0, Qt::AlignCenter);
    // Ties the dialog to the size its layout asks for, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    adjustSize();
    // adjustSize() has to come first: the offset is half the dialog's size, which is not settled
    // before that.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

void TfrmAbout::setSplash(bool splash)
{
    BitBtn1->setVisible(!splash);
    adjustSize();
}

void TfrmAbout::showStatus(const QString& text)
{
    // repaint() paints now; update() would wait for the event loop.
    Label4->setText(text);
    Label4->repaint();
}

QString TfrmAbout::status() const
{
    return Label4->text();
}

void TfrmAbout::showProblem(const QString& text)
{
    lblPortProblem->setText(text);
    lblPortProblem->setVisible(!text.isEmpty());
    adjustSize();
    lblPortProblem->repaint();
}

QString TfrmAbout::problem() const
{
    return lblPortProblem->text();
}
