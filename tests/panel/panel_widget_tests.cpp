#include "PanelTestHost.h"
#include "Readings.h"

#include "panel/PanelArt.h"
#include "panel/PanelKeys.h"

#include "core/TextTable.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QToolButton>

namespace {

// Looks a widget up by object name and type, so one of another class counts as missing. A miss is
// recorded with ADD_FAILURE because the ASSERT macros need a function returning void; the caller
// then gets null.
template <typename T = QWidget> T* part(QWidget& panel, const QString& name)
{
    auto* widget = panel.findChild<T*>(name);
    if (!widget)
        ADD_FAILURE() << "no " << name.toStdString();
    return widget;
}

QLabel* label(QWidget& panel, const char* name)
{
    return part<QLabel>(panel, QString::fromLatin1(name));
}

// Sends the event straight to the target and returns when it has been handled, with no event loop
// and no real cursor. As Qt defines it, the held buttons of a release no longer include the one
// released.
void sendMouse(QWidget* target, QEvent::Type type, Qt::MouseButton button, QPoint local = {5, 5})
{
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent event(type, QPointF(local), QPointF(target->mapToGlobal(local)), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &event);
}

void press(QWidget* target, Qt::MouseButton button = Qt::LeftButton)
{
    sendMouse(target, QEvent::MouseButtonPress, button);
}

void release(QWidget* target, Qt::MouseButton button = Qt::LeftButton)
{
    sendMouse(target, QEvent::MouseButtonRelease, button);
}

void click(QWidget* target)
{
    press(target);
    release(target);
}

// A closed panel is deleted later, by an event loop that does not run here, so the pending
// deletions are carried out by hand. Until then the panel still exists.
void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// isHidden() asks for the widget's own hide state, so the answer does not depend on its window
// being on screen, as isVisible() would.
bool shown(QWidget& panel, const char* name)
{
    return !part(panel, QString::fromLatin1(name))->isHidden();
}

} // namespace

// host comes first because the panel is opened from it, and its destructor deletes the panels.
// After a test has closed the panel and flushed the deletions, the plain pointer is stale, while
// host.panel has turned null.
struct PanelTest : ::testing::Test {
    PanelTestHost host;
    TfrmPanel* panel = &host.openPanel();

    // The LCD image index a digit position shows; -1 while it shows none.
    int digitShown(int position)
    {
        const QPixmap shownImage = label(*panel, ("MainD" + std::to_string(position + 1)).c_str())->pixmap();
        if (shownImage.isNull())
            return -1;
        // Copies of a pixmap share its cache key, so a match tells which of the host's images the
        // panel used, without comparing pixels.
        for (int i = 0; i < kLcdImageCount; ++i)
            if (host.digits[std::size_t(i)].cacheKey() == shownImage.cacheKey())
                return i;
        // There is an image, but it is none of the host's. No expected row contains -2, so the
        // comparison fails.
        return -2;
    }
    std::array<int, 4> digits() { return {digitShown(0), digitShown(1), digitShown(2), digitShown(3)}; }

    QString letters() const { return host.peer.letters(); }
};

constexpr int B = kBlankDigit;

// ---- Window and display ---------------------------------------------------------------

