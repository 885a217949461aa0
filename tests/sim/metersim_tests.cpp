#include "core/SystemFormats.h"
#include "meter/CommandLetters.h"
#include "meter/Frames.h"
#include "meter/LiveReading.h"
#include "meter/QtSerialPort.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSerialPort>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <optional>

namespace {

// The built metersim on a real pseudo-terminal, talked to through Qt's serial port, as the
// programs do.
class Metersim : public ::testing::Test {
protected:
    // A failed assertion here skips the test body, but TearDown still runs, so it has to cope with
    // a port that was not opened and a process that did not start.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        logPath = dir.filePath("rx.log");
        // The fixture's options come last and must be filled before SetUp runs, which is why a
        // derived fixture sets them in its constructor.
        process.start(METERSIM_PATH, QStringList {"--log", logPath, "--period", "100"} + options);
        ASSERT_TRUE(process.waitForStarted(5000)) << qPrintable(process.errorString());
        const QDeadlineTimer deadline(5000);
        while (!process.canReadLine() && !deadline.hasExpired())
            process.waitForReadyRead(100);
        // The loop above waited for a whole line, so the path is not cut short. Trimming removes
        // the newline, which would otherwise become part of the port name.
        path = QString::fromLocal8Bit(process.readLine()).trimmed();
        ASSERT_TRUE(path.startsWith("/dev/")) << qPrintable(path);

        port.setPortName(path);
        ASSERT_TRUE(port.open(QIODevice::ReadWrite)) << qPrintable(port.errorString());
        port.setBaudRate(9600);
    }

    void TearDown() override
    {
        port.close();
        // Some tests end the process themselves, so only one that is still running is asked to
        // stop.
        if (process.state() != QProcess::NotRunning) {
            process.terminate();
            process.waitForFinished(3000);
        }
    }

    // Reads until the bytes received satisfy the condition or the time is up.
    template <typename Done>
    QByteArray readUntil(int ms, Done done)
    {
        // Bytes accumulate over the reads, so a frame split between two of them is still found. On
        // a timeout the partial bytes are returned, and the caller has to test the condition
        // again.
        QByteArray got;
        const QDeadlineTimer deadline(ms);
        while (!done(got) && !deadline.hasExpired()) {
            port.waitForReadyRead(50);
            got += port.readAll();
        }
        return got;
    }

    static std::optional<QByteArray> firstGoodFrame(const QByteArray& bytes)
    {
        // A negative position means no frame; 0 is a valid hit at the very start.
        const qsizetype p = findLiveFrame(bytes);
        return p >= 0 ? std::optional(bytes.mid(p, kLiveFrameSize)) : std::nullopt;
    }

    QStringList options;
    QTemporaryDir dir;
    QString logPath;
    QString path;
    // Members are destroyed in reverse order, so the process is gone before the directory holding
    // its log is removed.
    QProcess process;
    QSerialPort port;
};

} // namespace

TEST_F(Metersim, StreamsAnswersTheIdentificationAndLogsIt)
{
    port.write(toBytes(makeCommandFrame(Letter::Resume)));
    ASSERT_TRUE(port.waitForBytesWritten(1000));
    const QByteArray stream = readUntil(2000, [](const QByteArray& b) { return firstGoodFrame(b).has_value(); });
    const auto frame = firstGoodFrame(stream);
    ASSERT_TRUE(frame) << "no LiveFrame within 2 s: " << stream.toHex().constData();
    const LiveReading reading = DecodeLiveFrame(*frame, 0);
    EXPECT_GE(reading.level, 40.0f);
    EXPECT_LE(reading.level, 95.0f);

    port.write(toBytes(makeCommandFrame(Letter::Identify)));
    ASSERT_TRUE(port.waitForBytesWritten(1000));
    // The reply is searched for anywhere in the bytes, because live frames may arrive ahead of it.
    const QByteArray reply = readUntil(2000, [](const QByteArray& b) { return b.contains("390"); });
    EXPECT_TRUE(reply.contains("390")) << reply.toHex().constData();

    QByteArray log;
    const QDeadlineTimer deadline(2000);
    // Another process writes the log, so the reply can be here before its line is. Each pass reads
    // the whole file afresh instead of appending.
    while (!log.contains("rx K\n") && !deadline.hasExpired()) {
        QFile file(logPath);
        if (file.open(QIODevice::ReadOnly))
            log = file.readAll();
        QThread::msleep(20);
    }
    EXPECT_TRUE(log.contains("rx a\nrx K\n")) << log.constData();

    process.terminate();
    ASSERT_TRUE(process.waitForFinished(3000));
    // SIGTERM's default action would be reported as a crash exit, so a normal exit with code 0
    // shows that the simulator handles the signal and shuts down in order.
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
}

