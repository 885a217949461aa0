#include "MemoryDownload.h"

#include "BlockTransfer.h"
#include "WorkingFile.h"

#include "graphmodel/CloseQuestion.h"
#include "meter/CommandLetters.h"

#include "core/TextTable.h"

#include <QScopeGuard>

#include <array>

namespace {

using Answer = Answer;

// Fixed texts of the download, in one language only.
const QString kMemoryError = QStringLiteral("Memory error!");
const QString kDataError = QStringLiteral(
    "Data error ! It may be owing to connect meter with PC while meter was recording data. It is recommended "
    "that don't connect meter with PC while recording  Choose Retry to reload or OK to delete the error data set.");
const QString kRepairExtent = QStringLiteral("OK removes %1 of the %2 data sets, from data set %3 on.");
const QString kPowerCycle = QStringLiteral("Please power off and power on meter before recording data or loading again!");
const QString kFixingFailed = QStringLiteral("Fixing error failed !");

constexpr std::uint32_t kWindowSettleMs = 300;
constexpr std::uint32_t kPurgeSettleMs = 300;
constexpr std::uint32_t kPreparingMs = 1000;
constexpr std::uint32_t kReattachSettleMs = 100;

// The progress window follows the blocks.
class ProgressReport final : public BlockProgress {
public:
    explicit ProgressReport(DownloadView& view) : m_view(view) {}
    void blockAccepted(qsizetype received) override { m_view.showTransferReceived(received); }
    void blockRejected() override { m_view.repaintTransferProgress(); }
    bool stopRequested() override { return m_view.cancelled(); }

private:
    // The view must outlive the report, which TransferMemory makes on its stack for one transfer.
    DownloadView& m_view;
};

} // namespace

MeterHeader MeterHeader::of(int dataSets, int pointer)
{
    return {{std::uint8_t(dataSets >> 8), std::uint8_t(dataSets), std::uint8_t(pointer >> 16), std::uint8_t(pointer >> 8),
        std::uint8_t(pointer)}};
}

QString meterHeaderText(const std::optional<MeterHeader>& now, const MeterHeader& before)
{
    if (!now)
        return GetText(u"Message.RepairUnknown");
    const QString key = *now == before ? QStringLiteral("Message.RepairUndone") : QStringLiteral("Message.RepairMixed");
    return GetText(key).arg(now->dataSets()).arg(now->pointer());
}

// With 10 data sets of which 7 are good, the text says that OK removes 3 of the 10, from data set
// 8 on.
QString dataErrorQuestion(const RepairPosition& repair)
{
    return kDataError + QStringLiteral("\n\n")
        + kRepairExtent.arg(repair.totalSets - repair.goodSets).arg(repair.totalSets).arg(repair.goodSets + 1);
}

std::optional<QString> collectionDecodeError(DownloadResult result)
{
    switch (result) {
    case DownloadResult::Ok:
    case DownloadResult::NoData:
        return std::nullopt;
    case DownloadResult::MemoryError:
        return kMemoryError;
    // DataError lands here too: a collection file is not repaired, so one text serves for the
    // remaining results.
    default:
        return GetText(u"Files.CollectionDamaged");
    }
}

MemoryDownload::MemoryDownload(Link& link, LoggerRequest& request, Timer& mainTimer, BusyFlags& busy,
    EventPump pump, DownloadView& view, MessageView& messages, ProgramMarks& marks, QString programFolder)
    : m_link(link), m_request(request), m_mainTimer(mainTimer), m_busy(busy), m_pump(std::move(pump)),
      m_view(view), m_messages(messages), m_marks(marks), m_programFolder(std::move(programFolder))
{
}

