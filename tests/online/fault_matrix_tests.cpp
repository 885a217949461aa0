// The faults a meter, its cable and its line can have, one table against the meter model in
// virtual time, during an online run and during the logger commands that take the port from
// it: for each the outcome, and in every case the receive handler and the watchdog back, no
// busy flag left set, the readings taken before the fault intact in the live graph and in the
// journal, and the data sets, the single-values table and the working file held before intact
// unless the command brought whole new ones.
#include "RunFixture.h"

#include "logger/ServiceFixture.h"

#include "core/TextTable.h"
#include "meter/CommandLetters.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

// A device that is no meter: it takes every command and answers none.
class Mute final : public SimPeer {
public:
    void receive(const QByteArray& bytes, std::uint32_t) override { received += bytes; }
    QByteArray transmit(std::uint32_t) override { return {}; }
    QByteArray received;
};

// The command that runs when the fault comes; the online run is on in every case.
enum class Command { None, Download, SingleValues, ReadSetup };

const std::vector<CaptureRow> kHeldRows{{"88,8", "01.01.14", "10:00:00", "dBA", "FAST"}};

struct FaultFixture : RunFixture {
    using RunFixture::RunFixture;

    void showStatus(const QString&, const QString& connection) override { status = connection; }

    // Pulls the cable as the meter is sent the n-th frame with this letter.
    void pullAt(char letter, int n)
    {
        cable.onReceive = [this, letter, n, seen = 0](const QByteArray& bytes) mutable {
            if (bytes.size() > 1 && bytes[1] == letter && ++seen == n)
                port.unplug("ttyUSB0");
        };
    }

    void runCommand(Command command)
    {
        switch (command) {
        case Command::None:
            break;
        case Command::Download:
            download.LoadData1Click();
            break;
        case Command::SingleValues:
            commands.RECALL1Click();
            break;
        case Command::ReadSetup:
            setup.Button4Click();
            break;
        }
    }

    // What the logger commands said and asked, in order.
    QStringList said() const
    {
        QStringList lines = commandView.messages.log.filter(QRegularExpression("^(message|question) "))
            + setupView.messages.log;
        for (const QString& line : shown.log)
            if (QRegularExpression("^(message|error|retry\\?|data error\\?|save\\?) ").match(line).hasMatch())
                lines << line;
        return lines;
    }