TEST_F(Metersim, LogShowsWhatTheSetupConversationSet)
{
    const auto send = [this](const QByteArray& frame) {
        port.write(frame);
        ASSERT_TRUE(port.waitForBytesWritten(1000));
        // The condition is never true, so this drains the port for the full 300 ms and spaces the
        // commands out. An assertion that fails in the lambda leaves only the lambda; the test
        // goes on.
        readUntil(300, [](const QByteArray&) { return false; });
    };
    send(QByteArray::fromHex("0263000000000003"));
    // The second byte, 0x69, is ASCII i and is logged as "rx i"; the bytes 00 30 come back as the
    // interval 00:30.
    send(QByteArray::fromHex("02696e7400300003"));
    // 0x4a is ASCII J. The bytes 03 07 are logged as Hi 7 Lo 3, so the low value travels first.
    send(QByteArray::fromHex("024a030700000003"));

    QByteArray log;
    const QDeadlineTimer deadline(2000);
    while (!log.contains("rx J\n") && !deadline.hasExpired()) {
        QFile file(logPath);
        if (file.open(QIODevice::ReadOnly))
            log = file.readAll();
        QThread::msleep(20);
    }
    EXPECT_TRUE(log.contains("rx c\nrx i\nset interval 00:30\nrx J\nset calibration Hi 7 Lo 3\n")) << log.constData();
}

TEST_F(Metersim, ServesAgainAfterThePortWasClosedAndReopened)
{
    port.close();
    QThread::msleep(300);
    ASSERT_TRUE(port.open(QIODevice::ReadWrite)) << qPrintable(port.errorString());
    port.write(toBytes(makeCommandFrame(Letter::WakeUp)));
    ASSERT_TRUE(port.waitForBytesWritten(1000));
    const QByteArray stream = readUntil(2000, [](const QByteArray& b) { return firstGoodFrame(b).has_value(); });
    EXPECT_TRUE(firstGoodFrame(stream)) << stream.toHex().constData();
    // Losing its only client must not end the simulator.
    EXPECT_EQ(process.state(), QProcess::Running);
}

