#pragma once

#include "core/DateTime.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

// The journal of an online run: every reading taken, appended as it is taken, so that a
// crash or a power cut loses none of them. A run that ends normally removes it once its
// readings are saved or let go; one found at start was left behind and is offered back.
//
// Layout, little-endian. A 32-byte header: "KSLMJRNL", version (u32, 1), the run's start
// (f64 date-time), rate (f32 seconds), count (i32), a CRC-16 of the 28 bytes before it
// (u16) and two zero bytes. Then one 16-byte record per reading: x (f64 date-time), y
// (f32 dB), its number modulo 65536 (u16) and a CRC-16 over the header's CRC and the 14
// bytes before it (u16). A record cut short or damaged ends the readings: it is the one the
// crash interrupted. Date-times outside the program's range and levels that are no number
// end them too.

constexpr std::uint32_t kJournalVersion = 1;
constexpr qsizetype kJournalHeaderSize = 32;
constexpr qsizetype kJournalRecordSize = 16;

struct JournalRun {
    DateTime start = 0;
    float rate = 0;
    int count = 0;
    std::vector<DateTime> x;
    std::vector<float> y;
};

QByteArray journalHeader(DateTime start, float rate, int count);
QByteArray journalRecord(QByteArrayView header, int index, DateTime x, float y);

// The run and its readings; empty when the bytes do not start with a header of this
// version that a run could have written.
std::optional<JournalRun> readJournal(QByteArrayView bytes);

// The journal file. Failing to write it never stops a run: the journal is then left off.
class RunJournal {
public:
    explicit RunJournal(QString path);

    // A new run: the file holds its header and nothing else.
    void begin(DateTime start, float rate, int count);
    // Goes on with the journal already at the path: its run and readings, the file open to
    // take more after them (a record cut short at its end is cut off). Empty, and nothing
    // open, when the file holds no journal.
    std::optional<JournalRun> resume();
    // One reading, flushed to the system at once; onto the disk at most a second later
    // (tickMs is the monotonic tick), so a power cut loses no more than that.
    void append(DateTime x, float y, std::uint32_t tickMs);
    // Onto the disk now: at the end of a run.
    void sync();
    void remove();

    bool exists() const;
    std::optional<JournalRun> read() const;
    const QString& path() const { return m_path; }

private:
    void writeOrGiveUp(const QByteArray& bytes);

    QString m_path;
    QFile m_file;
    QByteArray m_header;
    int m_records = 0;
    std::uint32_t m_syncedAt = 0;
};
