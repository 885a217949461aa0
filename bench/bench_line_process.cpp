// The real kslm_2 process against metersim on a pseudo-terminal at the line's frame rate, a
// frame every 20 ms whose 19 bytes come one at a time as the line brings them, measured from
// outside as a user runs it.
//
// CPU: utime + stime of the process from /proc over 60 s, first with the front panel alone,
// then during an online run at 0.1 s started from the menu and its set-up dialog over the
// accessibility bus (on Xvfb with a session bus of its own); and with the front panel alone
// on the offscreen platform, the program's own work without a display server to hand its
// pictures to. The reference is the simplest
// reader of the same stream over the same 60 s, against a metersim of its own: it wakes for
// whatever bytes are there, cuts each verified frame and acknowledges it, and nothing else.
// What the line itself costs a reader shows in it; what the program adds shows in the ratio.
//
// Start: from starting the process to the first frame it acknowledged, as metersim logs
// what it received, set against the waits on the way there: the scan's 300 ms before the
// port and its answer's 12 bytes (the echo and the model) on the line, the reopening's
// 500 ms and 100 ms, and one frame on the line.
#include "e2e/Processes.h"

#include "meter/CommandLetters.h"
#include "meter/Frames.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>

#include <atomic>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/syscall.h>
#include <termios.h>
#include <unistd.h>

namespace {

constexpr int kPeriodMs = 20;
constexpr int kMeasureSeconds = 60;
// Ten bits a byte at 9600 baud.
constexpr double onTheLineMs(qsizetype bytes)
{
    return double(bytes) * 10 * 1000 / 9600;
}
constexpr double kStartWaitsMs = 300 + onTheLineMs(12) + 500 + 100 + onTheLineMs(kLiveFrameSize);

const QStringList kMeterOptions {"--period", QString::number(kPeriodMs)};

// utime + stime in seconds from a /proc stat file: the process's, or one thread's.
double cpuSeconds(const QString& statPath)
{
    QFile file(statPath);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray stat = file.readAll();
    // The fields after the name, which stands in parentheses and may hold blanks, start with
    // the third; utime and stime are the 14th and 15th.
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return -1;
    return (fields[11].toDouble() + fields[12].toDouble()) / double(sysconf(_SC_CLK_TCK));
}

// The simplest reader of the meter's stream, on a thread of its own.
class SimplestReader {
public:
    explicit SimplestReader(const QString& device) : m_device(device.toLocal8Bit()) {}
    ~SimplestReader()
    {
        m_stop = true;
        m_thread.join();
    }
    SimplestReader(const SimplestReader&) = delete;
    SimplestReader& operator=(const SimplestReader&) = delete;

    double cpuSeconds() const { return ::cpuSeconds(QStringLiteral("/proc/self/task/%1/stat").arg(m_tid.load())); }
    std::uint32_t frames() const { return m_frames; }
    bool started() const { return m_tid != 0; }

private:
    void run()
    {
        const int fd = open(m_device.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (fd < 0)
            return;
        termios line {};
        tcgetattr(fd, &line);
        cfmakeraw(&line);
        cfsetispeed(&line, B9600);
        cfsetospeed(&line, B9600);
        tcsetattr(fd, TCSANOW, &line);
        const QByteArray resume = toBytes(makeCommandFrame(Letter::Resume));
        const QByteArray acknowledge = toBytes(makeCommandFrame(Letter::Acknowledge));
        if (write(fd, resume.constData(), size_t(resume.size())) != resume.size())
            return;
        m_tid = pid_t(syscall(SYS_gettid));
        QByteArray bytes;
        char chunk[256];
        while (!m_stop) {
            pollfd p {fd, POLLIN, 0};
            if (poll(&p, 1, 100) <= 0)
                continue;
            const ssize_t n = read(fd, chunk, sizeof chunk);
            if (n <= 0)
                continue;
            bytes.append(chunk, qsizetype(n));
            for (qsizetype at = findLiveFrame(bytes); at >= 0; at = findLiveFrame(bytes)) {
                if (write(fd, acknowledge.constData(), size_t(acknowledge.size())) == acknowledge.size())
                    ++m_frames;
                bytes.remove(0, at + kLiveFrameSize);
            }
            if (bytes.size() >= kLiveFrameSize)
                bytes.remove(0, bytes.size() - (kLiveFrameSize - 1));
        }
        close(fd);
    }

    QByteArray m_device;
    std::atomic<bool> m_stop {false};
    std::atomic<pid_t> m_tid {0};
    std::atomic<std::uint32_t> m_frames {0};
    std::thread m_thread {[this] { run(); }};
};

// The driver's next line of its own; empty when it ended or took longer than the timeout.
QString driverLine(QProcess& driver, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        while (driver.canReadLine()) {
            const QString line = QString::fromUtf8(driver.readLine()).trimmed();
            if (line.startsWith(u"kslm-bench: "))
                return line.mid(12);
        }
        if (deadline.hasExpired() || !driver.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime()))))
            return {};
    }
}

struct Shares {
    double program = 0;
    double reader = 0;
    double programFramesPerSecond = 0;
    double readerFramesPerSecond = 0;
    double seconds = 0;
};

