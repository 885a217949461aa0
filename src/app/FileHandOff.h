#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QLocalServer;
class QMimeData;

// A second start with files hands them to the program already running for this user, over
// a local socket in the user's runtime folder (mode 0700, so no other user reaches it).
class FileHandOff final : public QObject {
    Q_OBJECT
public:
    explicit FileHandOff(QString socketPath, QObject* parent = nullptr);

    // The running program's side: from now on later starts hand their files to this one;
    // false when another program already takes them.
    bool listen();
    // A later start's side: true when a running program took the files.
    bool handOver(const QStringList& paths) const;

    // The socket of the user's running program.
    static QString userSocketPath();

signals:
    void filesHandedIn(const QStringList& paths);

private:
    QString m_socketPath;
    QLocalServer* m_server = nullptr;
};

// The message on the socket: absolute paths, one a line, in UTF-8. A message that does not
// end in a line feed, or one longer than kMaxHandOffBytes, holds no file.
inline constexpr qsizetype kMaxHandOffBytes = 64 * 1024;
QByteArray handOffMessage(const QStringList& paths);
QStringList handOffPaths(const QByteArray& message);

// The local files among what was dropped on the window.
QStringList droppedFiles(const QMimeData& data);
