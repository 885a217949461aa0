// Any bytes as the journal of an online run: a run or nothing; no more readings and skipped
// records than the file and the run's count hold; a run read back and written again with the
// writer's own functions reads back as the same readings, none skipped, and gives exactly the
// bytes it was read from when none was skipped.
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
    const qsizetype places = readings + run->skipped;
    if (qsizetype(run->y.size()) != readings || run->skipped < 0 || places > run->count || run->count > kMaxCount
        || kJournalHeaderSize + places * kJournalRecordSize > bytes.size() || !isValidRate(run->rate))
        std::abort();
    QByteArray again = journalHeader(run->start, run->rate, run->count);
    for (qsizetype i = 0; i < readings; ++i)
        again += journalRecord(again, int(i), run->x[std::size_t(i)], run->y[std::size_t(i)]);
    if (run->skipped == 0 && bytes.first(again.size()) != again)
        std::abort();
    const std::optional<JournalRun> back = readJournal(again);
    if (!back || back->skipped != 0 || back->x != run->x || back->y != run->y)
        std::abort();
    return 0;
}