// The CPU shares of the program and of the reader over the same span, and the frames each
// acknowledged in it.
Shares measure(qint64 pid, const Metersim& sim, const SimplestReader& reader)
{
    const QString stat = QStringLiteral("/proc/%1/stat").arg(pid);
    const qsizetype acknowledged = sim.log().count("rx X");
    const std::uint32_t readerFrames = reader.frames();
    const double program = cpuSeconds(stat);
    const double ofReader = reader.cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    QThread::sleep(kMeasureSeconds);
    Shares s;
    s.program = cpuSeconds(stat) - program;
    s.reader = reader.cpuSeconds() - ofReader;
    s.seconds = double(wall.nsecsElapsed()) / 1e9;
    s.program /= s.seconds;
    s.reader /= s.seconds;
    s.programFramesPerSecond = double(sim.log().count("rx X") - acknowledged) / s.seconds;
    s.readerFramesPerSecond = double(reader.frames() - readerFrames) / s.seconds;
    return s;
}

void BM_RealTimeLineRateCpu(benchmark::State& state)
{
    for (auto _ : state) {
        Metersim sim(kMeterOptions);
        Metersim referenceSim(kMeterOptions);
        SimplestReader reader(referenceSim.device);
        Program driven = driverScript({ONLINE_RUN_DRIVER, "--kslm2", KSLM2_PATH, "--device", sim.device, "--rate", "0,1"});
        QProcess& driver = driven.process;
        const QString pidLine = driverLine(driver, 30'000);
        if (!pidLine.startsWith(u"pid ") || driverLine(driver, 90'000) != u"connected" || !reader.started()) {
            state.SkipWithError("kslm_2 did not connect on the display");
            return;
        }
        const qint64 pid = pidLine.mid(4).toLongLong();
        // The start's own work done: the splash gone, the panel showing frames.
        QThread::sleep(3);
        const Shares idle = measure(pid, sim, reader);
        driver.write("run\n");
        if (driverLine(driver, 90'000) != u"running") {
            state.SkipWithError("the online run did not start");
            return;
        }
        QThread::sleep(2);
        const Shares run = measure(pid, sim, reader);
        driver.closeWriteChannel();
        driver.waitForFinished(30'000);

        state.SetIterationTime(idle.seconds + run.seconds);
        state.counters["idle_percent"] = 100 * idle.program;
        state.counters["idle_reader_percent"] = 100 * idle.reader;
        state.counters["idle_frames_per_second"] = idle.programFramesPerSecond;
        state.counters["idle_reader_frames_per_second"] = idle.readerFramesPerSecond;
        state.counters["run_percent"] = 100 * run.program;
        state.counters["run_reader_percent"] = 100 * run.reader;
        state.counters["run_frames_per_second"] = run.programFramesPerSecond;
        state.counters["run_reader_frames_per_second"] = run.readerFramesPerSecond;
    }
}
BENCHMARK(BM_RealTimeLineRateCpu)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// kslm_2 on the offscreen platform, with folders of its own in home: the program's own work
// without a display server to hand its pictures to.
struct OffscreenProgram : Program {
    OffscreenProgram(const QTemporaryDir& home, const QString& device)
        : Program(KSLM2_PATH, {"--port", device}, environment(home))
    {
    }
    static QStringList environment(const QTemporaryDir& home)
    {
        QDir().mkpath(home.filePath("runtime"));
        QFile::setPermissions(home.filePath("runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return {"XDG_CONFIG_HOME=" + home.filePath("config"), "XDG_DATA_HOME=" + home.filePath("data"),
            "XDG_RUNTIME_DIR=" + home.filePath("runtime"), "LANG=de_DE.UTF-8", "LC_ALL=de_DE.UTF-8"};
    }
};

bool waitForAcknowledgedFrame(const Metersim& sim, const QElapsedTimer& since)
{
    while (!sim.log().contains("rx X") && since.elapsed() < 20'000)
        QThread::usleep(500);
    return sim.log().contains("rx X");
}

void BM_RealTimeLineRateCpuOffscreen(benchmark::State& state)
{
    for (auto _ : state) {
        Metersim sim(kMeterOptions);
        Metersim referenceSim(kMeterOptions);
        SimplestReader reader(referenceSim.device);
        QTemporaryDir home;
        QElapsedTimer since;
        since.start();
        OffscreenProgram program(home, sim.device);
        if (!waitForAcknowledgedFrame(sim, since) || !reader.started()) {
            state.SkipWithError("no frame acknowledged");
            return;
        }
        QThread::sleep(3);
        const Shares idle = measure(program.process.processId(), sim, reader);
        state.SetIterationTime(idle.seconds);
        state.counters["idle_percent"] = 100 * idle.program;
        state.counters["idle_reader_percent"] = 100 * idle.reader;
        state.counters["idle_frames_per_second"] = idle.programFramesPerSecond;
        state.counters["idle_reader_frames_per_second"] = idle.readerFramesPerSecond;
    }
}
BENCHMARK(BM_RealTimeLineRateCpuOffscreen)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

void BM_RealTimeFirstAcknowledgedFrame(benchmark::State& state)
{
    double tookMs = 0;
    for (auto _ : state) {
        Metersim sim(kMeterOptions);
        QTemporaryDir home;
        QElapsedTimer took;
        took.start();
        OffscreenProgram program(home, sim.device);
        const bool acknowledged = waitForAcknowledgedFrame(sim, took);
        tookMs = double(took.nsecsElapsed()) / 1e6;
        if (!acknowledged) {
            state.SkipWithError("no frame acknowledged");
            return;
        }
        state.SetIterationTime(tookMs / 1000);
    }
    state.counters["seconds"] = tookMs / 1000;
    state.counters["described_seconds"] = kStartWaitsMs / 1000;
}
BENCHMARK(BM_RealTimeFirstAcknowledgedFrame)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
