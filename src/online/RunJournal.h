#pragma once

#include "core/DateTime.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

// The journal of an online run: every reading taken, appended as it is taken, so that a
// crash or a power cut loses none of them. A run that ends normally removes it once its
// readings are saved or let go; one found at start was left behind and is offered back.
//
// Layout, little-endian. A 32-byte header: "KSLMJRNL", version (u32, 1), the run's start
// (f64 date-time), rate (f32 seconds), count (i32), a CRC-16 of the 28 bytes before it
// (u16) and two zero bytes. Then one 16-byte record per reading, reading i at byte
// 32 + 16 i: x (f64 date-time), y (f32 dB), i modulo 65536 (u16) and a CRC-16 over the
// header's CRC and the 14 bytes before it (u16). Records have fixed places, so a damaged
// one (its check fails, or its date-time or level is impossible) is skipped and the next
// place read; a record cut short at the end is the one a crash interrupted.

constexpr std::uint32_t kJournalVersion = 1;
constexpr qsizetype kJournalHeaderSize = 32;
constexpr qsizetype kJournalRecordSize = 16;

struct JournalRun {
    DateTime start = 0;
    float rate = 0;
    int count = 0;
    std::vector<DateTime> x;
    std::vector<float> y;
    // Whole records that failed their check.
    int skipped = 0;
};

QByteArray journalHeader(DateTime start, float rate, int count);
QByteArray journalRecord(QByteArrayView header, int index, DateTime x, float y);

// The run and its readings; empty when the bytes do not start with a header of this
// version that a run could have written.
std::optional<JournalRun> readJournal(QByteArrayView bytes);

// Another name for a journal beside path: stem-2.journal for n = 2, and so on; path for 1.
QString journalAlternative(const QString& path, int n);

// The journal file, held by one process at a time: the writer locks it, and the system
// drops the lock when the process ends however it ends. A failed write never stops a run:
// the journal keeps the records it could not write and writes them at the next reading that
// finds the file writable again.
class RunJournal {
public:
    // alternatives: how many names beside path (journalAlternative) a run may take when
    // another running program holds path, or a journal nobody was offered yet lies there.
    explicit RunJournal(QString path, int alternatives = 1);

    // A new run: the file holds its header and nothing else. False when the file cannot be
    // written now (error() says why).
    bool begin(DateTime start, float rate, int count);
    // Goes on with the journal already at the path: its run and readings, the file held to
    // take more after them (a record cut short at its end is cut off). Empty, and nothing
    // held, when the file holds no journal or another running program holds it.
    std::optional<JournalRun> resume();
    // One reading, handed to the system at once; onto the disk at most a second later
    // (tickMs is the monotonic tick), so a power cut loses no more than that. While the file
    // cannot be written the records wait here, and each call tries again.
    void append(DateTime x, float y, std::uint32_t tickMs);
    // Onto the disk now: at the end of a run.
    void sync();
    // Removes the file this journal holds; one held by another program is never touched.
    void remove();

    // The reason the file does not hold every reading of the run; empty while it does.
    const QString& error() const { return m_error; }
    // Readings of the run, and those of them in the file.
    int readings() const { return m_readings; }
    int written() const { return m_written; }

    // Journals left behind at the names this one may take: those no running program holds.
    QStringList leftBehind() const;
    // Takes the journal at path as this one's (it must be one of its names): false when it
    // is gone or another running program holds it.
    bool adopt(const QString& path);
    // The file this journal holds, read; empty when it is no journal of a run.
    std::optional<JournalRun> read() const;
    // Renames the held file out of the way (name.unusable, or name.unusable-N), and lets it
    // go: a file that is no journal is kept, never deleted unasked. The new name, or empty
    // when the rename failed.
    QString keepAside();

    bool exists() const;
    bool holding() const { return m_file.isOpen(); }
    // The file this journal holds or last held; path at first.
    const QString& path() const { return m_path; }

private:
    // Opens and locks name, creating it when missing; with emptyOnly a file that holds
    // anything is left alone. False, with m_error set, when it is not taken.
    bool take(const QString& name, bool emptyOnly);
    bool takeFree();
    void release();
    bool writeAt(qint64 offset, QByteArrayView bytes);
    void catchUp();

    QString m_base;
    int m_alternatives;
    QString m_path;
    QFile m_file;
    QByteArray m_header;
    // Records of the run not yet in the file, from record m_written on.
    QByteArray m_waiting;
    bool m_headerWritten = false;
    int m_readings = 0;
    int m_written = 0;
    QString m_error;
    std::uint32_t m_syncedAt = 0;
};
