#include "TfrmPanel.h"

#include "LcdDigits.h"
#include "PanelArt.h"
#include "PanelDisplay.h"
#include "PanelKeys.h"

#include "meter/CommandLetters.h"
#include "meter/Link.h"
#include "meter/LiveReading.h"

#include "core/TextTable.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QLabel>
#include <QLocale>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>

#include <functional>

namespace {

// A key of the meter: an invisible area over the picture that takes the mouse. A button
// to the accessibility bus, whose press action is a short click.
class HotArea final : public QAbstractButton {
public:
    std::function<void()> onPress;   // any button down
    std::function<void()> onRelease; // any button up
    std::function<void()> onClick;   // left button released over the area

    explicit HotArea(QWidget* parent) : QAbstractButton(parent)
    {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::NoFocus);
        // Only an accessible press action clicks programmatically; the mouse goes below.
        connect(this, &QAbstractButton::clicked, this, [this] {
            // The same order as a mouse click. For MIN/MAX the release follows the press at once,
            // with no timer tick in between, which makes it a short press.
            if (onPress)
                onPress();
            if (onRelease)
                onRelease();
            if (onClick)
                onClick();
        });
    }

protected:
    // Paints nothing, so the key cap in the picture below stays visible. QAbstractButton leaves
    // this method pure virtual, so it has to be defined.
    void paintEvent(QPaintEvent*) override {}
    // The base class is not called here or in the release handler. Otherwise QAbstractButton would
    // emit clicked for the mouse too, and the callbacks would run twice.
    void mousePressEvent(QMouseEvent*) override
    {
        if (onPress)
            onPress();
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // Runs wherever the mouse is let go, because Qt keeps sending events to the widget that
        // took the press. Sliding off the key before letting go cancels only onClick.
        if (onRelease)
            onRelease();
        if (onClick && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            onClick();
    }
};

QFont pixelFont(const QString& family, int pixels, bool bold)
{
    QFont font(family);
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

const QString kArial = QStringLiteral("Arial");

// Where "MS Sans Serif" is missing, the usual stand-in is so much wider that the meter
// time runs under the READ symbol; Arial keeps close to its widths.
QString sansSerif()
{
    // Looked up at the first call and not at program start, because the font database needs a
    // running QGuiApplication.
    static const QString family = QFontDatabase::hasFamily(QStringLiteral("MS Sans Serif"))
        ? QStringLiteral("MS Sans Serif")
        : kArial;
    return family;
}

// Switches only on a real change, so an unchanged frame schedules no repaint.
void setShown(QWidget* widget, bool shown)
{
    // isHidden() reports the widget's own state. isVisible() would also be false while the panel
    // itself is not on screen, and the comparison would go wrong.
    if (widget->isHidden() == shown)
        widget->setVisible(shown);
}

// A label that sizes itself to its caption. The size is fixed, so a new caption asks no
// layout of the panel, whose window would work out its title bar again at every reading.
void setCaption(QLabel* label, const QString& text)
{
    if (label->text() != text) {
        label->setText(text);
        label->setFixedSize(label->sizeHint());
    }
}

constexpr int kDigitTop = 492;

// The meter's time stands just above the digits; its label ends where they start, so a
// digit changed at every reading repaints no text. The time has no descenders, so the
// row left out was empty, and the text is aligned to the top to stay where it was.
void setCaptionAboveDigits(QLabel* label, const QString& text)
{
    setCaption(label, text);
    // The time label sits at 477, so at most 15 pixels remain above the digits at 492. A shorter
    // label keeps its height.
    if (label->y() + label->height() > kDigitTop)
        label->setFixedHeight(kDigitTop - label->y());
}

QPixmap glyphIcon(bool close)
{
    QPixmap icon(10, 8);
    icon.fill(Qt::transparent);
    QPainter p(&icon);
    p.setPen(QPen(Qt::black, 1.5));
    if (close) {
        p.setRenderHint(QPainter::Antialiasing);
        p.drawLine(QPointF(2, 0.5), QPointF(8, 7.5));
        p.drawLine(QPointF(8, 0.5), QPointF(2, 7.5));
    } else {
        p.drawLine(QPointF(1, 6.5), QPointF(7, 6.5));
    }
    return icon;
}

} // namespace

TfrmPanel::TfrmPanel(PanelHost& host, MessageView& messages, QWidget* parent)
    : QWidget(parent), m_host(host), m_messages(messages), m_mmaTimer(host.createTimer())
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("TfrmPanel"));
    setWindowTitle(GetText(u"TfrmPanel.Caption"));
    setWindowFlag(Qt::FramelessWindowHint);
    setFixedSize(kWidth, kHeight);
    setFont(pixelFont(sansSerif(), 11, false));
    m_host.panelDisplay().setForceRefresh();

    m_mmaTimer->setInterval(MaxMinKey::kTimerMs);
    m_mmaTimer->setHandler([this] { maxMinTick(); });

    auto label = [this](const char* name, int left, int top, const QFont& font, const QString& text) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QString::fromLatin1(name));
        l->setFont(font);
        l->move(left, top);
        l->adjustSize();
        return l;
    };
    auto image = [this](const char* name, int left, int top, int width, int height) {
        auto* l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(name));
        l->setGeometry(left, top, width, height);
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        return l;
    };

    m_picture = image("imgPanel", 0, kPictureTop, kPictureWidth, kPictureHeight);
    m_picture->setPixmap(drawMeterPicture());
    m_picture->setAttribute(Qt::WA_OpaquePaintEvent);
    m_picture->installEventFilter(this);

    const int digitLeft[4] = {66, 84, 101, 123};
    for (int i = 0; i < 4; ++i) {
        const QByteArray name = "MainD" + QByteArray::number(i + 1);
        m_digits[std::size_t(i)] = image(name.constData(), digitLeft[i], kDigitTop, kLcdDigitWidth, kLcdDigitHeight);
        // Fixed, like the captions: a digit changed asks no layout.
        m_digits[std::size_t(i)]->setFixedSize(kLcdDigitWidth, kLcdDigitHeight);
        m_digits[std::size_t(i)]->installEventFilter(this);
    }
    image("imgPoint", 118, 513, 5, 5)->setPixmap(drawDecimalPoint());

    const QFont arial9 = pixelFont(kArial, 9, false);
    const QFont arial9Bold = pixelFont(kArial, 9, true);
    label("lblRangeLow", 55, 456, arial9, QStringLiteral("30"))->resize(10, 12);
    label("lblRangeHigh", 154, 456, arial9, QStringLiteral("130"))->resize(15, 12);
    m_colorBar = image("imgColorBar", 57, 447, 2, 8);
    m_colorBar->setPixmap(drawColorBar());
    m_colorBar->setAttribute(Qt::WA_OpaquePaintEvent);

    m_max = label("lblMAX", 83, 433, arial9Bold, QStringLiteral("MAX"));
    m_max->hide();
    m_min = label("lblMIN", 105, 433, arial9Bold, QStringLiteral("MIN"));
    m_min->hide();
    m_fast = label("lblFAST", 125, 433, arial9Bold, fastCaption(true));
    m_weighting = label("lbldBA", 145, 499, pixelFont(kArial, 11, true), weightingCaption(true));
    m_rec = label("lblREC", 108, 520, pixelFont(kArial, 11, true), QString());

    m_under = image("imgUNDER", 56, 526, 21, 7);
    m_under->setPixmap(drawUnder());
    m_under->hide();
    m_over = image("imgOVER", 149, 526, 17, 7);
    m_over->setPixmap(drawOver());
    m_over->hide();
    // The LiveFrame carries no auto-off indication, so the symbol never shows.
    QLabel* autoOff = image("imgAutoOff", 74, 434, 7, 7);
    autoOff->setPixmap(drawAutoOff());
    autoOff->hide();
    for (int bars = 0; bars < 4; ++bars) {
        const QByteArray name = "imgBatBar" + QByteArray::number(bars);
        m_battery[std::size_t(bars)] = image(name.constData(), 49, 432, 22, 12);
        m_battery[std::size_t(bars)]->setPixmap(drawBattery(bars));
        m_battery[std::size_t(bars)]->hide();
    }

    const QFont clockFont = pixelFont(sansSerif(), 11, true);
    m_time = label("lblTime", 80, 477, clockFont, QString());
    m_time->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_date = label("lblDate", 80, 466, clockFont, QString());
    m_read = image("imgREAD", 132, 479, 30, 12);
    m_read->setPixmap(drawRead());
    m_read->hide();
    m_readNo = label("lblReadNo", 163, 472, pixelFont(sansSerif(), 13, true), QString());
    m_readNo->resize(17, 16);
    m_readNo->hide();

    m_noConnection = label("lblNoConnection", 49, 408, pixelFont(kArial, 16, true),
        GetText(u"TfrmPanel.lblNoConnection"));
    m_noConnection->resize(137, 19);
    QPalette red = m_noConnection->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    m_noConnection->setPalette(red);
    m_noConnection->hide();

    for (const PanelKey& key : kPanelKeys) {
        auto* area = new HotArea(this);
        area->setObjectName(QString::fromLatin1(key.name));
        area->setAccessibleName(QString::fromUtf8(*key.legend ? key.legend : key.symbol));
        area->setGeometry(key.left, key.top, key.width, key.height);
        switch (key.kind) {
        case PanelKey::Kind::Power:
            area->onClick = [this] { closeFrame(); };
            break;
        case PanelKey::Kind::Letter:
            area->onClick = [this, letter = key.letter] { keyClicked(letter); };
            break;
        case PanelKey::Kind::MaxMin:
            area->setToolTip(GetText(u"TfrmPanel.btnMaxMin.Hint"));
            area->onPress = [this] { maxMinDown(); };
            area->onRelease = [this] { maxMinUp(); };
            break;
        }
    }

    auto button = [this](const char* name, int left, bool close) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoRaise(true);
        b->setFocusPolicy(Qt::NoFocus);
        b->setIcon(glyphIcon(close));
        b->setIconSize(QSize(10, 8));
        b->setGeometry(left, 0, 16, 14);
        b->setAccessibleName(GetText(QStringLiteral("TfrmPanel.") + QLatin1String(name)));
        return b;
    };
    connect(button("SpeedButton1", 169, false), &QToolButton::clicked, this,
        [this] { frame()->showMinimized(); });
    connect(button("SpeedButton2", 191, true), &QToolButton::clicked, this, [this] { closeFrame(); });
}

