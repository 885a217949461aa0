#pragma once

#include <QStringList>
#include <QTemporaryDir>

// A temporary installation medium whose installers are small shell scripts. Each writes
// "start <name>" and, a moment later, "end <name>" to one shared log, so the log shows which
// installers ran, in which order, and whether one started before the previous one had ended.
class FakeMedium {
public:
    FakeMedium();

    QString folder() const;
    void addInstaller(const QString& relativePath, const QString& name, int exitCode = 0);
    // A file in the installer's place that cannot be run.
    void addNonExecutable(const QString& relativePath);
    QStringList log() const;

private:
    QString write(const QString& relativePath, const QByteArray& content);

    QTemporaryDir dir;
};
