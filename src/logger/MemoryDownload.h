#pragma once

#include "DataSets.h"
#include "DownloadView.h"
#include "LoggerRequest.h"

#include "core/BusyFlags.h"
#include "core/MessageView.h"
#include "core/ProgramMarks.h"
#include "core/Timer.h"
#include "meter/Link.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>

// The meter's memory header: the data set count (2 bytes) and the memory pointer (3 bytes),
// high bytes first, as they stand at addresses 9 to 13.
struct MeterHeader {
    std::array<std::uint8_t, 5> bytes{};
    static MeterHeader of(int dataSets, int pointer);
    int dataSets() const { return bytes[0] << 8 | bytes[1]; }
    int pointer() const { return bytes[2] << 16 | bytes[3] << 8 | bytes[4]; }
    bool operator==(const MeterHeader&) const = default;
};

// What a repair that stopped left the meter holding, for the user: the header as before,
// one that is half changed, or one that could not be read back.
QString meterHeaderText(const std::optional<MeterHeader>& now, const MeterHeader& before);

// The command "Daten öffnen": the used part of the logger memory over the main port into
// the memory image, the working file, the data sets and data set 0 in the data-set graph
// window; the repair of a damaged memory. The live link (frame receiver and watchdog) is
// off from the quietening to the end of the command, however it ends.
class MemoryDownload {
public:
    static constexpr int kSmallestSize = 256;
    static constexpr int kLargestSize = 64256; // the data sets end at address 64255

    // The download sets the unsaved-data-set mark and asks before it replaces what is marked.
    MemoryDownload(Link& link, LoggerRequest& request, Timer& mainTimer, BusyFlags& busy, EventPump pump,
        DownloadView& view, MessageView& messages, ProgramMarks& marks, QString programFolder);

    void LoadData1Click();
    // The result of the last attempt of the last LoadData1Click; empty when none was made
    // or the port failed under it or it was cancelled.
    std::optional<DownloadResult> lastResult() const { return m_lastResult; }
    // One attempt; the temp folder's path is thrown as TempFolderError when it cannot be made.
    DownloadResult DownloadMemory();
    DownloadResult TransferMemory();
    // The used memory in bytes from the memory pointer; 0 when the read fails.
    int ReadUsedMemorySize();
    // Cuts the memory back to its good data sets: the header is read, the pointer and then
    // the count written. At the first write the meter does not confirm, the bytes tried are
    // written back as they were and the message says what the header now holds. True when
    // the meter holds the repaired header.
    bool TruncateToGoodSets(const RepairPosition& repair);
    // Decodes an image (a download's, or a collection file's) with its last address into
    // the store and the data sets grid; the store is kept unless the result is Ok.
    DownloadResult decodeImage(QByteArrayView image, int lastAddress);

    // A collection file's bytes as the memory image: decoded with W as the last address,
    // kept as the working file and shown from data set 0. An image without data sets
    // changes nothing and is no error; the error text of one that does not decode, or the
    // temp folder's path when that folder cannot be made.
    std::optional<QString> OpenCollection(const QByteArray& image);
    // The bytes whose data sets are on show (what the working file got from them); empty
    // before any download or collection decoded.
    const QByteArray& shownImage() const { return m_shownImage; }

    const DataSetStore& store() const { return m_store; }
    int lastAddress() const { return m_lastAddress; }
    const RepairPosition& repairPosition() const { return m_repair; }
    const QByteArray& memoryImage() const { return m_image; }

    struct TempFolderError {
        QString folder;
    };

private:
    // Ends the command at the progress window's cancel: what was shown and stored stays.
    struct Cancelled {};
    void stopIfCancelled();
    void QuietenLink();
    // The five header bytes as the meter holds them; empty when a read fails.
    std::optional<MeterHeader> readHeader();
    void runDownloads();

    Link& m_link;
    LoggerRequest& m_request;
    Timer& m_mainTimer;
    BusyFlags& m_busy;
    EventPump m_pump;
    DownloadView& m_view;
    MessageView& m_messages;
    ProgramMarks& m_marks;
    QString m_programFolder;

    QByteArray m_image;
    QByteArray m_shownImage;
    DataSetStore m_store;
    int m_lastAddress = 0;
    RepairPosition m_repair;
    std::optional<DownloadResult> m_lastResult;
};

// The error text of a collection file whose image decoded with this result (its last
// address is W); none for Ok and for NoData, since an image without data sets is no error.
std::optional<QString> collectionDecodeError(DownloadResult result);

// The DataError question, with how many data sets the repair would remove.
QString dataErrorQuestion(const RepairPosition& repair);
