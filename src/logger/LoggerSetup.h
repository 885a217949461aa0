#pragma once

#include "SetupFrames.h"

#include "core/BusyFlags.h"
#include "core/Clock.h"
#include "core/DateFormat.h"
#include "core/MessageView.h"
#include "core/SystemFormats.h"
#include "core/Timer.h"
#include "meter/SerialPort.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The information fields of the setup window.
enum class SetupField { FirmwareVersion, MeterTime, RecordingInterval, DataSets, MemoryAvailable, MemoryTest };

// What the logger setup shows through its window, beside its messages and questions. The
// logic never touches a widget.
class SetupView {
public:
    virtual ~SetupView() = default;

    virtual void setBusyCursor(bool on) = 0;
    virtual void setField(SetupField field, const QString& text) = 0;
    // The diagnostic grid: two rows, the first emptied with "00" in its first cell.
    virtual void startMemoryTestGrid() = 0;
    // The cells from column 1 of the last row, then a new empty row scrolled into view.
    virtual void addMemoryTestRow(const QStringList& cells) = 0;
    // The information window of the combined action with the step under way; closing
    // twice is harmless.
    virtual void showStep(const QString& text) = 0;
    virtual void closeSteps() = 0;
};

// What the setup runs on: the main port, which every action closes and opens again, the
// setup window's own port on the same device, and the main window's watchdog and flags.
struct SetupLink {
    SerialPort& comm1;
    SerialPort& comm2;
    Clock& clock;
    Timer& mainTimer;
    BusyFlags& busy;
    EventPump pump;
    DateFormat dateFormat;
    SystemFormats formats;
};

// The logger setup window's actions: the meter's clock, its recording interval, the erase,
// the read of the logger information and all of them in one go. Each action takes the
// device from the main port, holds one conversation on the setup port and gives the device
// back (main port open, watchdog running, the meter told to resume) however it ended.
class LoggerSetup {
public:
    static constexpr int kOpenAttempts = 3;
    static constexpr std::uint32_t kFlagWaitMs = 2500;
    static constexpr std::uint32_t kPortHandOverMs = 5000;
    static constexpr std::uint32_t kAnswerWaitMs = 2500;
    static constexpr std::uint32_t kMemoryTestWaitMs = 1500;
    static constexpr std::uint32_t kEraseMs = 2500;

    LoggerSetup(SetupLink link, SetupView& view, MessageView& messages);

    void Button1Click();
    void Button2Click(const QString& minutes, const QString& seconds);
    void Button3Click();
    void Button4Click();
    void Button5Click(const QString& minutes, const QString& seconds);

    // Closes the main port and opens the setup port on its device; true when it is open.
    bool OpenSetupPort();
    // True when the meter echoed the frame.
    bool SendSetupFrameConfirmed(const CommandFrame& frame);
    // Writes the test value to the eight test pages and reads it back; true when all did.
    bool MemoryTest();

private:
    // Runs one action's conversation (which gives its message, empty for none, and the
    // given one after a port error), then shows the message and gives the device back.
    void runAction(const std::function<QString()>& conversation, const QString& afterPortError = QString());
    void handBack();
    void openConversation();
    void purgeSettled();
    // The clock request and the computer's time; the message to show when both were echoed.
    std::optional<QString> setClock();
    // Empties what a read fills in, but the firmware version and the memory test.
    void clearReadFields();
    // The read from the version on; true when it came to the memory test.
    bool readInformation();
    qint64 waitForBytes(qint64 n, std::uint32_t ms);
    void writeFrame(const CommandFrame& frame);

    SetupLink m_link;
    SetupView& m_view;
    MessageView& m_messages;
};