TEST_F(PanelTest, WindowAndElementsAtTheirPlaces)
{
    EXPECT_EQ(panel->size(), QSize(215, 603));
    EXPECT_EQ(panel->windowTitle(), "Gerätesteuerung");
    EXPECT_TRUE(panel->windowFlags() & Qt::FramelessWindowHint);
    struct Place {
        const char* name;
        QRect geometry;
    };
    // Some of these places depend on each other. The picture starts at row 4 and its 599 rows end
    // at 603, the window's height. MainD3 ends at 101 + 17 = 118, where the decimal point starts,
    // and its 5 pixels lead to MainD4 at 123.
    const Place places[] = {
        {"imgPanel", {0, 4, 214, 599}},
        {"MainD1", {66, 492, 17, 28}},
        {"MainD2", {84, 492, 17, 28}},
        {"MainD3", {101, 492, 17, 28}},
        {"MainD4", {123, 492, 17, 28}},
        {"imgPoint", {118, 513, 5, 5}},
        {"lblRangeLow", {55, 456, 10, 12}},
        {"lblRangeHigh", {154, 456, 15, 12}},
        {"imgColorBar", {57, 447, 2, 8}},
        {"imgUNDER", {56, 526, 21, 7}},
        {"imgOVER", {149, 526, 17, 7}},
        {"imgAutoOff", {74, 434, 7, 7}},
        {"imgBatBar0", {49, 432, 22, 12}},
        {"imgBatBar3", {49, 432, 22, 12}},
        {"imgREAD", {132, 479, 30, 12}},
        {"lblReadNo", {163, 472, 17, 16}},
        {"lblNoConnection", {49, 408, 137, 19}},
        {"SpeedButton1", {169, 0, 16, 14}},
        {"SpeedButton2", {191, 0, 16, 14}},
    };
    for (const Place& p : places)
        EXPECT_EQ(part(*panel, QString::fromLatin1(p.name))->geometry(), p.geometry) << p.name;
    // The size of these depends on their text and font, so only the corner is compared.
    const std::pair<const char*, QPoint> autoSized[] = {
        {"lblMAX", {83, 433}}, {"lblMIN", {105, 433}}, {"lblFAST", {125, 433}},
        {"lbldBA", {145, 499}}, {"lblREC", {108, 520}}, {"lblTime", {80, 477}}, {"lblDate", {80, 466}},
    };
    for (const auto& [name, at] : autoSized)
        EXPECT_EQ(part(*panel, QString::fromLatin1(name))->pos(), at) << name;

    // At creation.
    EXPECT_EQ(digits(), (std::array<int, 4>{-1, -1, -1, -1}));
    // These captions have a text before the first frame, while the digits have no image yet.
    EXPECT_EQ(label(*panel, "lblFAST")->text(), "FAST");
    EXPECT_EQ(label(*panel, "lbldBA")->text(), "dBA");
    EXPECT_EQ(label(*panel, "lblNoConnection")->text(), "Keine Verbindung");
    for (const char* hidden : {"lblMAX", "lblMIN", "imgUNDER", "imgOVER", "imgAutoOff", "imgBatBar0",
             "imgBatBar1", "imgBatBar2", "imgBatBar3", "imgREAD", "lblReadNo", "lblNoConnection"})
        EXPECT_FALSE(shown(*panel, hidden)) << hidden;
    EXPECT_TRUE(shown(*panel, "imgPoint"));
}

TEST_F(PanelTest, DigitsOfTheDisplayedNumber)
{
    struct Step {
        int raw;
        std::array<int, 4> digits;
    };
    // The order matters: 12000 leaves the digits alone, so its row repeats the one before it.
    const Step steps[] = {
        {943, {B, 9, 4, 3}},
        {1999, {1, 9, 9, 9}},
        {10000, {B, 0, 0, 0}},
        {12000, {B, 0, 0, 0}}, // unchanged
        {1050, {1, 0, 5, 0}},
        {57, {B, 0, 5, 7}},
        {2345, {B, 3, 4, 5}},
    };
    for (const Step& s : steps) {
        panel->ShowReading(reading(kPlainA, kPlainB, s.raw));
        EXPECT_EQ(digits(), s.digits) << s.raw;
    }
}

TEST_F(PanelTest, UnchangedPositionsAreNotRedrawn)
{
    panel->ShowReading(reading(kPlainA, kPlainB, 943));
    // Wipe two positions behind the panel's back: only a real change draws them again.
    label(*panel, "MainD2")->clear();
    label(*panel, "MainD3")->clear();
    panel->ShowReading(reading(kPlainA, kPlainB, 943));
    EXPECT_EQ(digits(), (std::array<int, 4>{B, -1, -1, 3}));
    // MainD2 stays wiped although its digit is 9: the comparison is with the last number shown,
    // not with what the label holds. Only the third position differs between 943 and 953.
    panel->ShowReading(reading(kPlainA, kPlainB, 953));
    EXPECT_EQ(digits(), (std::array<int, 4>{B, -1, 5, 3}));
}

