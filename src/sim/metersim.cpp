// metersim: the meter model served on a pseudo-terminal in real time, as a demo device and
// as the peer of the end-to-end tests. Every POSIX call of the project lives here.

#include "MeterModel.h"

#include "core/Clock.h"
#include "meter/CommandLetters.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace {

// The handler does no more than set this flag, as little else is allowed in a signal handler; the
// loop in main() looks at it once per pass.
volatile std::sig_atomic_t g_stop = 0;

void onSignal(int)
{
    g_stop = 1;
}

// Bytes the program has not read yet are kept up to this size; beyond it nobody is
// listening and the line simply loses them, as a real one would.
constexpr qsizetype kMaxPendingOutput = 4096;

// Ends the program with status 2, so code after a failed check needs no other branch. The message
// goes to standard error because standard output carries the device paths.
[[noreturn]] void fail(const QString& message)
{
    std::fprintf(stderr, "metersim: %s\n", qPrintable(message));
    std::exit(2);
}

// Gives nullopt when the option is absent, so that the caller keeps its own default. Both limits
// are inclusive, and a bad value ends the program here instead of coming back to the caller.
std::optional<qint64> wholeNumber(const QCommandLineParser& parser, const QString& name,
                                  qint64 low, qint64 high)
{
    if (!parser.isSet(name))
        return std::nullopt;
    bool ok = false;
    const qint64 value = parser.value(name).toLongLong(&ok);
    if (!ok || value < low || value > high)
        fail(QStringLiteral("--%1 needs a whole number from %2 to %3, not \"%4\"")
                 .arg(name).arg(low).arg(high).arg(parser.value(name)));
    return value;
}

