// Any bytes as the journal of an online run: a run or nothing; no more readings than the
// file and the run's count hold; and a run read back, written again with the writer's own
// functions, gives exactly the bytes it was read from.
#include "online/RunJournal.h"
#include "online/RunSetup.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::optional<JournalRun> run = readJournal(bytes);
    if (!run)
        return 0;
    const qsizetype readings = qsizetype(run->x.size());
    if (qsizetype(run->y.size()) != readings || readings > run->count || run->count > kMaxCount
        || kJournalHeaderSize + readings * kJournalRecordSize > bytes.size() || !isValidRate(run->rate))
        std::abort();
    QByteArray again = journalHeader(run->start, run->rate, run->count);
    for (qsizetype i = 0; i < readings; ++i)
        again += journalRecord(again, int(i), run->x[std::size_t(i)], run->y[std::size_t(i)]);
    if (bytes.first(again.size()) != again)
        std::abort();
    return 0;
}
