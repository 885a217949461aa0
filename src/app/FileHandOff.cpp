#include "FileHandOff.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMimeData>
#include <QUrl>
#include <QStandardPaths>

namespace {

constexpr int kHandOffWaitMs = 2000;

} // namespace

QByteArray handOffMessage(const QStringList& paths)
{
    QByteArray message;
    for (const QString& path : paths)
        message += QFileInfo(path).absoluteFilePath().toUtf8() + '\n';
    return message;
}

QStringList handOffPaths(const QByteArray& message)
{
    if (message.size() > kMaxHandOffBytes || !message.endsWith('\n'))
        return {};
    QStringList paths;
    for (const QByteArray& line : message.split('\n'))
        if (!line.isEmpty())
            paths << QString::fromUtf8(line);
    return paths;
}

QStringList droppedFiles(const QMimeData& data)
{
    QStringList paths;
    for (const QUrl& url : data.urls())
        if (url.isLocalFile())
            paths << url.toLocalFile();
    return paths;
}

FileHandOff::FileHandOff(QString socketPath, QObject* parent) : QObject(parent), m_socketPath(std::move(socketPath)) {}

QString FileHandOff::userSocketPath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation)).filePath(QStringLiteral("kslm_2.files"));
}

bool FileHandOff::listen()
{
    // A program that runs already keeps receiving; a socket left by one that was killed
    // answers nobody, and this one takes its place.
    QLocalSocket probe;
    probe.connectToServer(m_socketPath);
    if (probe.waitForConnected(kHandOffWaitMs))
        return false;
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    QLocalServer::removeServer(m_socketPath);
    if (!m_server->listen(m_socketPath))
        return false;
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::readyRead, socket, [socket] {
                // Bounded: a peer that sends more than a message holds is cut off.
                if (socket->bytesAvailable() > kMaxHandOffBytes)
                    socket->abort();
            });
            connect(socket, &QLocalSocket::disconnected, this, [this, socket] {
                const QStringList paths = handOffPaths(socket->readAll());
                socket->deleteLater();
                if (!paths.isEmpty())
                    emit filesHandedIn(paths);
            });
        }
    });
    return true;
}

bool FileHandOff::handOver(const QStringList& paths) const
{
    QLocalSocket socket;
    socket.connectToServer(m_socketPath);
    if (!socket.waitForConnected(kHandOffWaitMs))
        return false;
    const QByteArray message = handOffMessage(paths);
    socket.write(message);
    while (socket.bytesToWrite() > 0)
        if (!socket.waitForBytesWritten(kHandOffWaitMs))
            return false;
    socket.disconnectFromServer();
    return socket.state() == QLocalSocket::UnconnectedState || socket.waitForDisconnected(kHandOffWaitMs);
}
