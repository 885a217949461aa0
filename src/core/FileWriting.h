#pragma once

#include <QByteArrayView>
#include <QFileDevice>
#include <QSaveFile>
#include <QString>

#include <optional>

// The error texts every file command reports, with the path and the system's reason.
QString cannotCreateText(const QString& path, const QString& reason);
QString cannotOpenText(const QString& path, const QString& reason);

// Writes bytes to an open file, checking that the system took every one: Qt 6.4 returns a
// short count without an error. The system's reason when it did not.
std::optional<QString> writeAll(QFileDevice& file, QByteArrayView bytes);

// Writes bytes to an open file and hands them to the system and on to the disk, checking
// each step: Qt 6.4 takes a short write or a failed flush without an error, and a save
// file commits over it. The system's reason ("No space left on device") when a step failed.
std::optional<QString> writeThrough(QFileDevice& file, QByteArrayView bytes);

// Where a writer that goes piece by piece puts its bytes: a file, or standard output.
class ByteSink {
public:
    virtual ~ByteSink() = default;
    // False once a write has failed; later writes are dropped.
    virtual bool write(QByteArrayView bytes) = 0;
};

// The one way a file of the user's is written: beside the old one, renamed over it at
// commit, so a failure part-way leaves the old file byte for byte. The first failure is
// kept and reported with the path; an uncommitted file is dropped.
class AtomicFile final : public ByteSink {
public:
    explicit AtomicFile(const QString& path);

    // False with error() set when the file cannot be created.
    bool open();
    bool write(QByteArrayView bytes) override;
    // Replaces the old file once everything reached the disk; the error text, or nothing.
    std::optional<QString> commit();
    const std::optional<QString>& error() const { return m_error; }

private:
    QString m_path;
    QSaveFile m_file;
    std::optional<QString> m_error;
};

// Writes bytes as the whole new content of the file at path.
std::optional<QString> writeWholeFile(const QString& path, QByteArrayView bytes);

// Whether a file can be saved at path now, found out as a save starts: a byte is written
// beside it and dropped, the old file untouched. The error text, or nothing.
std::optional<QString> checkCanSave(const QString& path);
