#include "LoggerSetup.h"

#include "BlockTransfer.h"
#include "LoggerCommands.h"

#include <QScopeGuard>

#include <optional>

namespace {

// The setup window speaks English only; the combined action's steps are Chinese.
const QString kClockFail = QStringLiteral("Meter time updated fail");
const QString kInvalidInput = QStringLiteral("Invalid Input");
const QString kIntervalDone = QStringLiteral("Recording Interval Setup Successfully");
const QString kIntervalFail = QStringLiteral("Recording Interval Setup Fail");
const QString kEraseDone = QStringLiteral("Memory erased successfully");
const QString kEraseFail = QStringLiteral("Memory erased fail");
const QString kTestPassed = QStringLiteral("OK");
const QString kTestFailed = QStringLiteral("False");
const QString kTestSkipped = QStringLiteral("Skipped: data sets reach 0x8F00, which the test overwrites");
const QString kStepClock = QStringLiteral("開始設定電表時間");
const QString kStepInterval = QStringLiteral("設定記錄間隔");
const QString kStepErase = QStringLiteral("清除記憶體");
const QString kStepRead = QStringLiteral("開始測試記憶體");
const QString kStepsEnd = QStringLiteral("Preparing to load .....");
const QString kCombinedFail = QStringLiteral("設定失敗");

constexpr std::uint32_t kStepMs = 100;
constexpr std::uint32_t kBeforeTestMs = 1500;
constexpr std::uint32_t kBeforeReopenMs = 300;
constexpr int kBlockAttempts = 3;

} // namespace

LoggerSetup::LoggerSetup(SetupLink link, SetupView& view, MessageView& messages)
    : m_link(std::move(link)), m_view(view), m_messages(messages)
{
}

void LoggerSetup::writeFrame(const CommandFrame& frame)
{
    m_link.comm2.write(toBytes(frame));
}

// Returns the number of bytes waiting, which can be less than n after a timeout or more than n
// when extra bytes came. Callers compare it for equality, so surplus bytes count as a failure too.
// The unsigned difference survives a wrap of the tick counter: from 0xFFFFFFF0 to 0x10 it gives 32
// ms.
qint64 LoggerSetup::waitForBytes(qint64 n, std::uint32_t ms)
{
    Clock& clock = m_link.clock;
    const std::uint32_t start = clock.tickMs();
    qint64 waiting = m_link.comm2.bytesWaiting();
    while (waiting < n && clock.tickMs() - start < ms) {
        clock.yieldStep();
        waiting = m_link.comm2.bytesWaiting();
    }
    return waiting;
}

// Repeats the whole hand-over up to kOpenAttempts times. Even when it returns false the main timer
// is stopped and comm1 is closed, so the caller must give both back in either case.
bool LoggerSetup::OpenSetupPort()
{
    SetupLink& l = m_link;
    for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
        waitWhile(l.busy.timer, l.pump, l.clock, kFlagWaitMs);
        l.mainTimer.stop();
        waitWhile(l.busy.receiver, l.pump, l.clock, kFlagWaitMs);
        l.comm1.close();
        // The driver needs its time before the device opens again.
        BusyWait(l.clock, kPortHandOverMs);
        l.comm2.setDevice(l.comm1.device());
        // The setup code polls bytesWaiting and reads the answers itself, so no receive handler
        // may take them first.
        l.comm2.detachReceiveHandler();
        try {
            l.comm2.open();
        } catch (const PortError&) {
        }
        if (l.comm2.isOpen())
            return true;
    }
    return false;
}

// Writes the frame up to three times until eight bytes are waiting, then compares them with what
// was sent. The input should be empty at the call: one stale byte in front shifts the echo and the
// comparison fails.
bool LoggerSetup::SendSetupFrameConfirmed(const CommandFrame& frame)
{
    const QByteArray sent = toBytes(frame);
    for (int attempt = 0; attempt < 3; ++attempt) {
        m_link.comm2.write(sent);
        if (waitForBytes(kCommandFrameSize, kAnswerWaitMs) == kCommandFrameSize)
            break;
    }
    return m_link.comm2.bytesWaiting() == kCommandFrameSize && m_link.comm2.read(kCommandFrameSize) == sent;
}

void LoggerSetup::openConversation()
{
    BusyWait(m_link.clock, kStepMs);
    writeFrame(kSetupOpen);
    BusyWait(m_link.clock, kStepMs);
    // Writes leave at once, so only the input holds anything to purge.
    m_link.comm2.purgeInput();
}

// The first wait lets late bytes of the previous step arrive, so that the purge catches them as
// well.
void LoggerSetup::purgeSettled()
{
    BusyWait(m_link.clock, kStepMs);
    m_link.comm2.purgeInput();
    BusyWait(m_link.clock, kStepMs);
}

