#include "LoggerCommands.h"

#include "BlockTransfer.h"

#include "core/TextTable.h"
#include "meter/CommandLetters.h"

#include <QScopeGuard>

namespace {

// Fixed texts, German in both languages.
const QString kRecordingBeforeOpen = QStringLiteral(
    "Das Kelvra SLM nimmt Messwerte auf, bitte stoppen Sie die Messung bevor Sie Daten öffnen.");
const QString kRecordingBeforeErase = QStringLiteral(
    "Das Kelvra SLM nimmt Messwerte auf, bitte stoppen Sie die Messung bevor Sie Daten löschen.");
const QString kEraseQuestion = QStringLiteral("Möchten Sie sicher die Daten löschen ?");

constexpr std::uint32_t kWindowSettleMs = 100;
constexpr std::uint32_t kPurgeSettleMs = 300;
constexpr std::uint32_t kReattachSettleMs = 500;
constexpr std::uint8_t kCalibrate = 'J';

} // namespace

QString eraseQuestion()
{
    return kEraseQuestion;
}

// Spaces around the number are accepted: " 11 " gives 11, while "0", "12", "1.5" and an empty
// field give no value.
std::optional<int> calibrationValue(const QString& text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok || value < kLowestCalibration || value > kHighestCalibration)
        return std::nullopt;
    return value;
}

// The low value goes out before the high one, the reverse of the parameters: hi 11 and lo 1 give
// 02 4A 01 0B 00 00 00 03.
CommandFrame calibrationFrame(int hi, int lo)
{
    return {kStx, kCalibrate, std::uint8_t(lo), std::uint8_t(hi), 0, 0, 0, kEtx};
}

LoggerCommands::LoggerCommands(Link& link, LoggerRequest& request, Timer& mainTimer, BusyFlags& busy,
    EventPump pump, LoggerCommandView& view, MessageView& messages, SystemFormats formats)
    : m_link(link), m_request(request), m_mainTimer(mainTimer), m_busy(busy), m_pump(std::move(pump)),
      m_view(view), m_messages(messages), m_formats(std::move(formats))
{
}

void LoggerCommands::RECALL1Click()
{
    m_view.openCaptureWindow();
    // The guards come before anything is emptied: a click without a meter must not cost
    // the values the window shows, which may be their only copy.
    if (!m_link.connected()) {
        m_messages.showMessage(GetText(u"IDS_103"));
        return;
    }
    if (m_link.meterRecording()) {
        m_messages.showMessage(kRecordingBeforeOpen);
        return;
    }
    BusyWait(m_request.clock(), kWindowSettleMs);
    const QByteArray header = readSingleValues();
    if (header.size() < kSingleValuesHeaderSize) {
        m_messages.showMessage(GetText(u"IDS_100"));
        return;
    }
    m_singleValuesHeader = header;
    m_view.showCaptureRows(singleValueRows(header, m_formats));
}

// Returns an empty array after a port error and whatever arrived when blocks were missing, so the
// caller has to check the size. The cursor guard and the timer pause are locals and last until the
// return, whichever way the conversation ends.
QByteArray LoggerCommands::readSingleValues()
{
    SerialPort& port = m_request.port();
    Clock& clock = m_request.clock();
    QByteArray header;
    m_view.setBusyCursor(true);
    const auto normalCursor = qScopeGuard([this] { m_view.setBusyCursor(false); });
    // The timer flag is awaited before the timer is paused and the receiver flag after it, so that
    // neither handler is still at work when the port is taken over.
    waitWhile(m_busy.timer, m_pump, clock, kFlagWaitMs);
    MainTimerPause pause(m_mainTimer);
    waitWhile(m_busy.receiver, m_pump, clock, kFlagWaitMs);
    {
        ReceiveHandlerTakeover takeover(port);
        try {
            port.purgeInput();
            BusyWait(clock, kPurgeSettleMs);
            DrainLine(port, clock, clock.tickMs());
            // Unanswered, the request simply brings no blocks.
            m_request.sendConfirmed(LoggerLetter::Stream);
            // The limit is the last address wanted, not a length: 1024 bytes from address 0 end at
            // 1023.
            TransferBlocks(m_request, kSingleValuesHeaderSize - 1, header);
            m_request.write(LoggerLetter::EndRead);
        } catch (const PortError&) {
            // Part of a header is dropped, so that a port error looks like no answer to the
            // caller.
            header.clear();
        }
    }
    // The takeover has ended with the block above, but the main timer stays paused during this
    // wait.
    BusyWait(clock, kReattachSettleMs);
    return header;
}

void LoggerCommands::EraseMemory1Click()
{
    if (m_link.meterRecording()) {
        m_messages.showMessage(kRecordingBeforeErase);
        return;
    }
    if (!askYesNo(m_messages, kEraseQuestion))
        return;
    // The user must not take the memory for empty when the meter never took the command.
    if (!m_link.SendKeyCommand(Letter::Erase))
        m_messages.showMessage(GetText(u"TfrmMain.EraseMemory1.NotConfirmed"));
}

void LoggerCommands::Cali1Click()
{
    waitWhile(m_busy.timer, m_pump);
    // The pause lasts as long as the modal dialog, since runCalibrationDialog returns only when it
    // has closed.
    MainTimerPause pause(m_mainTimer);
    waitWhile(m_busy.receiver, m_pump);
    m_view.runCalibrationDialog();
}

void LoggerCommands::WriteCalibration(const QString& hiText, const QString& loText)
{
    const std::optional<int> hi = calibrationValue(hiText);
    const std::optional<int> lo = calibrationValue(loText);
    // A byte of its own would wrap: 257 calibrates to 1.
    if (!hi || !lo) {
        m_messages.showMessage(GetText(u"TfrmCali.OutOfRange"));
        return;
    }
    try {
        m_request.port().write(toBytes(calibrationFrame(*hi, *lo)));
    } catch (const PortError&) {
    }
}
