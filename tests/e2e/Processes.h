#pragma once

// metersim and the programs under test as child processes.
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <functional>

// Polls until done() holds or timeoutMs have passed; whether it holds. A test waits on the
// event it needs, with a bound far above what it takes on an idle machine.
inline bool waitUntil(const std::function<bool()>& done, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(100);
    }
    return true;
}

struct Metersim {
    QTemporaryDir dir;
    QProcess process;
    QString device;

    explicit Metersim(const QStringList& options = {})
    {
        process.start(METERSIM_PATH, QStringList {"--log", logPath()} + options);
        // Its first line, however long a loaded machine takes to start it; a metersim that
        // ends first has none.
        if (process.waitForStarted(-1))
            while (!process.canReadLine() && process.waitForReadyRead(-1)) {
            }
        device = QString::fromUtf8(process.readLine()).trimmed();
    }
    ~Metersim()
    {
        process.kill();
        process.waitForFinished(2000);
    }
    QString logPath() const { return dir.filePath("metersim.log"); }
    QStringList log() const
    {
        QFile file(logPath());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }
    // Waits until the meter has been identified, resumed and has had frames acknowledged.
    bool waitForAcknowledgedFrames(int frames, int timeoutMs) const
    {
        return waitUntil([&] {
            const QStringList lines = log();
            return lines.contains("rx K") && lines.contains("rx a") && lines.count("rx X") >= frames;
        }, timeoutMs);
    }
};

// The environment the programs under test run in: offscreen, with these NAME=VALUE settings.
inline QProcessEnvironment programEnvironment(const QStringList& settings)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    for (const QString& setting : settings)
        env.insert(setting.section(u'=', 0, 0), setting.section(u'=', 1));
    return env;
}

struct Program {
    QProcess process;
    // kslm writes the connection changes to stderr and the readings to stdout: merged by
    // default, apart for a test that reads them apart.
    Program(const QString& path, const QStringList& args, const QStringList& environment = {},
        QProcess::ProcessChannelMode channels = QProcess::MergedChannels)
    {
        process.setProcessEnvironment(programEnvironment(environment));
        process.setProcessChannelMode(channels);
        process.start(path, args);
        process.waitForStarted(5000);
    }
    ~Program()
    {
        process.kill();
        process.waitForFinished(2000);
    }
};

// A Python script that drives a window program over the accessibility bus, inside an Xvfb
// and a D-Bus session of its own.
inline Program driverScript(const QStringList& scriptAndArguments)
{
    return Program(WITH_XVFB, QStringList{"dbus-run-session", "--", "/usr/bin/python3"} + scriptAndArguments);
}
