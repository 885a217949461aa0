// Why a port cannot be opened: the one line from what the system reports, and what the
// system layer reads off real files, links, pseudo-terminals and lock files.
#include "meter/PortDoctor.h"
#include "meter/QtSerialPort.h"
#include "meter/SimPort.h"
#include "meter/SystemPortFacts.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSerialPort>
#include <QTemporaryDir>

#include <functional>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// These tests check the explanation of a failed open from the pure functions up to the real
// system. diagnosePort gets facts filled in by hand: device() starts from an accessible adapter
// whose open failed for an unnamed reason, and each case changes only the facts it is about. The
// lock file helpers are tested on plain strings and bytes. The remaining tests use real files,
// links and pseudo-terminals, either through readPortFacts or through whyItFails, which opens a
// QtSerialPort and returns the text of its exception.
PortFacts device(std::function<void(PortFacts&)> change)
{
    PortFacts f;
    f.name = "ttyUSB0";
    f.exists = true;
    f.characterDevice = true;
    f.accessible = true;
    f.owner = "root";
    f.group = "dialout";
    f.groupMayReadWrite = true;
    f.failure = OpenFailure::Other;
    f.systemText = "Unknown error";
    change(f);
    return f;
}

// The text is read as UTF-8, which the umlauts in the expected lines depend on. A port that does
// open yields "opened", which equals none of those lines, so the check fails with a readable
// value.
QString whyItFails(const QString& path)
{
    QtSerialPort port;
    port.setDevice(path);
    try {
        port.open();
    } catch (const PortError& e) {
        return QString::fromStdString(e.what());
    }
    return "opened";
}

struct Pty {
    int master = posix_openpt(O_RDWR | O_NOCTTY);
    QString path;
    Pty()
    {
        grantpt(master);
        unlockpt(master);
        path = QString::fromLocal8Bit(ptsname(master));
    }
    ~Pty() { close(master); }
    // The far end goes, as a USB adapter does when its cable is pulled.
    void pull()
    {
        close(master);
        master = -1;
    }
};

std::string failureOf(const std::function<void()>& operation)
{
    try {
        operation();
    } catch (const PortError& e) {
        return e.what();
    }
    return "done";
}

struct SilentPeer final : SimPeer {
    void receive(const QByteArray&, std::uint32_t) override {}
    QByteArray transmit(std::uint32_t) override { return {}; }
};

} // namespace