// comm2 has to close first because both ports use the same device. The open and the write are
// caught separately, so the timer starts again even when comm1 cannot be opened.
void LoggerSetup::handBack()
{
    m_link.comm2.close();
    try {
        m_link.comm1.open();
    } catch (const PortError&) {
    }
    m_link.mainTimer.start();
    try {
        m_link.comm1.write(toBytes(kSetupResume));
    } catch (const PortError&) {
    }
}

void LoggerSetup::runAction(const std::function<QString()>& conversation, const QString& afterPortError)
{
    const auto giveBack = qScopeGuard([this] { handBack(); });
    QString message;
    {
        m_view.setBusyCursor(true);
        const auto normalCursor = qScopeGuard([this] { m_view.setBusyCursor(false); });
        try {
            message = conversation();
        } catch (const PortError&) {
            message = afterPortError;
        }
    }
    if (!message.isEmpty())
        m_messages.showMessage(message);
}

// Works in two confirmed steps, the request and then the data, and returns no text when either
// lacks its echo. The time is taken only after the first echo and the wait, so that it is fresh
// when sent. The message is built from the frame that went out.
std::optional<QString> LoggerSetup::setClock()
{
    if (!SendSetupFrameConfirmed(kClockRequest))
        return std::nullopt;
    BusyWait(m_link.clock, kStepMs);
    const CommandFrame data = clockDataFrame(toQDateTime(m_link.clock.now()));
    // An unechoed clock data frame may have set nothing, or a wrong time.
    if (!SendSetupFrameConfirmed(data))
        return std::nullopt;
    return clockSetMessage(data);
}

// Emptied before a read, so that one that breaks off leaves blanks instead of values from an
// earlier read.
void LoggerSetup::clearReadFields()
{
    for (SetupField f :
        {SetupField::MeterTime, SetupField::RecordingInterval, SetupField::DataSets, SetupField::MemoryAvailable})
        m_view.setField(f, QString());
}

void LoggerSetup::Button1Click()
{
    runAction([this] {
        if (!OpenSetupPort())
            return kClockFail;
        openConversation();
        BusyWait(m_link.clock, kStepMs);
        return setClock().value_or(kClockFail);
    });
}

void LoggerSetup::Button2Click(const QString& minutes, const QString& seconds)
{
    const std::optional<IntervalBytes> interval = intervalFromFields(minutes, seconds);
    if (!interval) {
        m_messages.showMessage(kInvalidInput);
        return;
    }
    runAction([this, interval] {
        if (!OpenSetupPort())
            return kIntervalFail;
        openConversation();
        if (!SendSetupFrameConfirmed(intervalFrame(*interval)))
            return kIntervalFail;
        BusyWait(m_link.clock, kStepMs);
        writeFrame(kSetupBoot);
        return kIntervalDone;
    });
}

void LoggerSetup::Button3Click()
{
    if (!askYesNo(m_messages, eraseQuestion()))
        return;
    // Only a conversation that ran to its end may say the memory is erased.
    runAction(
        [this] {
            if (!OpenSetupPort())
                return kEraseFail;
            openConversation();
            writeFrame(kSetupErase);
            BusyWait(m_link.clock, kEraseMs);
            writeFrame(kSetupBoot);
            return kEraseDone;
        },
        kEraseFail);
}

void LoggerSetup::Button4Click()
{
    runAction([this] {
        clearReadFields();
        if (OpenSetupPort()) {
            openConversation();
            // The result is not needed here: fields read before a failure stay filled, and the
            // rest stay as they were.
            readInformation();
        }
        return QString();
    });
}