// The digits are pictures; a screen reader hears what they show from the display's
// picture, renewed at most once a second however fast the frames come.
TEST_F(PanelTest, AScreenReaderHearsTheLevelOnceASecond)
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QLabel* display = label(*panel, "imgPanel");
    panel->ShowReading(reading(kPlainA, kPlainB, 943));
    EXPECT_EQ(display->accessibleName(), "94,3 dBA " + fastCaption(true));
    host.f.clock.runFor(250);
    panel->ShowReading(reading(kPlainA, kPlainB, 955));
    EXPECT_EQ(display->accessibleName(), "94,3 dBA " + fastCaption(true)) << "a quarter of a second later";
    host.f.clock.runFor(800);
    panel->ShowReading(reading(0x08 | 0x80, kPlainB, 1300));
    EXPECT_EQ(display->accessibleName(), "130,0 dBA " + fastCaption(false) + " OVER");
    QLocale::setDefault(QLocale::c());
}

TEST_F(PanelTest, BarGraphWidth)
{
    // Raw values are tenths of a decibel, so 943 is 94.3 dB and 65 columns, and 1500 is held at
    // the 101 columns of 130 dB. The closing 300 shows that the bar shrinks again.
    const std::pair<int, int> cases[] = {{200, 0}, {290, 1}, {943, 65}, {1300, 101}, {1500, 101}, {300, 1}};
    for (const auto& [raw, width] : cases) {
        panel->ShowReading(reading(kPlainA, kPlainB, raw));
        const QWidget* bar = part(*panel, QStringLiteral("imgColorBar"));
        EXPECT_EQ(bar->width(), width) << raw;
        // The left edge stays put, so the bar grows to the right only.
        EXPECT_EQ(bar->x(), 57);
    }
}

TEST_F(PanelTest, IndicatorsFollowTheStatusBytes)
{
    struct Case {
        std::uint8_t a, b;
        std::int8_t readNumber;
        const char* rec;
        const char* fast;
        const char* weighting;
        bool under, over, clock;
        int battery;
        const char* readNo; // null: hidden
    };
    // Byte A: 0x01 REC, 0x08 dBA, 0x10 FAST, 0x40 UNDER, 0x80 OVER. Byte B: the low two bits are
    // the battery, 0x10 a full memory, 0x20 the clock, 0x40 a stored reading. In the third row
    // 0x89 is 0x80 + 0x08 + 0x01 and 0x51 is 0x40 + 0x10 + 1, so REC wins over the full memory and
    // read number 0 is shown, not hidden.
    const Case cases[] = {
        {0x19, 0x23, 0, "REC", "FAST", "dBA", false, false, true, 3, nullptr},
        {0x40, 0x10, 0, "FULL", "SLOW", "dBC", true, false, false, 0, nullptr},
        {0x89, 0x51, 0, "REC", "SLOW", "dBA", false, true, false, 1, "0"},
        {0x18, 0x62, -2, "", "FAST", "dBA", false, false, true, 2, "-2"},
    };
    for (const Case& c : cases) {
        panel->ShowReading(reading(c.a, c.b, 0x0857, 0x30, c.readNumber));
        const std::string row = std::to_string(c.a) + "/" + std::to_string(c.b);
        EXPECT_EQ(label(*panel, "lblREC")->text(), c.rec) << row;
        EXPECT_EQ(label(*panel, "lblFAST")->text(), c.fast) << row;
        EXPECT_EQ(label(*panel, "lbldBA")->text(), c.weighting) << row;
        EXPECT_EQ(shown(*panel, "imgUNDER"), c.under) << row;
        EXPECT_EQ(shown(*panel, "imgOVER"), c.over) << row;
        EXPECT_EQ(shown(*panel, "lblTime"), c.clock) << row;
        EXPECT_EQ(shown(*panel, "lblDate"), c.clock) << row;
        // Level 0 has an image of its own, so in each row one of the four is shown and the other
        // three are hidden.
        for (int bars = 0; bars < 4; ++bars)
            EXPECT_EQ(shown(*panel, ("imgBatBar" + std::to_string(bars)).c_str()), bars == c.battery) << row;
        EXPECT_EQ(shown(*panel, "lblReadNo"), c.readNo != nullptr) << row;
        EXPECT_EQ(shown(*panel, "imgREAD"), c.readNo != nullptr) << row;
        if (c.readNo) {
            EXPECT_EQ(label(*panel, "lblReadNo")->text(), c.readNo) << row;
        }
        EXPECT_FALSE(shown(*panel, "imgAutoOff"));
    }
    // The seconds byte 0x30 reads as 30, not 48: it is packed decimal.
    EXPECT_EQ(label(*panel, "lblTime")->text(), "09:05:30");
    EXPECT_EQ(label(*panel, "lblDate")->text(), "13-10-14");
}