TfrmPanel::~TfrmPanel() = default;

// The widget that has to move, minimise or close: the subwindow when the panel sits in one,
// otherwise the panel itself. Closing a QMdiSubWindow closes its inner widget too, so closeEvent
// runs either way.
QWidget* TfrmPanel::frame()
{
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        return sub;
    return this;
}

void TfrmPanel::closeFrame()
{
    frame()->close();
}

void TfrmPanel::ShowReading(const LiveReading& reading)
{
    const PanelUpdate update = m_host.panelDisplay().ShowReading(reading);

    setShown(m_date, update.clockShown);
    setShown(m_time, update.clockShown);
    setShown(m_readNo, update.readNumber.has_value());
    setShown(m_read, update.readNumber.has_value());
    if (update.readNumber)
        setCaption(m_readNo, QString::number(*update.readNumber));
    if (update.clockTexts) {
        setCaptionAboveDigits(m_time, reading.timeText);
        setCaption(m_date, reading.dateText);
    }

    for (std::size_t i = 0; i < m_digits.size(); ++i)
        if (update.digits[i] != PanelUpdate::kUnchanged)
            m_digits[i]->setPixmap(m_host.lcdDigit(update.digits[i]));

    // The digits are pictures: the display's picture carries what they show, for a screen
    // reader, renewed at most once a second.
    const std::uint32_t tick = m_host.clock().tickMs();
    if (!m_spokenAt || tick - *m_spokenAt >= kSpokenEveryMs) {
        m_spokenAt = tick;
        const QString spoken = spokenReading(reading, QLocale().decimalPoint().front());
        if (spoken != m_picture->accessibleName()) {
            m_picture->setAccessibleName(spoken);
            QAccessibleEvent changed(m_picture, QAccessible::NameChanged);
            QAccessible::updateAccessibility(&changed);
        }
    }

    if (update.status) {
        const StatusUpdate& status = *update.status;
        switch (status.maxMin) {
        case MaxMinIndicators::Hidden:
            setShown(m_max, false);
            setShown(m_min, false);
            break;
        case MaxMinIndicators::MaxOnly:
            setShown(m_max, true);
            setShown(m_min, false);
            break;
        case MaxMinIndicators::MinOnly:
            setShown(m_max, false);
            setShown(m_min, true);
            break;
        case MaxMinIndicators::Unchanged:
        case MaxMinIndicators::Blinking:
            break;
        }
        setCaption(m_rec, status.rec);
        setCaption(m_fast, status.fast);
        setCaption(m_weighting, status.weighting);
        setShown(m_under, status.under);
        setShown(m_over, status.over);
        if (status.battery)
            for (std::size_t bars = 0; bars < m_battery.size(); ++bars)
                setShown(m_battery[bars], int(bars) == *status.battery);
    }

    if (m_colorBar->width() != update.barWidth)
        m_colorBar->resize(update.barWidth, m_colorBar->height());
}

