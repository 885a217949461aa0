#pragma once

#include <QByteArrayView>
#include <QSaveFile>
#include <QString>

#include <optional>

// The error texts every file command reports, with the path and the system's reason.
QString cannotCreateText(const QString& path, const QString& reason);
QString cannotOpenText(const QString& path, const QString& reason);

// A file replaced as a whole: written beside the old one and renamed over it at commit,
// so a failure part-way leaves the old file whole. The first failure is kept and reported
// with the path; an uncommitted file is dropped.
class AtomicFile {
public:
    explicit AtomicFile(const QString& path);

    // False with error() set when the file cannot be created.
    bool open();
    void write(QByteArrayView bytes);
    // Replaces the old file; the error text, or nothing.
    std::optional<QString> commit();
    const std::optional<QString>& error() const { return m_error; }

private:
    QString m_path;
    QSaveFile m_file;
    std::optional<QString> m_error;
};

// Writes bytes as the whole new content of the file at path.
std::optional<QString> writeWholeFile(const QString& path, QByteArrayView bytes);