TEST(PortDoctor, OneLineForEachReason)
{
    struct Case {
        const char* name;
        PortFacts facts;
        QString line;
    };
    const Case cases[] = {
        {"gone", device([](PortFacts& f) { f.exists = false; }),
            "ttyUSB0 ist nicht vorhanden: ist das Kabel des Messgeräts eingesteckt?"},
        {"gone, as the port component says", device([](PortFacts& f) { f.failure = OpenFailure::NotFound; }),
            "ttyUSB0 ist nicht vorhanden: ist das Kabel des Messgeräts eingesteckt?"},
        {"a plain file", device([](PortFacts& f) { f.characterDevice = false; }),
            "ttyUSB0 ist keine serielle Schnittstelle"},
        {"a character device that is no terminal", device([](PortFacts& f) { f.failure = OpenFailure::NotATerminal; }),
            "ttyUSB0 ist keine serielle Schnittstelle"},
        {"not in the group",
            device([](PortFacts& f) {
                // The device exists, but the user has no access and is not in its group, which is
                // the one case where joining the group helps.
                f.accessible = false;
                f.failure = OpenFailure::Permission;
            }),
            "Keine Berechtigung für ttyUSB0: mit \"sudo usermod -aG dialout $USER\" der Gruppe dialout beitreten "
            "und neu anmelden"},
        {"in the group from the next login on",
            device([](PortFacts& f) {
                f.accessible = false;
                // Listed in the group but not holding it in the running session, so joining again
                // would change nothing and only a new login helps.
                f.groupListed = true;
            }),
            "Keine Berechtigung für ttyUSB0: die Gruppe dialout gilt erst nach einer neuen Anmeldung"},
        {"the group may not write either",
            device([](PortFacts& f) {
                f.accessible = false;
                // Membership would not help when the group itself lacks the rights, so the line
                // states just owner and group.
                f.groupMayReadWrite = false;
            }),
            "Keine Berechtigung für ttyUSB0 (Besitzer root, Gruppe dialout)"},
        {"in the group and still refused",
            device([](PortFacts& f) {
                f.accessible = false;
                // Held and listed, yet refused: neither joining nor a new login is left to
                // suggest.
                f.groupHeld = true;
                f.groupListed = true;
            }),
            "Keine Berechtigung für ttyUSB0 (Besitzer root, Gruppe dialout)"},
        {"in use, the lock file names the program",
            device([](PortFacts& f) {
                // The device stays accessible here, so a permission failure means that another
                // program has the port. The later case without a lock holder expects the same
                // conclusion with no name.
                f.failure = OpenFailure::Permission;
                f.lockHolder = LockHolder{4242, "minicom"};
            }),
            "ttyUSB0 wird von minicom benutzt (Prozess 4242)"},
        {"in use by a process without a name", device([](PortFacts& f) { f.lockHolder = LockHolder{7, ""}; }),
            "ttyUSB0 wird von ? benutzt (Prozess 7)"},
        {"in use, no lock file", device([](PortFacts& f) { f.failure = OpenFailure::Permission; }),
            "ttyUSB0 wird von einem anderen Programm benutzt"},
        {"anything else: the system's words", device([](PortFacts& f) { f.systemText = "Input/output error"; }),
            "ttyUSB0 lässt sich nicht öffnen: Input/output error"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(diagnosePort(c.facts), c.line) << c.name;
}

TEST(PortDoctor, ProcessNamedByALockFile)
{
    struct Case {
        QByteArray content;
        // No value means that the content names no process.
        std::optional<qint64> pid;
    };
    // The binary row needs its explicit length, since the literal holds zero bytes and would
    // otherwise be cut at the first one. Its low byte comes first, so 0x92 0x10 reads as 0x1092,
    // which is 4242. Zero, negative numbers, numbers too large for a process id and digits
    // followed by letters are all refused.
    const Case cases[] = {
        {"      4242\n", 4242},                          // ten digits and a newline
        {"10724\nkslm_2\nvm\n3d12\ne4ba\n", 10724},       // Qt's lock file
        {QByteArray("\x92\x10\x00\x00", 4), 0x1092},     // binary, the old form
        {"", std::nullopt},
        {"0\n", std::nullopt},
        {"-12\n", std::nullopt},
        {"99999999999\n", std::nullopt},
        {"12ab\n", std::nullopt},
        {QByteArray("\xFF\xFF\xFF\xFF", 4), std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(lockFilePid(c.content), c.pid) << c.content.toHex().constData();
}

TEST(PortDoctor, LockFileNamesOfADevice)
{
    // When the given and the resolved path agree, the name appears once.
    EXPECT_EQ(lockFileNames("/dev/ttyUSB0", "/dev/ttyUSB0"), QStringList {"ttyUSB0"});
    // A link is looked up under its own name and under that of the device it leads to. The /dev/
    // prefix goes and the remaining slashes become underscores.
    EXPECT_EQ(lockFileNames("/dev/serial/by-id/usb-meter-if00", "/dev/ttyUSB0"),
        (QStringList {"serial_by-id_usb-meter-if00", "ttyUSB0"}));
    // For a device in a subdirectory the bare last part is expected as well, after the full name.
    EXPECT_EQ(lockFileNames("/dev/pts/3", "/dev/pts/3"), (QStringList {"pts_3", "3"}));
    // Outside /dev nothing is cut off, so the leading slash becomes an underscore too. An empty
    // resolved path adds no name.
    EXPECT_EQ(lockFileNames("/tmp/meter", ""), QStringList {"_tmp_meter"});
}

TEST(PortDoctor, GoneOrNoSerialDeviceOnTheSystem)
{
    QTemporaryDir dir;
    QFile plain(dir.filePath("plain"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    // The target is never created: the link exists but leads nowhere, and must be reported like a
    // missing device.
    ASSERT_TRUE(QFile::link(dir.filePath("nowhere"), dir.filePath("dangling")));
    // /dev/null is a character device, so the file type alone does not rule it out; it has to be
    // recognised as no terminal.
    const struct {
        QString path;
        QString line;
    } cases[] = {
        {dir.filePath("missing"), dir.filePath("missing") + " ist nicht vorhanden: ist das Kabel des Messgeräts eingesteckt?"},
        {dir.filePath("dangling"), dir.filePath("dangling") + " ist nicht vorhanden: ist das Kabel des Messgeräts eingesteckt?"},
        {dir.filePath("plain"), dir.filePath("plain") + " ist keine serielle Schnittstelle"},
        {dir.path(), dir.path() + " ist keine serielle Schnittstelle"},
        {"/dev/null", "/dev/null ist keine serielle Schnittstelle"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(whyItFails(c.path), c.line);
    EXPECT_EQ(whyItFails("ttyKSLMNONE9"), "ttyKSLMNONE9 ist nicht vorhanden: ist das Kabel des Messgeräts eingesteckt?")
        << "a name without a path is the device under /dev";
}

// A device that vanishes under an open port names itself gone at every later operation,
// also when event passes came first and the port closed itself in one of them (a
// download lets events through between its blocks), until the port is closed.
TEST(PortDoctor, AVanishedDeviceIsNamedGoneByEveryLaterOperation)
{
    const auto expectGone = [](SerialPort& port, const QString& device, int passes) {
        EXPECT_TRUE(passes < 2 || !port.isOpen()) << "closed itself in an event pass";
        const std::string gone = (device + " ist nicht vorhanden: ist das Kabel des Messgeräts eingesteckt?").toStdString();
        EXPECT_EQ(failureOf([&] { port.bytesWaiting(); }), gone);
        EXPECT_EQ(failureOf([&] { port.read(1); }), gone);
        EXPECT_EQ(failureOf([&] { port.write("y"); }), gone);
        port.close();
        EXPECT_EQ(failureOf([&] { port.bytesWaiting(); }), "port not open") << "closed by its user";
    };
    for (int passes : {0, 1, 2}) {
        SCOPED_TRACE(testing::Message() << passes << " event passes");
        {
            SCOPED_TRACE("the Qt port on a pseudo-terminal");
            Pty pty;
            QtSerialPort port;
            port.setDevice(pty.path);
            ASSERT_NO_THROW(port.open());
            pty.pull();
            for (int i = 0; i < passes; ++i)
                QCoreApplication::processEvents();
            expectGone(port, pty.path, passes);
        }
        {
            SCOPED_TRACE("the simulated port");
            VirtualClock clock;
            SilentPeer meter;
            SimPort port(clock);
            port.addDevice("ttyUSB0", &meter);
            port.setDevice("ttyUSB0");
            ASSERT_NO_THROW(port.open());
            port.unplug("ttyUSB0");
            for (int i = 0; i < passes; ++i)
                clock.processEvents();
            expectGone(port, "ttyUSB0", passes);
        }
    }
}

TEST(PortDoctor, InUseNamesTheProcessFromItsLockFile)
{
    Pty pty;
    QTemporaryDir locks;
    // mid(5) cuts off "/dev/", so /dev/pts/3 gives LCK..pts_3.
    QFile lock(locks.filePath("LCK.." + pty.path.mid(5).replace(u'/', u'_')));
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    // The test's own process id is certain to belong to a running process. It is padded to ten
    // places: 4242 gets six leading spaces.
    lock.write(QByteArray::number(getpid()).rightJustified(10, ' ') + '\n');
    lock.close();
    // The kernel shortens this name to 15 characters, so the expected value is read from there
    // instead of from the program's path. It ends in a newline, hence the trimming.
    QFile comm("/proc/self/comm");
    ASSERT_TRUE(comm.open(QIODevice::ReadOnly));
    const QString self = QString::fromLocal8Bit(comm.readAll()).trimmed();

    // The first argument is the name shown in the message, the second the device examined. Passing
    // the lock directory lets the test use its own.
    const PortFacts facts = readPortFacts("meter", pty.path, OpenFailure::Permission, "", {locks.path()});
    // The next lines dereference the holder, so the test must stop if there is none.
    ASSERT_TRUE(facts.lockHolder);
    EXPECT_EQ(facts.lockHolder->pid, getpid());
    EXPECT_EQ(facts.lockHolder->program, self);
    EXPECT_EQ(diagnosePort(facts), QStringLiteral("meter wird von %1 benutzt (Prozess %2)").arg(self).arg(getpid()));

    // A lock left by a process that is gone holds nothing.
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // A valid 32-bit number, but above the highest process id Linux hands out, so it parses and
    // yet can match no process.
    lock.write("2147483646\n");
    lock.close();
    EXPECT_FALSE(readPortFacts("meter", pty.path, OpenFailure::Permission, "", {locks.path()}).lockHolder);

    // Held by another port of this program, through Qt's own lock file.
    QSerialPort holder;
    // This port has to stay open until whyItFails has returned, or the second open would succeed.
    holder.setPortName(pty.path);
    ASSERT_TRUE(holder.open(QIODevice::ReadWrite));
    EXPECT_EQ(whyItFails(pty.path), QStringLiteral("%1 wird von %2 benutzt (Prozess %3)").arg(pty.path, self).arg(getpid()));
}

// A device is one port whatever name it is opened by: held through one name, it is refused
// through another, with the holder named.
TEST(PortDoctor, ADeviceHeldThroughOneNameIsInUseThroughAnother)
{
    Pty pty;
    QTemporaryDir links;
    const QString byId = links.filePath("usb-Kelvra_SLM-if00-port0");
    const QString other = links.filePath("meter");
    ASSERT_EQ(symlink(QFile::encodeName(pty.path).constData(), QFile::encodeName(byId).constData()), 0);
    ASSERT_EQ(symlink(QFile::encodeName(byId).constData(), QFile::encodeName(other).constData()), 0);
    QFile comm("/proc/self/comm");
    ASSERT_TRUE(comm.open(QIODevice::ReadOnly));
    const QString self = QString::fromLocal8Bit(comm.readAll()).trimmed();

    struct Case {
        QString held;
        QString asked;
    };
    for (const Case& c : {Case{pty.path, byId}, Case{byId, pty.path}, Case{byId, other}}) {
        SCOPED_TRACE((c.held + " held, " + c.asked + " asked").toStdString());
        QtSerialPort holder;
        holder.setDevice(c.held);
        ASSERT_NO_THROW(holder.open());
        EXPECT_EQ(whyItFails(c.asked), QStringLiteral("%1 wird von %2 benutzt (Prozess %3)").arg(c.asked, self).arg(getpid()));
        holder.close();
        EXPECT_EQ(whyItFails(c.asked), "opened") << "free again once closed";
    }
}

// A pseudo-terminal the user may not open, as an adapter owned by root:dialout is for a
// user outside that group: the line names the group and the command that joins it. As
// root the check runs in a child that has become an ordinary user.
TEST(PortDoctor, DeviceWithoutPermissionGivesTheGroupHint)
{
    Pty pty;
    const QByteArray native = QFile::encodeName(pty.path);
    QString group;
    if (geteuid() == 0) {
        // The global qualifier is needed because the local string named group hides the system's
        // struct.
        const ::group* dialout = getgrnam("dialout");
        ASSERT_TRUE(dialout) << "no dialout group";
        ASSERT_EQ(chown(native.constData(), 0, dialout->gr_gid), 0);
        // Owner and group may read and write, others may not, so a user outside dialout is
        // refused.
        ASSERT_EQ(chmod(native.constData(), 0660), 0);
        group = "dialout";
    } else {
        // Only the group may; it is the terminals' group, which users are not in.
        struct stat st {};
        ASSERT_EQ(stat(native.constData(), &st), 0);
        // The owner's bits are checked first and are empty, so the user is refused despite owning
        // the terminal.
        ASSERT_EQ(chmod(native.constData(), 0060), 0);
        group = QString::fromLocal8Bit(getgrgid(st.st_gid)->gr_name);
    }

    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    // Giving up root cannot be undone within a process, so only a child does it and reports its
    // line through the pipe, which must exist before the fork.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(pipeFds[0]);
        if (geteuid() == 0) {
            const passwd* nobody = getpwnam("nobody");
            // The order matters: setgroups and setgid still need root, so setuid comes last.
            // Clearing the extra groups keeps an inherited dialout membership from granting
            // access.
            if (!nobody || setgroups(0, nullptr) != 0 || setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0)
                _exit(3);
        }
        const QByteArray line = whyItFails(pty.path).toUtf8();
        // _exit ends the child without running destructors or the remaining tests. Status 0 means
        // that the whole line was written, 4 that it was not, and 3 above that root could not be
        // given up.
        _exit(write(pipeFds[1], line.constData(), size_t(line.size())) == line.size() ? 0 : 4);
    }
    // The parent must close its own write end, or the read loop below would never see the end of
    // the data.
    close(pipeFds[1]);
    QByteArray got;
    char buffer[512];
    for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        got.append(buffer, qsizetype(n));
    close(pipeFds[0]);
    int status = 0;
    // Waiting after the pipe is drained means the child cannot be stuck writing while the parent
    // waits.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(QString::fromUtf8(got),
        QStringLiteral("Keine Berechtigung für %1: mit \"sudo usermod -aG %2 $USER\" der Gruppe %2 beitreten und neu "
                       "anmelden")
            .arg(pty.path, group));
}