void TfrmPanel::showNoConnection(bool shown)
{
    setShown(m_noConnection, shown);
}

// Sets the display for the time until the next reading, whose clockShown then decides about time
// and date again.
void TfrmPanel::showConnected()
{
    setCaption(m_rec, QString());
    setShown(m_time, true);
    setShown(m_date, true);
}

void TfrmPanel::showBlinkPhase(bool on)
{
    setShown(m_max, on);
    setShown(m_min, on);
}

void TfrmPanel::closeEvent(QCloseEvent* event)
{
    // A blink tick may be changing the indicators from a nested event loop.
    waitWhile(m_host.busyFlags().blink, [this] { m_host.processEvents(); });
    event->accept();
    // Qt deletes a closed widget later, from the event loop, so a held MIN/MAX key could otherwise
    // still tick in between.
    m_mmaTimer->stop();
    m_host.panelClosed();
}

bool TfrmPanel::eventFilter(QObject* watched, QEvent* event)
{
    // The picture and the digits stand in for the missing title bar.
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton)
            break;
        m_dragging = true;
        // Global mouse position minus frame position: a press at (500, 300) with the frame at (40,
        // 30) gives (460, 270), and moving the mouse to (520, 310) puts the frame at (60, 40). In
        // an MDI area pos() counts from the parent, but that fixed difference is part of the
        // offset and cancels out.
        m_dragOffset = mouse->globalPosition().toPoint() - frame()->pos();
        return true;
    }
    case QEvent::MouseMove:
        if (m_dragging) {
            frame()->move(static_cast<QMouseEvent*>(event)->globalPosition().toPoint() - m_dragOffset);
            return true;
        }
        break;
    case QEvent::MouseButtonRelease:
        // Releasing another button during a drag does not end it.
        if (m_dragging && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            m_dragging = false;
            return true;
        }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void TfrmPanel::keyClicked(char letter)
{
    Link& link = m_host.link();
    if (isConfirmedKey(letter))
        link.SendKeyCommand(letter);
    else
        link.SendCommandUnconfirmed(letter);
}