void MemoryDownload::LoadData1Click()
{
    m_lastResult.reset();
    if (!m_link.connected()) {
        m_messages.showMessage(GetText(u"IDS_96"));
        return;
    }
    if (m_link.meterRecording()) {
        m_messages.showMessage(GetText(u"IDS_97"));
        return;
    }
    // A new download replaces the one in the window: the user keeps it first if wanted.
    if (m_marks.unsaved.dataSet) {
        switch (m_messages.ask({askSaveDataSetText(), Choice::YesNoCancel})) {
        case Answer::Yes:
            if (!m_view.saveDataSetWindow())
                return;
            m_marks.unsaved.dataSet = false;
            break;
        case Answer::No:
            break;
        default:
            return;
        }
    }
    if (m_view.OpenDataSetWindow(GetText(u"IDS_30")))
        BusyWait(m_request.clock(), kWindowSettleMs);

    MainTimerPause pause(m_mainTimer);
    {
        ReceiveHandlerTakeover takeover(m_request.port());
        try {
            runDownloads();
        } catch (const PortError& e) {
            m_lastResult.reset();
            m_messages.showMessage(GetText(u"Message.DownloadCut").arg(QString::fromStdString(e.what())));
        } catch (const TempFolderError& e) {
            m_messages.showError(e.folder);
        } catch (const Cancelled&) {
            m_lastResult.reset();
        }
    }
    BusyWait(m_request.clock(), kReattachSettleMs);
}

void MemoryDownload::runDownloads()
{
    for (;;) {
        m_lastResult = DownloadMemory();
        switch (*m_lastResult) {
        case DownloadResult::Ok:
            m_marks.unsaved.dataSet = true;
            return;
        case DownloadResult::MemoryError:
            m_messages.showMessage(kMemoryError);
            return;
        case DownloadResult::NoData:
            m_messages.showMessage(GetText(u"IDS_99"));
            return;
        case DownloadResult::DataError:
            switch (m_messages.ask({dataErrorQuestion(m_repair), Choice::OkCancelRetry, Answer::Retry})) {
            case Answer::Retry:
                continue;
            case Answer::Ok:
                if (TruncateToGoodSets(m_repair))
                    m_messages.showMessage(kPowerCycle);
                return;
            default:
                return;
            }
        case DownloadResult::Incomplete:
        case DownloadResult::BadSize:
        case DownloadResult::NotConfirmed:
            if (m_messages.ask({GetText(u"IDS_100"), Choice::CancelRetry, Answer::Retry}) == Answer::Retry)
                continue;
            return;
        }
    }
}

DownloadResult MemoryDownload::DownloadMemory()
{
    m_image.clear();
    const auto emptyImage = qScopeGuard([this] { m_image.clear(); });
    DownloadResult result = TransferMemory();
    // Only a whole transfer replaces the working file: a fragment must not take the place
    // of the last good image.
    if (result != DownloadResult::Ok)
        return result;
    // The image is whole in memory: a working file the disk refused is reported, and the
    // data sets are shown all the same.
    if (const std::optional<TempImageFailure> failure = WriteTempImage(m_programFolder, m_image)) {
        if (failure->folder)
            throw TempFolderError{failure->text};
        m_messages.showError(failure->text);
    }
    result = decodeImage(m_image, m_lastAddress);
    if (result == DownloadResult::Ok) {
        m_shownImage = workingFileBytes(m_image);
        m_view.ShowDataSet(m_store, 0);
    }
    return result;
}

std::optional<QString> MemoryDownload::OpenCollection(const QByteArray& image)
{
    const std::optional<int> w = memoryPointerLow16(image);
    if (!w)
        return GetText(u"Files.CollectionDamaged");
    const DownloadResult result = decodeImage(image, *w);
    if (result == DownloadResult::NoData)
        return std::nullopt;
    if (const std::optional<QString> error = collectionDecodeError(result))
        return error;
    const std::optional<TempImageFailure> failure = WriteTempImage(m_programFolder, image);
    if (failure && failure->folder)
        return failure->text; // its path is the message
    m_shownImage = workingFileBytes(image);
    m_view.ShowDataSet(m_store, 0);
    if (failure)
        return failure->text;
    return std::nullopt;
}

DownloadResult MemoryDownload::TransferMemory()
{
    m_view.showPreparing();
    const auto closeProgress = qScopeGuard([this] { m_view.closeTransferProgress(); });
    const auto closeInfo = qScopeGuard([this] { m_view.closePreparing(); });
    QuietenLink();

    const int size = ReadUsedMemorySize();
    stopIfCancelled();
    m_lastAddress = size - 1;
    if (size < kSmallestSize || size > kLargestSize)
        return DownloadResult::BadSize;
    const qsizetype total = (qsizetype(size) + kBlockSize - 1) / kBlockSize * kBlockSize;

    if (!m_request.sendConfirmed(LoggerLetter::Stream))
        return DownloadResult::NotConfirmed;
    m_view.showTransferProgress(total);
    ProgressReport progress(m_view);
    const qsizetype received = TransferBlocks(m_request, total, m_image, &progress);
    // The stream was stopped with 'Q' at the press.
    stopIfCancelled();
    return received < total ? DownloadResult::Incomplete : DownloadResult::Ok;
}