// The pixels of a label's text that reach the screen, against a copy of it with room to
// spare: equal when nothing of the text is cut off.
std::pair<int, int> inkShownAndInk(QLabel& shownLabel)
{
    // The margins keep the text off the edges and sizeHint() includes them, so the copy has room
    // for all of it. Font, palette and alignment must match the original, or the two pixel counts
    // could not be compared.
    QLabel copy(shownLabel.text());
    copy.setFont(shownLabel.font());
    copy.setPalette(shownLabel.palette());
    copy.setAlignment(shownLabel.alignment());
    copy.setContentsMargins(10, 10, 10, 10);
    copy.resize(copy.sizeHint());
    const QImage free = copy.grab().toImage();
    // The corner lies inside the 10 pixel margin and is therefore plain background; each pixel
    // that differs from it counts as ink.
    const QRgb background = free.pixel(0, 0);
    auto ink = [background](const QImage& image) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += image.pixel(x, y) != background;
        return n;
    };
    // The label is grabbed at its real size, so text beyond its edges is missing from the first
    // count.
    return {ink(shownLabel.grab().toImage()), ink(free)};
}

TEST_F(PanelTest, CaptionsShowWholeAndTheClockClearOfREAD)
{
    // Memory-read mode with the clock shown, the widest captions, no connection.
    panel->ShowReading(reading(0x40, 0x63 | 0x10, 0x0857, 0x30, -12));
    panel->showNoConnection(true);
    for (const char* name : {"lblNoConnection", "lblReadNo", "lblTime", "lblDate", "lblREC", "lblFAST",
             "lbldBA", "lblRangeLow", "lblRangeHigh"}) {
        // lblReadNo has only 17 pixels for its three characters, so a font that is too wide shows
        // up here as a lower first count.
        const auto [shownInk, ink] = inkShownAndInk(*label(*panel, name));
        EXPECT_EQ(shownInk, ink) << name << " " << label(*panel, name)->text().toStdString();
    }
    panel->ShowReading(reading(0x40, 0x63 | 0x10, 0x0857, 0x30, 99));
    const auto [shownInk, ink] = inkShownAndInk(*label(*panel, "lblReadNo"));
    EXPECT_EQ(shownInk, ink) << "99";

    QLabel* time = label(*panel, "lblTime");
    // The time starts at 80 and imgREAD at 132, which leaves the text 52 pixels. sizeHint() gives
    // the width the text needs, whatever size the label has.
    EXPECT_LE(time->x() + time->sizeHint().width(), part(*panel, QStringLiteral("imgREAD"))->x());
}

TEST_F(PanelTest, MaxMinBlinkTogetherUntilSelectionOne)
{
    panel->ShowReading(reading(kMaxMinA, maxMinB(3), 943));
    // Each pass runs one blink interval and so one tick; the first tick switches both captions on.
    for (bool on : {true, false, true}) {
        host.f.clock.runFor(kMaxMinBlinkMs);
        EXPECT_EQ(shown(*panel, "lblMAX"), on);
        EXPECT_EQ(shown(*panel, "lblMIN"), on);
    }
    panel->ShowReading(reading(kMaxMinA, maxMinB(1), 943));
    // The checks repeat after one and two more intervals, when a blink timer still running would
    // have changed the captions.
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(shown(*panel, "lblMAX"));
        EXPECT_FALSE(shown(*panel, "lblMIN"));
        host.f.clock.runFor(kMaxMinBlinkMs);
    }
    panel->ShowReading(reading(kMaxMinA, maxMinB(2), 943));
    EXPECT_FALSE(shown(*panel, "lblMAX"));
    EXPECT_TRUE(shown(*panel, "lblMIN"));
    // Selection 0 leaves them as they are; MAX/MIN mode off hides both.
    panel->ShowReading(reading(kMaxMinA, maxMinB(0), 943));
    EXPECT_TRUE(shown(*panel, "lblMIN"));
    panel->ShowReading(reading(kPlainA, kPlainB, 943));
    EXPECT_FALSE(shown(*panel, "lblMIN"));
    EXPECT_FALSE(shown(*panel, "lblMAX"));
}