// Starts the timer that measures the press. Either maxMinUp sends the short-press letter or
// maxMinTick the hold letter.
void TfrmPanel::maxMinDown()
{
    m_maxMinKey.press();
    m_mmaTimer->start();
}

void TfrmPanel::maxMinUp()
{
    switch (m_maxMinKey.release(m_host.link().connected())) {
    case MaxMinKey::Release::NoConnection:
        m_messages.showMessage(QStringLiteral("No Connection"));
        break;
    case MaxMinKey::Release::Handled:
        break;
    case MaxMinKey::Release::ShortPress:
        m_mmaTimer->stop();
        sendMaxMin(Letter::MaxMin);
        break;
    }
}

void TfrmPanel::maxMinTick()
{
    // While tick() returns false the timer keeps running and the press goes on being measured.
    if (!m_maxMinKey.tick())
        return;
    sendMaxMin(Letter::MaxMinHold);
    m_maxMinKey.endLongPress();
    m_mmaTimer->stop();
}

void TfrmPanel::sendMaxMin(char letter)
{
    waitForReceiver(m_host.busyFlags().receiver, m_host.clock(), kReceiverWaitMs);
    // Tested after the wait and not before it, since the connection may have gone in the meantime.
    if (m_host.link().connected())
        m_host.link().SendKeyCommand(letter);
}
