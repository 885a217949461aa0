// QtSerialPort on a pseudo-terminal that keeps its settings as a serial port does. A bare
// pseudo-terminal forces 8 data bits without parity whatever it is asked and has no modem
// lines, so it would hide a wrong setting. Here QSerialPort's calls of tcgetattr, tcsetattr
// and the modem-line ioctls land first (the executable's own definitions come before the C
// library's): the settings are kept as a real port keeps them and passed on, the modem
// lines are kept here.
#include "meter/QtSerialPort.h"

#include "support/LiveFrames.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>

#include <cstdarg>
#include <optional>

#include <dlfcn.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <termios.h>
#include <unistd.h>

namespace {

// The line's settings and modem lines; the C library's own until a test sets them.
std::optional<termios> g_settings;
std::optional<int> g_modemLines;

template <typename F>
F real(const char* name)
{
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" int tcgetattr(int fd, termios* settings) noexcept
{
    static const auto next = real<int (*)(int, termios*)>("tcgetattr");
    if (!g_settings)
        return next(fd, settings);
    *settings = *g_settings;
    return 0;
}

extern "C" int tcsetattr(int fd, int action, const termios* settings) noexcept
{
    static const auto next = real<int (*)(int, int, const termios*)>("tcsetattr");
    if (g_settings)
        g_settings = *settings;
    return next(fd, action, settings);
}

extern "C" int ioctl(int fd, unsigned long request, ...) noexcept
{
    va_list args;
    va_start(args, request);
    void* arg = va_arg(args, void*);
    va_end(args);
    if (g_modemLines) {
        int& lines = *g_modemLines;
        int* bits = static_cast<int*>(arg);
        switch (request) {
        case TIOCMGET: *bits = lines; return 0;
        case TIOCMSET: lines = *bits; return 0;
        case TIOCMBIS: lines |= *bits; return 0;
        case TIOCMBIC: lines &= ~*bits; return 0;
        default: break;
        }
    }
    return int(syscall(SYS_ioctl, fd, request, arg));
}

TEST(QtSerialPort, OpensAt9600Baud8N1WithDtrOffRtsOnAndNoFlowControl)
{
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);

    // The line starts out far from what the meter needs, its modem lines too.
    termios start {};
    ASSERT_EQ(tcgetattr(master, &start), 0);
    cfsetispeed(&start, B1200);
    cfsetospeed(&start, B1200);
    start.c_cflag = (start.c_cflag & ~CSIZE) | CS7 | PARENB | CSTOPB | CRTSCTS;
    start.c_iflag |= IXON | IXOFF | INPCK;
    g_settings = start;
    g_modemLines = TIOCM_DTR;

    QtSerialPort port;
    port.setDevice(QString::fromLocal8Bit(ptsname(master)));
    ASSERT_NO_THROW(port.open());
    const termios line = *g_settings;
    const int modemLines = *g_modemLines;
    port.close();
    g_settings.reset();
    g_modemLines.reset();
    close(master);

    EXPECT_EQ(cfgetispeed(&line), speed_t(B9600));
    EXPECT_EQ(cfgetospeed(&line), speed_t(B9600));
    EXPECT_EQ(line.c_cflag & CSIZE, tcflag_t(CS8));
    EXPECT_FALSE(line.c_cflag & PARENB) << "no parity";
    EXPECT_FALSE(line.c_cflag & CSTOPB) << "one stop bit";
    EXPECT_FALSE(line.c_cflag & CRTSCTS) << "no hardware flow control";
    EXPECT_FALSE(line.c_iflag & (IXON | IXOFF | IXANY)) << "no software flow control";
    EXPECT_FALSE(line.c_iflag & INPCK) << "no parity checking";
    EXPECT_FALSE(modemLines & TIOCM_DTR) << "DTR held inactive";
    EXPECT_TRUE(modemLines & TIOCM_RTS) << "RTS held active";
}

// A meter's line brings its frames a byte at a time. Told how many bytes the next frame still
// needs, the port holds its receive events back for their time on the line and then hands
// them over together: a frame wakes the receive handler a few times, not once a byte.
TEST(QtSerialPort, AwaitedBytesComeInOneReceiveEventNotOneEachByte)
{
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    QtSerialPort port;
    port.setDevice(QString::fromLocal8Bit(ptsname(master)));
    ASSERT_NO_THROW(port.open());

    const QByteArray frame = liveFrame();
    QByteArray received;
    int events = 0;
    port.attachReceiveHandler([&] {
        ++events;
        received += port.read(port.bytesWaiting());
        port.awaitBytes(frame.size() - received.size());
    });
    // One byte a millisecond, about the pace of 9600 baud.
    qsizetype sent = 0;
    QTimer line;
    line.setTimerType(Qt::PreciseTimer);
    QObject::connect(&line, &QTimer::timeout, [&] {
        if (sent < frame.size()) {
            ASSERT_EQ(write(master, frame.constData() + sent++, 1), 1);
        }
    });
    line.start(1);
    QDeadlineTimer deadline(5000);
    while (received.size() < frame.size() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    port.close();
    close(master);

    EXPECT_EQ(received, frame);
    EXPECT_LE(events, 4) << "one receive event a byte would be " << frame.size();
}
