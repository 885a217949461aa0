#pragma once

#include <QByteArrayView>
#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <optional>

// The name a command takes for standard input or output in place of a file.
inline const QString kStandardStream = QStringLiteral("-");

// The kind of file bytes hold, as the extension its name would have: ".ghf" for a graph
// file, ".jsonl" or ".csv" for the standard exports, ".txt" or ".csv" for a table whose
// first line holds tabs or commas, ".rec" for anything else (a collection file is bytes
// without a mark of its own).
QString contentExtension(QByteArrayView bytes);

// Standard input, read whole, in a temporary file named by the kind extensionOf sees in
// it, so the readers that go by a file's name read it as they read that file.
class StandardInputFile {
public:
    // The error text, or nothing: standard input could not be read, or held more than limit.
    std::optional<QString> read(qint64 limit, const std::function<QString(QByteArrayView)>& extensionOf);
    const QString& path() const { return m_path; }

private:
    QTemporaryDir m_dir;
    QString m_path;
};