// Reads version, clock and memory header in turn and fills each field as its answer arrives,
// giving up at the first one that fails. True means the information was read; a failed or skipped
// memory test shows only in its own field.
bool LoggerSetup::readInformation()
{
    SerialPort& port = m_link.comm2;
    writeFrame(kVersionRequest);
    if (waitForBytes(kVersionAnswerSize, kAnswerWaitMs) != kVersionAnswerSize)
        return false;
    m_view.setField(SetupField::FirmwareVersion, firmwareVersionText(port.read(kVersionAnswerSize), m_link.formats));

    writeFrame(kClockReadRequest);
    if (waitForBytes(kClockAnswerSize, kAnswerWaitMs) != kClockAnswerSize)
        return false;
    m_view.setField(SetupField::MeterTime, meterTimeText(port.read(kClockAnswerSize), m_link.dateFormat));

    if (!SendSetupFrameConfirmed(kSetupStream))
        return false;
    QByteArray block;
    // A block that is short or fails its check leaves the array empty, which starts the next of
    // three attempts. The repeated request's own result is ignored, because the wait for the block
    // decides.
    for (int attempt = 0; attempt < kBlockAttempts && block.isEmpty(); ++attempt) {
        if (attempt > 0) {
            port.purgeInput();
            SendSetupFrameConfirmed(kSetupStream);
        }
        if (waitForBytes(kBlockWireSize, kAnswerWaitMs) != kBlockWireSize)
            continue;
        block = port.read(kBlockWireSize);
        // The memory test rests on the pointer in this block: a damaged one is asked for again.
        if (blockCheck(QByteArrayView(block).first(kBlockSize)) != std::uint8_t(block[kBlockSize]))
            block.clear();
    }
    if (block.isEmpty())
        return false;
    const MemoryHeader header = memoryHeader(block);
    m_view.setField(SetupField::DataSets, QString::number(header.dataSets));
    m_view.setField(SetupField::RecordingInterval, header.interval);
    // The meter goes on streaming until it is stopped. The wait and the purge then remove what was
    // still on its way, which would otherwise mix with the memory test's answers.
    writeFrame(kSetupStop);
    BusyWait(m_link.clock, kStepMs);
    port.purgeInput();
    m_view.setField(SetupField::MemoryAvailable, QString::number(memoryAvailable(header.pointer)));

    // The test writes into the recording area: never over recorded data.
    if (!memoryTestAllowed(header.pointer)) {
        m_view.setField(SetupField::MemoryTest, kTestSkipped);
        return true;
    }
    BusyWait(m_link.clock, kBeforeTestMs);
    m_view.setField(SetupField::MemoryTest, MemoryTest() ? kTestPassed : kTestFailed);
    return true;
}

// Writes and then reads back one page after the other and stops at the first answer that is
// missing or wrong. The caller must have made sure that the pages hold no recorded data, as they
// are overwritten.
bool LoggerSetup::MemoryTest()
{
    SerialPort& port = m_link.comm2;
    Clock& clock = m_link.clock;
    m_view.startMemoryTestGrid();
    for (int k = 0; k < kMemoryTestPages; ++k) {
        const std::uint8_t page = memoryTestPage(k);
        const CommandFrame write = memoryTestWriteFrame(page);
        port.purgeInput();
        const std::uint32_t start = clock.tickMs();
        writeFrame(write);
        if (waitForBytes(kMemoryTestAnswerSize, kMemoryTestWaitMs) != kMemoryTestAnswerSize)
            return false;
        const QByteArray written = port.read(kMemoryTestAnswerSize);
        // The row is added before the answer is judged, so a page with a wrong answer still
        // appears in the grid with its time. The time runs from just before the write until the
        // answer has been read.
        m_view.addMemoryTestRow(memoryTestRow(written, clock.tickMs() - start));
        if (!memoryTestAnswerGood(written, write))
            return false;

        const CommandFrame read = memoryTestReadFrame(page);
        port.purgeInput();
        writeFrame(read);
        if (waitForBytes(kMemoryTestAnswerSize, kMemoryTestWaitMs) != kMemoryTestAnswerSize
            || !memoryTestAnswerGood(port.read(kMemoryTestAnswerSize), read))
            return false;
    }
    return true;
}

void LoggerSetup::Button5Click(const QString& minutes, const QString& seconds)
{
    const std::optional<IntervalBytes> interval = intervalFromFields(minutes, seconds);
    if (!interval) {
        m_messages.showMessage(kInvalidInput);
        return;
    }
    // The combined action erases as well: the same question as the erase alone.
    if (!askYesNo(m_messages, eraseQuestion()))
        return;
    SetupLink& l = m_link;
    bool done = false;
    m_view.showStep(kStepClock);
    m_view.setBusyCursor(true);
    try {
        done = OpenSetupPort() && [&] {
            openConversation();
            BusyWait(l.clock, kStepMs);
            if (!setClock())
                return false;
            m_view.showStep(kStepInterval);
            purgeSettled();
            if (!SendSetupFrameConfirmed(intervalFrame(*interval)))
                return false;
            m_view.showStep(kStepErase);
            purgeSettled();
            writeFrame(kSetupErase);
            BusyWait(l.clock, kEraseMs);
            m_view.showStep(kStepRead);
            clearReadFields();
            purgeSettled();
            return readInformation();
        }();
    } catch (const PortError&) {
    }
    m_view.showStep(kStepsEnd);
    m_view.closeSteps();
    m_view.setBusyCursor(false);
    if (!done)
        m_messages.showMessage(kCombinedFail);
    BusyWait(l.clock, kStepMs);
    try {
        writeFrame(kSetupBoot);
    } catch (const PortError&) {
    }
    BusyWait(l.clock, kStepMs);
    l.comm2.close();
    BusyWait(l.clock, kBeforeReopenMs);
    try {
        l.comm1.open();
        l.comm1.write(toBytes(kSetupResume));
    } catch (const PortError&) {
    }
    l.mainTimer.start();
}