TEST_F(Metersim, ProgramPortClosesItselfWhenTheMeterVanishes)
{
    // The fixture's port has to let go first, or two readers would compete for the same bytes.
    port.close();
    QtSerialPort program;
    program.setDevice(path);
    ASSERT_NO_THROW(program.open());
    program.write(toBytes(makeCommandFrame(Letter::Resume)));
    const QDeadlineTimer streaming(2000);
    while (program.bytesWaiting() < kLiveFrameSize && !streaming.hasExpired())
        QThread::msleep(20);
    // Proves that the port worked before the kill, so the closing checked below is down to the
    // lost device.
    ASSERT_GE(program.bytesWaiting(), kLiveFrameSize);

    // SIGKILL leaves the simulator no chance to clean up; the system itself closes its end of the
    // line.
    process.kill();
    ASSERT_TRUE(process.waitForFinished(3000));
    // Only the event loop runs, as in the program between two watchdog ticks: a hung-up line
    // stays readable, and an open port would keep the loop spinning on it.
    const QDeadlineTimer deadline(2000);
    while (program.isOpen() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_FALSE(program.isOpen());
    EXPECT_THROW(program.bytesWaiting(), PortError);
}

class StreamingMetersim : public Metersim {
protected:
    StreamingMetersim() { options = {"--streaming"}; }
};

TEST_F(StreamingMetersim, StreamsBeforeAnyCommand)
{
    const QByteArray stream = readUntil(2000, [](const QByteArray& b) { return firstGoodFrame(b).has_value(); });
    EXPECT_TRUE(firstGoodFrame(stream)) << stream.toHex().constData();
}

TEST(MetersimOptions, HelpListsEveryOptionAndBadValuesAreRefused)
{
    QProcess help;
    help.start(METERSIM_PATH, {"--help"});
    ASSERT_TRUE(help.waitForFinished(5000));
    EXPECT_EQ(help.exitCode(), 0);
    const QByteArray text = help.readAllStandardOutput();
    for (const char* option : {"--period", "--pace", "--no-pace", "--noise", "--bad-checksum", "--random-frames", "--no-echo",
                               "--wrong-id", "--streaming", "--silent-after", "--seed", "--log", "--data-sets", "--memory-file",
                               "--save-memory", "--damage-data-set", "--memory-pointer", "--bad-block",
                               "--bad-block-times", "--stall-after", "--stall-bytes", "--no-stream-echo",
                               "--single-values", "--firmware", "--link", "--replug-every", "--unplugged-for"})
        EXPECT_TRUE(text.contains(option)) << option;

    QTemporaryDir dir;
    QFile plain(dir.filePath("plain"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    for (const QStringList& args : {QStringList {"--period", "0"}, QStringList {"--noise", "many"},
                                    QStringList {"--silent-after", "-1"}, QStringList {"--pace", "--no-pace"},
                                    QStringList {"--data-sets", "3953"}, QStringList {"--damage-data-set", "3"},
                                    QStringList {"--memory-file", "/nonexistent/memory"},
                                    QStringList {"--single-values", "100"}, QStringList {"--firmware", "256"},
                                    QStringList {"--replug-every", "0"}, QStringList {"--link", plain.fileName()}}) {
        QProcess bad;
        bad.start(METERSIM_PATH, args);
        ASSERT_TRUE(bad.waitForFinished(5000));
        EXPECT_NE(bad.exitCode(), 0) << qPrintable(args.join(' '));
        EXPECT_TRUE(bad.readAllStandardOutput().isEmpty()) << "no device path for a refused start";
        EXPECT_FALSE(bad.readAllStandardError().isEmpty());
    }
}

TEST(MetersimReplug, TheLinkFollowsTheNewDeviceAndTheOldPortClosesItself)
{
    QTemporaryDir dir;
    const QString link = dir.filePath("usb-meter-if00");
    const QString logPath = dir.filePath("rx.log");
    QProcess sim;
    sim.start(METERSIM_PATH, {"--period", "100", "--link", link, "--log", logPath, "--replug-every", "2",
                                 "--unplugged-for", "0.5"});
    ASSERT_TRUE(sim.waitForStarted(5000));
    // Each plugged-in device is announced by one line. On a timeout the result is empty and fails
    // the caller's prefix check.
    auto nextDevice = [&sim](int ms) {
        const QDeadlineTimer deadline(ms);
        while (!sim.canReadLine() && !deadline.hasExpired())
            sim.waitForReadyRead(50);
        return QString::fromLocal8Bit(sim.readLine()).trimmed();
    };
    const QString first = nextDevice(5000);
    ASSERT_TRUE(first.startsWith("/dev/pts/")) << qPrintable(first);
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), first);

    QtSerialPort program;
    // Opening by the link, not the device path, lets the same object reopen later without a new
    // setDevice.
    program.setDevice(link);
    ASSERT_NO_THROW(program.open());
    program.write(toBytes(makeCommandFrame(Letter::Resume)));
    // Pulled after 2 s: the port closes itself from the event loop.
    const QDeadlineTimer gone(4000);
    while (program.isOpen() && !gone.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_FALSE(program.isOpen());

    const QString second = nextDevice(3000);
    ASSERT_TRUE(second.startsWith("/dev/pts/")) << qPrintable(second);
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), second) << "the same path, a new device behind it";
    ASSERT_NO_THROW(program.open());
    // The new device needs its own command to stream, hence the second "rx a" expected in the log.
    program.write(toBytes(makeCommandFrame(Letter::Resume)));
    QByteArray stream;
    // One second is shorter than the 2 s replug period, so the wait is meant to end before the
    // next unplugging.
    const QDeadlineTimer streaming(1000);
    while (findLiveFrame(stream) < 0 && !streaming.hasExpired()) {
        QThread::msleep(20);
        stream += program.read(program.bytesWaiting());
    }
    EXPECT_GE(findLiveFrame(stream), 0) << "the meter streams on the new device";
    program.close();

    sim.terminate();
    ASSERT_TRUE(sim.waitForFinished(3000));
    // isSymLink looks at the link itself, so a dangling link left behind would be noticed too.
    EXPECT_FALSE(QFileInfo(link).isSymLink()) << "the link goes with the simulator";
    QFile log(logPath);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray lines = log.readAll();
    // The process has ended, so the log is complete and needs no polling.
    EXPECT_TRUE(lines.contains("rx a\nunplugged\nplugged in\nrx a\n")) << lines.constData();
}