void MemoryDownload::QuietenLink()
{
    SerialPort& port = m_request.port();
    Clock& clock = m_request.clock();
    waitWhile(m_busy.timer, m_pump);
    m_mainTimer.stop();
    // The frame acknowledge: harmless whatever the meter is doing, where the key letter
    // last sent would press that key again.
    m_link.SendCommandUnconfirmed(Letter::Acknowledge);
    waitWhile(m_busy.receiver, m_pump);
    port.detachReceiveHandler();
    port.purgeInput();
    BusyWait(clock, kPurgeSettleMs);
    stopIfCancelled();
    const std::uint32_t t0 = clock.tickMs();
    BusyWait(clock, kPreparingMs);
    m_view.closePreparing();
    stopIfCancelled();
    DrainLine(port, clock, t0);
    stopIfCancelled();
}

void MemoryDownload::stopIfCancelled()
{
    if (m_view.cancelled())
        throw Cancelled{};
}

// The pointer is the address of the last used byte, high byte first, hence the 1 added for the
// size. The bytes 0x00, 0x12, 0x34 give 18 * 256 + 52 + 1 = 4661.
int MemoryDownload::ReadUsedMemorySize()
{
    std::array<int, 3> pointer{};
    for (int i = 0; i < 3; ++i) {
        const std::optional<std::uint8_t> byte = m_request.readMemoryByte(kMemoryPointerAddress + i);
        if (!byte)
            return 0;
        pointer[std::size_t(i)] = *byte;
    }
    // The memory ends below 65536: the pointer's high byte is read but not used.
    return pointer[1] * 256 + pointer[2] + 1;
}

std::optional<MeterHeader> MemoryDownload::readHeader()
{
    MeterHeader header;
    for (int i = 0; i < 5; ++i) {
        const std::optional<std::uint8_t> byte = m_request.readMemoryByte(kDataSetCountAddress + i);
        if (!byte)
            return std::nullopt;
        header.bytes[std::size_t(i)] = *byte;
    }
    return header;
}

bool MemoryDownload::TruncateToGoodSets(const RepairPosition& repair)
{
    const std::optional<MeterHeader> before = readHeader();
    if (!before) {
        m_messages.showMessage(kFixingFailed + QStringLiteral("\n\n") + GetText(u"Message.RepairNothingWritten"));
        return false;
    }
    const MeterHeader target = MeterHeader::of(repair.goodSets, repair.pointer);
    // The pointer first, then the count: the meter takes a byte at a time.
    constexpr std::array kOrder{2, 3, 4, 0, 1};
    std::size_t done = 0;
    while (done < kOrder.size()
        && m_request.writeMemoryByte(kDataSetCountAddress + kOrder[done], target.bytes[std::size_t(kOrder[done])]))
        ++done;
    if (done == kOrder.size())
        return true;
    // A write that was not echoed may have been taken all the same: every byte tried goes
    // back as it was, the last first, so that count and pointer agree again.
    for (std::size_t i = done + 1; i-- > 0;)
        m_request.writeMemoryByte(kDataSetCountAddress + kOrder[i], before->bytes[std::size_t(kOrder[i])]);
    const std::optional<MeterHeader> after = readHeader();
    if (after == target)
        return true;
    m_messages.showMessage(kFixingFailed + QStringLiteral("\n\n") + meterHeaderText(after, *before));
    return false;
}

// The last address is taken over whatever the result, the repair position only on DataError, and
// the store and grid only on Ok.
DownloadResult MemoryDownload::decodeImage(QByteArrayView image, int lastAddress)
{
    m_lastAddress = lastAddress;
    Decoding decoding = DecodeDataSets(image, lastAddress, m_request.clock().now());
    if (decoding.result == DownloadResult::DataError)
        m_repair = decoding.repair;
    if (decoding.result != DownloadResult::Ok)
        return decoding.result;
    m_store = std::move(decoding.store);
    m_view.showDataSets(m_store);
    return DownloadResult::Ok;
}
