/*
 * Writes the shell scripts that play the installers and reads back the log they share. Both add
 * methods go through write, and the scripts append to the file that log() splits into lines.
 */
#include "FakeMedium.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

FakeMedium::FakeMedium() = default;

QString FakeMedium::folder() const
{
    return dir.path();
}

void FakeMedium::addInstaller(const QString& relativePath, const QString& name, int exitCode)
{
    const QByteArray log = QFile::encodeName(dir.filePath(QStringLiteral("run.log")));
    // The pause leaves time for a second installer to start too early and show up as "start a",
    // "start b", "end a". Single quotes enclose the name and the log path, so neither may contain
    // one.
    const QByteArray script = "#!/bin/sh\n"
                              "echo 'start " + name.toUtf8() + "' >> '" + log + "'\n"
                              "sleep 0.1\n"
                              "echo 'end " + name.toUtf8() + "' >> '" + log + "'\n"
                              "exit " + QByteArray::number(exitCode) + "\n";
    const QString path = write(relativePath, script);
    QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther);
}

void FakeMedium::addNonExecutable(const QString& relativePath)
{
    write(relativePath, "#!/bin/sh\nexit 0\n");
}

QStringList FakeMedium::log() const
{
    QFile file(dir.filePath(QStringLiteral("run.log")));
    // No log file means that no installer has run.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

QString FakeMedium::write(const QString& relativePath, const QByteArray& content)
{
    const QString path = dir.filePath(relativePath);
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}