// The logger memory from the options: generated or read, then the memory faults.
QByteArray loggerMemory(const QCommandLineParser& parser, DateTime now)
{
    const auto seed = std::uint32_t(wholeNumber(parser, "seed", 0, 0xFFFF'FFFF).value_or(1));
    QByteArray memory;
    if (parser.isSet("memory-file")) {
        QFile file(parser.value("memory-file"));
        if (!file.open(QIODevice::ReadOnly))
            fail("cannot read the memory file " + file.fileName() + ": " + file.errorString());
        // Takes no more than the memory holds; the resize then fills up a shorter file with 0xFF,
        // the value of erased bytes.
        memory = file.read(kLoggerMemorySize);
        memory.resize(kLoggerMemorySize, char(0xFF));
    } else {
        // Read only in this branch: beside --memory-file the number of data sets has no effect.
        const int count = int(wholeNumber(parser, "data-sets", 0, kMaxDemoDataSets).value_or(0));
        memory = buildLoggerMemory(demoDataSets(count, seed, now));
    }
    // Added after either branch, so single values can also be put on top of a memory read from a
    // file.
    const int singles = int(wholeNumber(parser, "single-values", 0, kMaxStoredSingleValues).value_or(0));
    for (const StoredSingleValue& value : demoSingleValues(singles, seed, now))
        storeSingleValue(memory, value);
    // Needs the data sets in place already, hence after the generation. Without the option the &&
    // stops before damageDataSet() is called.
    if (const auto v = wholeNumber(parser, "damage-data-set", 0, 3999); v && !damageDataSet(memory, int(*v)))
        fail(QStringLiteral("--damage-data-set %1: the memory holds no such data set").arg(*v));
    // The last change, so that no other step here can move the pointer away from the number asked
    // for.
    if (const auto v = wholeNumber(parser, "memory-pointer", 0, 0xFF'FFFF))
        setMemoryPointer(memory, std::uint32_t(*v));
    return memory;
}

// Where the line goes besides the meter's own behaviour: the log, a link to the device, and
// a cable pulled and put back now and then.
struct LineOptions {
    QString logPath;
    QString linkPath;
    std::optional<double> replugEverySeconds;
    double unpluggedSeconds = 1.0;
    bool keysOnStdin = false;
    bool stopInAnswer = false;
};

std::optional<double> seconds(const QCommandLineParser& parser, const QString& name)
{
    if (!parser.isSet(name))
        return std::nullopt;
    bool ok = false;
    const double value = parser.value(name).toDouble(&ok);
    if (!ok || value < 0 || value > 1e9)
        fail("--" + name + " needs a number of seconds, not \"" + parser.value(name) + "\"");
    return value;
}

MeterOptions parseOptions(QCommandLineParser& parser, LineOptions& line)
{
    parser.setApplicationDescription(
        "A simulated sound level meter on a pseudo-terminal. Prints the device path alone on "
        "the first line of standard output and serves it until it is terminated; each time "
        "the cable is put back (--replug-every) the new device path follows on a line of its own.");
    parser.addHelpOption();
    parser.addOptions({
        {"period", "One LiveFrame every <ms> milliseconds while streaming (default 250).", "ms"},
        {"pace", "Send at the pace of a 9600 baud line (the default)."},
        {"no-pace", "Send every byte at once."},
        {"noise", "Send <n> garbage bytes after every LiveFrame.", "n"},
        {"bad-checksum", "Give every <k>-th LiveFrame a wrong checksum.", "k"},
        {"random-frames", "Fill every <k>-th LiveFrame with random payload bytes under a right checksum.", "k"},
        {"no-echo", "Act on key commands without echoing them."},
        {"wrong-id", "Answer the identification request without \"390\"."},
        {"streaming", "Stream LiveFrames from the start, as a meter left streaming by an earlier run "
                      "does, instead of waiting for \"a\" or \"A\"."},
        {"silent-after", "Send nothing at all after <seconds>.", "seconds"},
        {"seed", "Seed of the level's random walk and of the noise (default 1).", "n"},
        {"log", "Write one line per received command frame, e.g. \"rx K\", one for what it set, e.g. \"set interval 00:02\", "
                "and \"unplugged\" and \"plugged in\" when the cable is pulled and put back, to <file>.", "file"},
        {"data-sets", "Start with <n> recorded data sets in the logger memory (default 0, at most 3952), made from the seed.", "n"},
        {"single-values", "Start with <n> single values stored with MEM (default 0, at most 99), made from the seed.", "n"},
        {"firmware", "Answer the version request with <n> hundredths (default 105, i.e. 1.05).", "n"},
        {"memory-file", "Start with the raw logger memory bytes of <file> (up to 65536; the rest erased) instead of generated data sets.", "file"},
        {"save-memory", "Write the logger memory the meter starts with to <file>.", "file"},
        {"damage-data-set", "Damage the markers of data set <i> (0 is the first).", "i"},
        {"memory-pointer", "Put <n> into the memory pointer (bytes 11 to 13), e.g. one outside 256 .. 98304.", "n"},
        {"bad-block", "Send block <k> of a download (0 holds addresses 0 to 63) with a wrong check byte.", "k"},
        {"bad-block-times", "... the first <n> times it is sent (default 1); 0: every time.", "n"},
        {"stall-after", "Fall silent in a download after <k> blocks.", "k"},
        {"stall-bytes", "... after sending <n> bytes of the next block (default 0).", "n"},
        {"no-stream-echo", "Neither echo nor answer the request that starts a download ('P')."},
        {"link", "Make <path> a symbolic link to the device, replacing a link already there, as udev "
                 "makes /dev/serial/by-id/...; it follows each new device and is removed at the end.", "path"},
        {"replug-every", "Every <seconds> pull the cable: the pseudo-terminal is closed, as a USB adapter "
                         "vanishes, and after --unplugged-for a new one is made (at the --link path). The "
                         "meter runs on meanwhile; what it sends is lost.", "seconds"},
        {"unplugged-for", "How long the cable stays out (default 1).", "seconds"},
        {"keys-on-stdin", "Press keys on the meter itself as lines of key letters come on standard input, "
                          "e.g. \"CF\" for the A/C and FAST/SLOW keys; the letters are those of the key commands."},
        {"stop-in-answer", "Stop this process (SIGSTOP) once the first byte of the answer to the first "
                           "identification request has gone out, as a loaded machine holds a program off the "
                           "processor; SIGCONT lets it send the rest."},
    });
    parser.process(*QCoreApplication::instance());
    if (!parser.positionalArguments().isEmpty())
        fail("unexpected argument \"" + parser.positionalArguments().first() + "\"; see --help");
    if (parser.isSet("pace") && parser.isSet("no-pace"))
        fail("--pace and --no-pace exclude each other");

    MeterOptions options;
    options.pace = !parser.isSet("no-pace");
    if (const auto v = wholeNumber(parser, "period", 1, 60'000))
        options.periodMs = int(*v);
    if (const auto v = wholeNumber(parser, "noise", 0, 1000))
        options.noiseBytes = int(*v);
    if (const auto v = wholeNumber(parser, "bad-checksum", 0, 1'000'000))
        options.badChecksumEvery = int(*v);
    if (const auto v = wholeNumber(parser, "random-frames", 0, 1'000'000))
        options.randomPayloadEvery = int(*v);
    if (const auto v = wholeNumber(parser, "seed", 0, 0xFFFF'FFFF))
        options.seed = std::uint32_t(*v);
    options.noEcho = parser.isSet("no-echo");
    options.wrongIdentification = parser.isSet("wrong-id");
    options.streamAtStart = parser.isSet("streaming");
    options.silentAfterSeconds = seconds(parser, "silent-after");
    if (const auto v = wholeNumber(parser, "bad-block", 0, 1023))
        options.loggerFaults.badCheckBlock = int(*v);
    if (const auto v = wholeNumber(parser, "bad-block-times", 0, 1'000'000))
        options.loggerFaults.badCheckTimes = int(*v);
    if (const auto v = wholeNumber(parser, "stall-after", 0, 1023))
        options.loggerFaults.stallAfterBlocks = int(*v);
    if (const auto v = wholeNumber(parser, "stall-bytes", 0, 64))
        options.loggerFaults.stallPartialBytes = int(*v);
    options.loggerFaults.noStreamEcho = parser.isSet("no-stream-echo");
    if (const auto v = wholeNumber(parser, "firmware", 0, 255))
        options.firmwareVersion = std::uint8_t(*v);
    line.logPath = parser.value("log");
    line.linkPath = parser.value("link");
    line.replugEverySeconds = seconds(parser, "replug-every");
    if (const auto v = seconds(parser, "unplugged-for"))
        line.unpluggedSeconds = *v;
    if (line.replugEverySeconds && *line.replugEverySeconds <= 0)
        fail("--replug-every needs more than 0 seconds");
    line.keysOnStdin = parser.isSet("keys-on-stdin");
    line.stopInAnswer = parser.isSet("stop-in-answer");
    return options;
}

// Shows a printable letter as it is and anything else in hex: 'K' gives "rx K", byte 3 gives "rx
// 0x03". A space also goes out in hex, since it could not be seen at the end of a line.
QByteArray commandLine(const ReceivedCommand& command)
{
    // Unsigned, because a plain char may be negative from 0x80 on and would then fail the
    // comparison and print wrongly.
    const auto byte = std::uint8_t(command.letter);
    QByteArray line = byte > 0x20 && byte < 0x7F
        ? QByteArray("rx ") + command.letter + '\n'
        : QByteArray("rx 0x") + QByteArray::number(byte, 16).rightJustified(2, '0').toUpper() + '\n';
    if (!command.set.isEmpty())
        line += "set " + command.set.toUtf8() + '\n';
    return line;
}

struct Terminal {
    // -1 stands for a pulled cable; main() tests this field to tell the two states apart.
    int master = -1;
    int slave = -1; // held open so the master never reports a hang-up between two users
    QByteArray path;
};

// Makes a new pseudo-terminal with both ends open. The master is the meter's end, and the slave is
// the device that other programs open by its path. Any failure ends the program, so the result is
// always usable.
Terminal openTerminal()
{
    Terminal t;
    t.master = posix_openpt(O_RDWR | O_NOCTTY);
    // The slave cannot be opened before grantpt() and unlockpt() have been called on the master.
    if (t.master < 0 || grantpt(t.master) != 0 || unlockpt(t.master) != 0)
        fail(QStringLiteral("cannot create a pseudo-terminal: %1").arg(std::strerror(errno)));
    const char* name = ptsname(t.master);
    if (!name)
        fail(QStringLiteral("cannot name the pseudo-terminal: %1").arg(std::strerror(errno)));
    // Copied, since ptsname() returns a buffer of its own that a later call overwrites.
    t.path = name;
    t.slave = open(name, O_RDWR | O_NOCTTY);
    if (t.slave < 0)
        fail(QStringLiteral("cannot open %1: %2").arg(name, std::strerror(errno)));
    // At once, before anyone else opens it: a cooked terminal would echo the commands back
    // and take ETX (^C) and other control bytes for itself.
    termios raw {};
    if (tcgetattr(t.slave, &raw) != 0)
        fail(QStringLiteral("cannot read the terminal settings: %1").arg(std::strerror(errno)));
    cfmakeraw(&raw);
    // The speed is only what a program reads back from the settings. A pseudo-terminal does not
    // slow bytes down to it, so the pace of the line has to come from the meter model.
    cfsetispeed(&raw, B9600);
    cfsetospeed(&raw, B9600);
    if (tcsetattr(t.slave, TCSANOW, &raw) != 0)
        fail(QStringLiteral("cannot set raw mode: %1").arg(std::strerror(errno)));
    // writeSome() relies on this: with a full buffer write() must return at once, or the loop and
    // the meter's clock would stand still until somebody reads.
    fcntl(t.master, F_SETFL, fcntl(t.master, F_GETFL) | O_NONBLOCK);
    return t;
}

void closeTerminal(Terminal& t)
{
    close(t.slave);
    close(t.master);
    // Back to -1, so that main() sees the cable as out and the old descriptor numbers are not
    // closed a second time.
    t = Terminal{};
}

// Points the link at the device, replacing it in one step so that nobody sees it missing.
// Anything there that is not a link is left alone.
void makeLink(const QString& linkPath, const QByteArray& device)
{
    const QByteArray link = QFile::encodeName(linkPath);
    struct stat st {};
    // lstat() looks at the link itself and not at its target, so a link left over from a device
    // that is gone still counts as a link and may be replaced.
    if (lstat(link.constData(), &st) == 0 && !S_ISLNK(st.st_mode))
        fail(linkPath + " exists and is not a symbolic link");
    // symlink() refuses a name that exists, while rename() replaces one in a single step. So the
    // link is made beside the final name, in the same directory, and then moved over it. The
    // process number keeps two simulators from using the same temporary name.
    const QByteArray temporary = link + ".metersim-" + QByteArray::number(getpid());
    // Clears what an earlier process with the same number may have left; usually there is nothing,
    // and the failure does not matter.
    unlink(temporary.constData());
    if (symlink(device.constData(), temporary.constData()) != 0 || rename(temporary.constData(), link.constData()) != 0)
        fail(QStringLiteral("cannot make the link %1: %2").arg(linkPath, std::strerror(errno)));
}

// Removes the link only while it still points at this device. If another simulator has meanwhile
// taken over the path, its link stays.
void removeLink(const QString& linkPath, const QByteArray& device)
{
    const QByteArray link = QFile::encodeName(linkPath);
    char target[4096];
    // readlink() adds no terminating zero, so the length it returns marks the end. It gives -1
    // when the path is missing or is not a link, and then nothing is removed.
    const ssize_t n = readlink(link.constData(), target, sizeof target - 1);
    if (n > 0 && QByteArray(target, qsizetype(n)) == device)
        unlink(link.constData());
}

Terminal plugIn(const LineOptions& line)
{
    Terminal t = openTerminal();
    // Made before the path is printed, so whoever waits for that line finds the link already in
    // place.
    if (!line.linkPath.isEmpty())
        makeLink(line.linkPath, t.path);
    std::printf("%s\n", t.path.constData());
    // Into a pipe, standard output is buffered in large pieces; without the flush a waiting test
    // would not get the path.
    std::fflush(stdout);
    return t;
}

// Writes as much as the terminal takes now and leaves the rest in pending, in order. If 300 of
// 1000 bytes are taken, the next write() starts with byte 300.
void writeSome(int fd, QByteArray& pending)
{
    while (!pending.isEmpty()) {
        const ssize_t n = write(fd, pending.constData(), size_t(pending.size()));
        if (n <= 0)
            return; // full or interrupted: the rest waits for the next round
        pending.remove(0, qsizetype(n));
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("metersim");
    QCommandLineParser parser;
    LineOptions line;
    MeterOptions options = parseOptions(parser, line);
    SystemClock clock;
    options.loggerMemory = loggerMemory(parser, clock.now());
    if (parser.isSet("save-memory")) {
        QFile saved(parser.value("save-memory"));
        if (!saved.open(QIODevice::WriteOnly | QIODevice::Truncate) || saved.write(options.loggerMemory) != kLoggerMemorySize)
            fail("cannot write the memory to " + saved.fileName() + ": " + saved.errorString());
    }

    QFile log(line.logPath);
    if (!line.logPath.isEmpty() && !log.open(QIODevice::WriteOnly | QIODevice::Truncate))
        fail("cannot write the log " + line.logPath + ": " + log.errorString());
    const auto logLine = [&log](const QByteArray& text) {
        if (log.isOpen()) {
            log.write(text);
            log.flush();
        }
    };

    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);

    Terminal terminal = plugIn(line);
    QByteArray devicePath = terminal.path;

    MeterModel meter(options, clock.now());
    QByteArray pending;
    char buffer[256];
    const auto msOf = [](double seconds) { return std::uint32_t(seconds * 1000.0 + 0.5); };
    std::uint32_t lineChangedAt = clock.tickMs();
    bool stopArmed = false;
    if (line.keysOnStdin)
        fcntl(STDIN_FILENO, F_SETFL, fcntl(STDIN_FILENO, F_GETFL) | O_NONBLOCK);
    while (!g_stop) {
        const std::uint32_t now = clock.tickMs();
        if (line.keysOnStdin) {
            char keys[64];
            const ssize_t n = read(STDIN_FILENO, keys, sizeof keys);
            for (ssize_t i = 0; i < n; ++i)
                if (isConfirmedKey(keys[i]))
                    meter.pressKey(keys[i]);
        }
        if (line.replugEverySeconds) {
            const bool plugged = terminal.master >= 0;
            const std::uint32_t span = now - lineChangedAt;
            if (plugged && span >= msOf(*line.replugEverySeconds)) {
                closeTerminal(terminal);
                pending.clear();
                lineChangedAt = now;
                logLine("unplugged\n");
            } else if (!plugged && span >= msOf(line.unpluggedSeconds)) {
                terminal = plugIn(line);
                devicePath = terminal.path;
                lineChangedAt = now;
                logLine("plugged in\n");
            }
        }
        if (terminal.master < 0) {
            // The meter runs on with nobody at the other end of its cable.
            meter.transmit(now);
            usleep(1000);
            continue;
        }
        pollfd p {terminal.master, POLLIN, 0};
        const int ready = poll(&p, 1, 1);
        if (ready < 0 && errno != EINTR) {
            std::fprintf(stderr, "metersim: poll: %s\n", std::strerror(errno));
            break;
        }
        const std::uint32_t tick = clock.tickMs();
        if (ready > 0 && (p.revents & POLLIN)) {
            const ssize_t n = read(terminal.master, buffer, sizeof buffer);
            if (n > 0)
                meter.receive(QByteArray(buffer, qsizetype(n)), tick);
        }
        pending += meter.transmit(tick);
        if (pending.size() > kMaxPendingOutput)
            pending.clear();
        if (line.stopInAnswer && !stopArmed)
            stopArmed = std::any_of(meter.commandLog().begin(), meter.commandLog().end(),
                [](const ReceivedCommand& command) { return command.letter == Letter::Identify; });
        if (stopArmed && !pending.isEmpty()) {
            QByteArray first = pending.first(1);
            writeSome(terminal.master, first);
            if (first.isEmpty()) {
                pending.remove(0, 1);
                stopArmed = false;
                line.stopInAnswer = false;
                raise(SIGSTOP);
            }
        }
        writeSome(terminal.master, pending);

        // After the answer: a log write that a busy disk holds up must not delay the meter.
        for (const ReceivedCommand& command : meter.commandLog())
            logLine(commandLine(command));
        meter.clearCommandLog();
    }
    if (!line.linkPath.isEmpty())
        removeLink(line.linkPath, devicePath);
    if (terminal.master >= 0)
        closeTerminal(terminal);
    return 0;
}