TEST_F(PanelTest, ReCreatedPanelShowsEverythingAtTheFirstFrame)
{
    // The host's PanelDisplay outlives the closed panel and still remembers this frame, so sending
    // it again would draw nothing unless a new panel brings a full redraw with it.
    const LiveReading recording = reading(0x01 | 0x10 | 0x40, 0x22, 943); // REC, C, FAST, UNDER
    panel->ShowReading(recording);
    panel->close();
    flushDeletes();
    EXPECT_FALSE(host.panel);

    TfrmPanel& again = host.openPanel();
    // digits() works through the fixture's pointer, which still holds the deleted panel and has to
    // be moved on first.
    panel = &again;
    EXPECT_EQ(digits(), (std::array<int, 4>{-1, -1, -1, -1}));
    EXPECT_EQ(label(again, "lblREC")->text(), "");
    again.ShowReading(recording);
    EXPECT_EQ(digits(), (std::array<int, 4>{B, 9, 4, 3}));
    EXPECT_EQ(label(again, "lblREC")->text(), "REC");
    EXPECT_EQ(label(again, "lbldBA")->text(), "dBC");
    EXPECT_TRUE(shown(again, "imgBatBar2"));
    EXPECT_TRUE(shown(again, "imgUNDER"));
    // The clock follows at the next change of the seconds byte.
    EXPECT_EQ(label(again, "lblTime")->text(), "");
    again.ShowReading(reading(0x01 | 0x10 | 0x40, 0x22, 943, 0x31));
    EXPECT_EQ(label(again, "lblTime")->text(), "09:05:31");
}

TEST_F(PanelTest, AfterAReconnectionRecWaitsForNewStatusBytes)
{
    panel->ShowReading(reading(kPlainA | 0x01, kPlainB, 943));
    // This blanks the caption, but the status bytes last seen are still remembered, so the same
    // frame counts as unchanged and does not bring REC back.
    panel->showConnected();
    EXPECT_EQ(label(*panel, "lblREC")->text(), "");
    panel->ShowReading(reading(kPlainA | 0x01, kPlainB, 943));
    EXPECT_EQ(label(*panel, "lblREC")->text(), "");
    // One battery bar fewer, 0x22 after 0x23, makes the status bytes differ, and the captions are
    // written again, REC among them.
    panel->ShowReading(reading(kPlainA | 0x01, kPlainB - 1, 943));
    EXPECT_EQ(label(*panel, "lblREC")->text(), "REC");

    panel->showNoConnection(true);
    EXPECT_TRUE(shown(*panel, "lblNoConnection"));
    panel->showNoConnection(false);
    EXPECT_FALSE(shown(*panel, "lblNoConnection"));
}