    QByteArray workingFile() const
    {
        QFile file(workingFilePath(dataFolder.path()));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QString status;
    std::optional<bool> echoed;
    MeterModel otherMeter{MeterOptions {.seed = 7}};
    Mute mute;

    EventPump pump = [this] { clock.runFor(1); };
    LoggerRequest request{port, clock};
    RecordingDownloadView shown;
    MemoryDownload download{link, request, mainTimer, busy, pump, shown, shown, marks, dataFolder.path()};
    RecordingCommandView commandView;
    LoggerCommands commands{link, request, mainTimer, busy, pump, commandView, commandView.messages, formats};
    SimPort comm2{port};
    RecordingSetupView setupView;
    LoggerSetup setup{SetupLink{port, comm2, clock, mainTimer, busy, pump, DateFormat{u'.', 1}, formats}, setupView, setupView.messages};
};

struct Outcome {
    bool connected;
    bool readingsGoOn;
    QString status; // empty: as it was; after a logger command the meter is found again
    bool badFrames = false;
    std::optional<bool> echoed = std::nullopt;
    QStringList said = {};      // the logger command's messages and questions, each by its beginning
    bool broughtNew = false;    // the download's data sets or the read's table took the place of those held
    bool fileWritten = false;   // the working file holds the new transfer
};

struct Fault {
    const char* name;
    MeterOptions options;
    std::function<void(FaultFixture&)> act; // before the command, which may set the fault off
    Command command;
    Outcome outcome;
};

void pullAndPutBack(FaultFixture& f, SimPeer* device)
{
    f.port.unplug("ttyUSB0");
    f.clock.runFor(4000);
    EXPECT_FALSE(f.link.connected()) << "lost while out";
    EXPECT_EQ(f.status, "Keine Verbindung");
    f.port.replug("ttyUSB0", device);
}

// Three data sets, one of them damaged when asked, and twelve single values.
QByteArray loggerMemory(bool damaged = false)
{
    QByteArray memory = demoMemory(3);
    if (damaged)
        damageDataSet(memory, 1);
    for (const StoredSingleValue& v : demoSingleValues(12, 3, 41925.5))
        storeSingleValue(memory, v);
    return memory;
}

MeterOptions logger(LoggerFaults faults, bool damaged = false)
{
    MeterOptions options;
    options.loggerMemory = loggerMemory(damaged);
    options.loggerFaults = faults;
    return options;
}

std::vector<Fault> faults()
{
    const QString readError = GetText(u"IDS_100");
    const auto pullAt = [](char letter, int n) { return [letter, n](FaultFixture& f) { f.pullAt(letter, n); }; };
    return {
        {"noise between frames", {.noiseBytes = 7}, nullptr, Command::None, {true, true, ""}},
        {"every third live checksum wrong", {.badChecksumEvery = 3}, nullptr, Command::None, {true, true, "", true}},
        {"no echo: three tries, no confirmation", {.noEcho = true},
            [](FaultFixture& f) { f.echoed = f.link.SendKeyCommand(Letter::FastSlow); }, Command::None,
            {true, true, "", false, false}},
        {"wrong identification: connected by the handshake", {.wrongIdentification = true}, nullptr, Command::None,
            {true, true, ""}},
        {"unplugged mid-stream", {}, [](FaultFixture& f) { f.port.unplug("ttyUSB0"); }, Command::None,
            {false, false, "Keine Verbindung"}},
        {"unplugged mid-key-command", {},
            [](FaultFixture& f) {
                f.pullAt(Letter::Rec, 1);
                f.echoed = f.link.SendKeyCommand(Letter::Rec);
            },
            Command::None, {false, false, "Keine Verbindung", false, false}},
        {"plugged in again", {}, [](FaultFixture& f) { pullAndPutBack(f, &f.cable); }, Command::None,
            {true, true, "On Connection"}},
        {"replaced by a device that is no meter", {}, [](FaultFixture& f) { pullAndPutBack(f, &f.mute); },
            Command::None, {false, false, "Keine Verbindung"}},
        {"replaced by another meter", {}, [](FaultFixture& f) { pullAndPutBack(f, &f.otherMeter); }, Command::None,
            {true, true, "On Connection"}},

        {"download, a bad block check byte: the block asked for again", logger({.badCheckBlock = 3}), nullptr,
            Command::Download, {true, true, "On Connection", false, std::nullopt, {}, true, true}},
        {"download, a bad check byte every time: the 21st error ends the stream",
            logger({.badCheckBlock = 3, .badCheckTimes = 0}), nullptr, Command::Download,
            {true, true, "On Connection", false, std::nullopt, {"retry? " + readError}}},
        {"download, a stall after 3 blocks", logger({.stallAfterBlocks = 3, .stallPartialBytes = 20}), nullptr,
            Command::Download, {true, true, "On Connection", false, std::nullopt, {"retry? " + readError}}},
        {"download, a damaged data set: cancelled", logger({}, true), nullptr, Command::Download,
            {true, true, "On Connection", false, std::nullopt, {"data error? Data error !"}, false, true}},
        {"download, unplugged mid-way: ended saying why", logger({}), pullAt(LoggerLetter::Next, 10),
            Command::Download, {false, false, "Keine Verbindung", false, std::nullopt, {"message Das Laden der Messdaten wurde unterbrochen"}}},

        {"single values, a bad block check byte: the block asked for again", logger({.badCheckBlock = 3}), nullptr,
            Command::SingleValues, {true, true, "On Connection", false, std::nullopt, {}, true}},
        {"single values, a stall after 5 blocks", logger({.stallAfterBlocks = 5}), nullptr, Command::SingleValues,
            {true, true, "On Connection", false, std::nullopt, {"message " + readError}}},
        {"single values, unplugged mid-way", logger({}), pullAt(LoggerLetter::Next, 6), Command::SingleValues,
            {false, false, "Keine Verbindung", false, std::nullopt, {"message " + readError}}},

        {"setup information, unplugged mid-way: ended without a word", logger({}), pullAt('t', 1),
            Command::ReadSetup, {false, false, "Keine Verbindung"}},
    };
}

} // namespace