TEST_F(PanelTest, DraggingThePictureOrADigitMovesTheWindow)
{
    for (const char* handle : {"imgPanel", "MainD3"}) {
        QWidget* grip = part(*panel, QString::fromLatin1(handle));
        // Taken anew for each handle, because the first drag has already moved the window.
        const QPoint before = panel->pos();
        sendMouse(grip, QEvent::MouseButtonPress, Qt::LeftButton, {5, 5});
        // The window follows; the grip moves with it, so map from where the press was.
        QMouseEvent move(QEvent::MouseMove, QPointF(35, 15), QPointF(grip->mapToGlobal(QPoint(5, 5)) + QPoint(30, 10)),
            Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(grip, &move);
        sendMouse(grip, QEvent::MouseButtonRelease, Qt::LeftButton, {35, 15});
        EXPECT_EQ(panel->pos(), before + QPoint(30, 10)) << handle;
    }
    // Other labels do not grip.
    const QPoint before = panel->pos();
    // Qt hands a mouse event that a widget does not accept on to its parent, so this also shows
    // that the panel behind the caption does not start a drag.
    QWidget* fast = part(*panel, QStringLiteral("lblFAST"));
    sendMouse(fast, QEvent::MouseButtonPress, Qt::LeftButton);
    QMouseEvent move(QEvent::MouseMove, QPointF(30, 30), QPointF(fast->mapToGlobal(QPoint(30, 30))),
        Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(fast, &move);
    sendMouse(fast, QEvent::MouseButtonRelease, Qt::LeftButton);
    EXPECT_EQ(panel->pos(), before);
}

TEST_F(PanelTest, CloseWaitsForTheBlinkTick)
{
    // The test does not run the clock while the panel closes, so the flag can fall only if close()
    // lets virtual time pass as it waits. The callback then clears it 40 ms in.
    host.f.busy.blink = true;
    const std::uint32_t start = host.f.clock.tickMs();
    const int id = host.f.clock.onTick([&] {
        if (host.f.clock.tickMs() - start == 40)
            host.f.busy.blink = false;
    });
    QPointer<TfrmPanel> watched = panel;
    EXPECT_TRUE(panel->close());
    // The callback refers to locals of this test, while the clock lives on in the fixture.
    host.f.clock.remove(id);
    EXPECT_GE(host.f.clock.tickMs() - start, 40u);
    EXPECT_EQ(host.closedCount, 1);
    flushDeletes();
    EXPECT_FALSE(watched);
}

// ---- Keys -----------------------------------------------------------------------------

TEST_F(PanelTest, KeysAreHandCursorAreasOnTopOfThePicture)
{
    for (const PanelKey& key : kPanelKeys) {
        QWidget* area = part(*panel, QString::fromLatin1(key.name));
        EXPECT_EQ(area->geometry(), QRect(key.left, key.top, key.width, key.height)) << key.name;
        EXPECT_EQ(area->cursor().shape(), Qt::PointingHandCursor) << key.name;
        // childAt() returns the topmost child, so this fails if the picture or another label
        // covers the middle of the key.
        EXPECT_EQ(panel->childAt(area->geometry().center()), area) << key.name;
        // The text is compared exactly, with its double space and the space before the full stop.
        const QString hint = key.kind == PanelKey::Kind::MaxMin
            ? QStringLiteral("single click to change MAX/MIN mode, mouse down 2 seconds  to cancel .")
            : QString();
        EXPECT_EQ(area->toolTip(), hint) << key.name;
    }
}

TEST_F(PanelTest, EveryKeySendsItsCommand)
{
    host.connect();
    // The letter a is the resume frame after a confirmed key: btnREC sends E, the meter echoes it,
    // and a follows.
    const std::pair<const char*, const char*> keys[] = {
        {"btnRECALL", "Qa"}, {"btnREC", "Ea"}, {"btnMEM", "Ra"}, {"Label1", "Sa"}, {"btnINTV", "Ta"},
        {"btnAC", "Ca"}, {"btnFast", "Fa"},
        // Not confirmed: one frame, no resume after it.
        {"btnLevel", "l"}, {"btnDown", "L"}, {"btnBackLight", "W"},
    };
    for (const auto& [name, sent] : keys) {
        // The peer keeps what it has received, so the record is emptied for each key.
        host.peer.received.clear();
        click(part(*panel, QString::fromLatin1(name)));
        EXPECT_EQ(letters(), sent) << name;
    }
}

TEST_F(PanelTest, UpArrowWritesOneFrameAndNothingFollows)
{
    host.connect();
    // Connecting may already have written frames, so only the growth from here counts.
    const qsizetype before = host.f.port.written().size();
    click(part(*panel, QStringLiteral("btnLevel")));
    // Two seconds leave room for a repeat or a resume frame to turn up late.
    host.f.clock.runFor(2000);
    ASSERT_EQ(host.f.port.written().size(), before + 1);
    EXPECT_EQ(host.f.port.written().back(), commandFrame('l'));
}

TEST_F(PanelTest, KeysSendWithoutAConnection)
{
    // With no meter the confirmed keys make their three attempts and give up.
    host.f.port.addDevice("ttyS0", &host.peer);
    // The port is opened directly instead of through host.connect(), so the peer records what is
    // written while the link stays unconnected.
    host.f.link.setPortList(host.f.port.listPorts());
    host.f.port.open();
    ASSERT_FALSE(host.f.link.connected());
    click(part(*panel, QStringLiteral("btnREC")));
    // E goes out three times without an answer, and the resume frame follows all the same.
    EXPECT_EQ(letters(), "EEEa");
}

TEST_F(PanelTest, MaxMinShortPress)
{
    host.connect();
    QWidget* key = part(*panel, QStringLiteral("btnMaxMin"));
    press(key);
    // The key's ticks come a second apart, so the release falls before the first of them.
    host.f.clock.runFor(500);
    release(key);
    EXPECT_EQ(letters(), "Ma");
    // Runs well past 3000 ms after the press, when a third tick would have sent N.
    host.f.clock.runFor(4000);
    EXPECT_FALSE(letters().contains(u'N'));
    // lastTimer is the timer the host created last, which is the one the panel uses for this key.
    EXPECT_FALSE(host.lastTimer->isActive());
    EXPECT_TRUE(host.messages.isEmpty());
}

TEST_F(PanelTest, MaxMinLongPressSendsAtTheThirdTickAndTheReleaseNothing)
{
    host.connect();
    QWidget* key = part(*panel, QStringLiteral("btnMaxMin"));
    const std::uint32_t pressedAt = host.f.clock.tickMs();
    press(key, Qt::RightButton); // any button
    // Two ticks have passed by now, at 1000 and 2000 ms, and neither sends anything.
    host.f.clock.runFor(2900);
    EXPECT_TRUE(host.peer.received.empty());
    host.f.clock.runFor(600);
    // Has to end the test on a mismatch, since front() on an empty record is undefined.
    ASSERT_EQ(letters(), "Na");
    EXPECT_EQ(host.peer.received.front().tick - pressedAt, 3000u);
    // N has gone out already, so the release must not add the M of a short press.
    release(key, Qt::RightButton);
    EXPECT_EQ(letters(), "Na");
    EXPECT_FALSE(host.lastTimer->isActive());
}

TEST_F(PanelTest, MaxMinReleasedWithoutAConnection)
{
    QWidget* key = part(*panel, QStringLiteral("btnMaxMin"));
    press(key);
    host.f.clock.runFor(500);
    release(key);
    EXPECT_EQ(host.messages, QStringList{"No Connection"});
    // Without a connection the press stays pending, so the timer goes on after the release.
    EXPECT_TRUE(host.lastTimer->isActive());
    // 500 + 2600 is 3100 ms, just past the third tick, which ends the press without a frame or a
    // second message.
    host.f.clock.runFor(2600);
    EXPECT_FALSE(host.lastTimer->isActive());
    EXPECT_TRUE(host.f.port.written().isEmpty());
    EXPECT_EQ(host.messages.size(), 1);
}

TEST_F(PanelTest, PowerKeyAndCloseButtonCloseThePanel)
{
    // The fixture's own pointer is stale after the first pass, so both passes go through
    // host.panel.
    for (const char* closer : {"btnPower", "SpeedButton2"}) {
        TfrmPanel& current = *host.panel;
        QWidget* target = part(current, QString::fromLatin1(closer));
        // SpeedButton2 is a real button and can be clicked as such, while btnPower is an area that
        // needs a press and a release.
        if (auto* button = qobject_cast<QToolButton*>(target))
            button->click();
        else
            click(target);
        // Null before any deletion has run, because panelClosed() clears it.
        EXPECT_FALSE(host.panel) << closer;
        EXPECT_FALSE(host.controlPanelChecked) << closer;
        flushDeletes();
        host.openPanel();
    }
    EXPECT_EQ(host.closedCount, 2);
}

TEST_F(PanelTest, InTheChildAreaTheButtonsAndTheGripActOnTheSubwindow)
{
    // The area takes over the panel once it is added, and it is destroyed before host. The host
    // keeps QPointers, so it does not delete a panel that is already gone.
    QMdiArea area;
    area.resize(800, 700);
    QMdiSubWindow* sub = area.addSubWindow(panel, Qt::SubWindow | Qt::FramelessWindowHint);
    area.show();
    sub->move(0, 0);
    // Without a frame the subwindow adds nothing around the panel.
    EXPECT_EQ(sub->size(), panel->size());

    QWidget* grip = part(*panel, QStringLiteral("imgPanel"));
    sendMouse(grip, QEvent::MouseButtonPress, Qt::LeftButton, {5, 5});
    QMouseEvent move(QEvent::MouseMove, QPointF(25, 25), QPointF(grip->mapToGlobal(QPoint(25, 25))),
        Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(grip, &move);
    sendMouse(grip, QEvent::MouseButtonRelease, Qt::LeftButton, {5, 5});
    // From 5 to 25 is 20 each way, and it is the subwindow that has to move, not the panel within
    // it.
    EXPECT_EQ(sub->pos(), QPoint(20, 20));

    part<QToolButton>(*panel, QStringLiteral("SpeedButton1"))->click();
    EXPECT_TRUE(sub->isMinimized());
    sub->showNormal();

    // Closing the panel has to take its subwindow along, or an empty one would stay in the area.
    QPointer<QMdiSubWindow> watched = sub;
    part<QToolButton>(*panel, QStringLiteral("SpeedButton2"))->click();
    EXPECT_EQ(host.closedCount, 1);
    flushDeletes();
    EXPECT_FALSE(watched);
    EXPECT_TRUE(area.subWindowList().isEmpty());
}

// ---- Artwork --------------------------------------------------------------------------

TEST(LcdDigits, SevenSegmentsOfEveryImage)
{
    // a b c d e f g, sampled at the middle of each segment.
    const QPoint centres[7] = {{8, 3}, {13, 8}, {13, 19}, {8, 24}, {2, 19}, {2, 8}, {8, 13}};
    // One entry per image index, naming the segments that are lit. The letters follow the order of
    // centres, so char('a' + s) belongs to centres[s]; index 8 lights all seven and index 10 none.
    const char* lit[kLcdImageCount] = {"abcdef", "bc", "abdeg", "abcdg", "bcfg", "acdfg", "acdefg",
        "abc", "abcdefg", "abcdfg", "", "g", "g", "def", "adefg", "eg"};
    const auto images = drawLcdDigits();
    for (int i = 0; i < kLcdImageCount; ++i) {
        const QImage image = images[std::size_t(i)].toImage();
        // Checked before sampling, because the points reach down to row 24 and must lie inside the
        // image.
        ASSERT_EQ(image.size(), QSize(17, 28));
        for (int s = 0; s < 7; ++s) {
            const bool on = std::string_view(lit[i]).find(char('a' + s)) != std::string_view::npos;
            EXPECT_EQ(image.pixel(centres[s]), on ? kLcdInk : kLcdBackground)
                << "image " << i << " segment " << char('a' + s);
        }
    }
}

TEST(PanelArt, PictureAndIndicatorSizes)
{
    EXPECT_EQ(drawMeterPicture().size(), QSize(214, 599));
    EXPECT_EQ(drawDecimalPoint().size(), QSize(5, 5));
    // As wide as the longest bar that barWidth() gives.
    EXPECT_EQ(drawColorBar().size(), QSize(101, 8));
    EXPECT_EQ(drawBattery(3).size(), QSize(22, 12));
    EXPECT_EQ(drawUnder().size(), QSize(21, 7));
    EXPECT_EQ(drawOver().size(), QSize(17, 7));
    EXPECT_EQ(drawRead().size(), QSize(30, 12));
    EXPECT_EQ(drawAutoOff().size(), QSize(7, 7));
    // The display window lies behind the display elements.
    const QImage picture = drawMeterPicture().toImage();
    // The points are in window coordinates and the picture starts kPictureTop rows down, so that
    // offset comes off before sampling.
    for (const QPoint at : {QPoint(50, 420), QPoint(180, 535), QPoint(100, 480)})
        EXPECT_EQ(picture.pixel(at - QPoint(0, kPictureTop)), kLcdBackground) << at.x() << "," << at.y();
}

// QApplication must exist before the first QWidget or QPixmap, hence a main() of our own. The
// fixtures are built inside RUN_ALL_TESTS(), and the application object lives until that has
// returned.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