TEST(FaultMatrix, EachFaultEndsAsDescribedAndLeavesTheLinkAndWhatWasHeldWhole)
{
    // What the program holds before each fault: data sets from a collection, a table of
    // single values read before.
    const QByteArray collection = demoMemory(2, 99);
    for (const Fault& fault : faults()) {
        SCOPED_TRACE(fault.name);
        FaultFixture f(fault.options);
        for (int ms = 0; ms < 5000 && !f.link.connected(); ++ms)
            f.clock.runFor(1);
        ASSERT_TRUE(f.link.connected());
        ASSERT_EQ(f.download.OpenCollection(collection), std::nullopt);
        const std::vector<DataSet> heldSets = f.download.store().sets;
        const QByteArray heldFile = f.workingFile();
        f.commandView.rows = kHeldRows;
        f.shown.log.clear();
        f.start("0,5", " 2000");
        f.clock.runFor(3000);
        const int before = f.run.readingCount();
        ASSERT_GE(before, 3);
        const GraphSeries held = f.series();
        const std::uint32_t badBefore = f.link.badFrames();
        const QString statusBefore = f.status;

        if (fault.act)
            fault.act(f);
        f.runCommand(fault.command);
        f.clock.runFor(5000);

        const Outcome& o = fault.outcome;
        EXPECT_EQ(f.link.connected(), o.connected);
        EXPECT_EQ(f.status, o.status.isEmpty() ? statusBefore : o.status);
        EXPECT_EQ(f.run.readingCount() > before + 2, o.readingsGoOn) << before << " → " << f.run.readingCount();
        EXPECT_EQ(f.link.badFrames() > badBefore, o.badFrames);
        EXPECT_EQ(f.echoed, o.echoed);
        EXPECT_TRUE(f.marks.runActive) << "the run waits or goes on";
        EXPECT_EQ(f.stopEnabled, o.connected);
        EXPECT_FALSE(f.runEnabled);

        const QStringList said = f.said();
        EXPECT_EQ(said.size(), o.said.size()) << said.join(" | ").toStdString();
        for (qsizetype i = 0; i < std::min(said.size(), o.said.size()); ++i)
            EXPECT_TRUE(said[i].startsWith(o.said[i])) << said[i].toStdString();
        const bool newSets = o.broughtNew && fault.command == Command::Download;
        const bool newRows = o.broughtNew && fault.command == Command::SingleValues;
        EXPECT_EQ(f.download.store().sets != heldSets, newSets);
        EXPECT_EQ(f.marks.unsaved.dataSet, newSets);
        EXPECT_EQ(f.workingFile() != heldFile, o.fileWritten);
        if (o.fileWritten) {
            EXPECT_EQ(f.workingFile(), f.meter.loggerMemory().first(f.workingFile().size()));
        }
        EXPECT_EQ(f.commandView.rows != kHeldRows, newRows);
        if (newRows) {
            EXPECT_EQ(f.commandView.rows.size(), 12u);
        }

        EXPECT_TRUE(f.port.receiveHandler() != nullptr);
        EXPECT_TRUE(f.mainTimer.isActive());
        EXPECT_FALSE(f.busy.receiver || f.busy.timer || f.busy.blink);
        EXPECT_FALSE(f.shown.preparing || f.shown.progress) << "the download's windows closed";
        EXPECT_FALSE(f.commandView.busyCursor || f.setupView.busyCursor);
        EXPECT_FALSE(f.comm2.isOpen());
        for (int i = 0; i < before; ++i) {
            EXPECT_EQ(f.series().x[std::size_t(i)], held.x[std::size_t(i)]) << i;
            EXPECT_EQ(f.series().y[std::size_t(i)], held.y[std::size_t(i)]) << i;
        }
        const std::optional<JournalRun> journal = f.journal.read();
        ASSERT_TRUE(journal);
        ASSERT_EQ(int(journal->x.size()), f.run.readingCount()) << "every reading taken is in the journal";
        for (int i = 0; i < f.run.readingCount(); ++i)
            EXPECT_EQ(journal->y[std::size_t(i)], f.series().y[std::size_t(i)]) << i;
    }
}

TEST(FaultMatrix, DeviceThatIsNoMeterIsWokenOnceATickAndNeverTakenForOne)
{
    FaultFixture f;
    f.clock.runFor(1000);
    pullAndPutBack(f, &f.mute);
    f.mute.received.clear();
    f.clock.runFor(5000);
    const QString letters = [&] {
        QString s;
        for (qsizetype i = 0; i + kCommandFrameSize <= f.mute.received.size(); i += kCommandFrameSize)
            s += QChar(f.mute.received[i + 1]);
        return s;
    }();
    // Opened at the next tick with the start sequence's "a", then woken at every tick.
    EXPECT_TRUE(letters == "aAAAA" || letters == "aAAAAA") << letters.toStdString();
    EXPECT_FALSE(f.link.connected());
    EXPECT_TRUE(f.port.isOpen()) << "it is there; only no meter";
}
