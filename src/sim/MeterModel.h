#pragma once

#include "LoggerMemory.h"
#include "SimLogger.h"

#include "core/DateTime.h"
#include "meter/Frames.h"
#include "meter/SimPeer.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <deque>
#include <optional>
#include <random>
#include <vector>

// How the simulated meter behaves on the line, including the faults it can be told to make.
struct MeterOptions {
    int periodMs = 250;                // one LiveFrame per period while streaming
    bool pace = true;                  // bytes take their time on a 9600 baud line
    int noiseBytes = 0;                // garbage bytes after every LiveFrame
    int badChecksumEvery = 0;          // every k-th LiveFrame has a wrong checksum; 0 never
    int randomPayloadEvery = 0;        // every k-th LiveFrame has random payload bytes under a right checksum
    bool noEcho = false;               // key commands act but are not echoed
    bool wrongIdentification = false;  // "K" is answered without "390"
    bool streamAtStart = false;        // streaming already, as when an earlier run left it so
    std::optional<double> silentAfterSeconds{}; // from then on the meter sends nothing at all
    std::uint32_t seed = 1;
    QByteArray loggerMemory = buildLoggerMemory({}); // what a download reads
    LoggerFaults loggerFaults{};
    std::uint8_t firmwareVersion = 105; // in hundredths, as the setup's version answer has it
};

// What the meter's display and logger hold; everything the next LiveFrames show comes from here.
struct MeterState {
    // Quiet until "a" or "A", unless told to stream from the start; "K" stops the stream.
    bool streaming = false;
    bool recording = false;
    bool maxMinMode = false;
    int maxMinSelect = 0; // 1 MAX, 2 MIN, 3 both alternating
    bool weightingA = true;
    bool fast = true;
    bool memoryRead = false;
    int readNumber = 0; // 1-based number of the stored reading shown; 0 when none is stored
    bool clockShown = true;
    bool memoryFull = false;
    int batteryBars = 3;
    bool backlight = false;
    int intervalSeconds = 1;   // recording interval, sent in the otherwise unused byte 4
    int levelTenths = 600;     // the level of the last LiveFrame, in tenths of a dB
    int maxTenths = 0;         // held since MAX/MIN mode was entered
    int minTenths = 0;
    std::vector<int> storedTenths; // single stored readings, oldest first, as in the logger memory
    DateTime meterClock = 0;   // the meter's own clock at the last LiveFrame
    bool setupConversation = false; // opened with "c", until "boot" or "a"
    int calibrationHi = 0;     // the last calibration frame's numbers; 0 before any
    int calibrationLo = 0;

    bool operator==(const MeterState&) const = default;
};

// One command frame the meter took from the line, and what it set, if anything
// ("clock 18.12.2026 14:05:09", "interval 01:60", "erase", "calibration Hi 11 Lo 1").
struct ReceivedCommand {
    char letter;
    std::uint32_t tickMs;
    QString set = {};
};

// A model of the meter behind a simulated or real serial line. Time starts at the first call
// of receive() or transmit(); from then on the meter runs its clock, answers command frames
// and, once "a" or "A" has come (or from the start, when told so), streams LiveFrames. Ticks
// wrap at 2^32 like the system tick counter.
class MeterModel final : public SimPeer {
public:
    static constexpr int kStoreCapacity = 99;
    static constexpr qsizetype kMaxQueuedBytes = 4096;
    static constexpr qsizetype kCommandLogLimit = 4096;

    // The default meter clock, 13.10.2014 09:00:00, keeps runs repeatable.
    explicit MeterModel(const MeterOptions& options = {}, DateTime meterClock = 41925.0 + 9.0 / 24);

    void receive(const QByteArray& bytes, std::uint32_t nowMs) override;
    QByteArray transmit(std::uint32_t nowMs) override;

    const MeterState& state() const { return m_state; }
    const QByteArray& loggerMemory() const { return m_logger.memory(); }
    // The meter's clock now.
    DateTime meterClock() const;
    // The latest command frames received, oldest first, at most kCommandLogLimit of them.
    const std::deque<ReceivedCommand>& commandLog() const { return m_commandLog; }
    void clearCommandLog() { m_commandLog.clear(); }
    // A key pressed on the meter itself: it acts as the key command of that letter does,
    // and nothing goes down the line.
    void pressKey(char letter);

private:
    struct QueuedByte {
        std::uint64_t arrivalNs;
        char byte;
    };

    void advanceTo(std::uint32_t nowMs);
    bool silent() const;
    void emitDueFrames();
    QByteArray nextLiveFrame(std::uint64_t atNs);
    void wanderLevel();
    void send(const QByteArray& bytes, std::uint64_t atNs);
    void handleCommand(const CommandFrame& frame, std::uint32_t nowMs);
    // The frames of the setup conversation; false for a frame that is none of them.
    bool handleSetupFrame(const CommandFrame& frame);
    // False for a frame that holds no real date and time.
    bool setClock(const CommandFrame& clockData);
    void eraseMemory();
    void noteSetting(const QString& what);
    void moveReadNumber(int step);

    MeterOptions m_options;
    MeterState m_state;
    SimLogger m_logger;
    bool m_clockDataNext = false; // after an echoed "rtc"
    DateTime m_clockAtStart;
    std::mt19937 m_random;
    double m_walkLevel = 60.0; // dB, the slow part of the wander

    bool m_started = false;
    std::uint32_t m_lastTick = 0;
    std::uint64_t m_nowNs = 0;       // since the first call
    std::uint64_t m_nextFrameNs = 0;
    std::uint64_t m_lineFreeNs = 0;  // when the last queued byte has left
    std::uint64_t m_framesSent = 0;

    QByteArray m_input; // never more than one command frame
    std::deque<QueuedByte> m_output;
    std::deque<ReceivedCommand> m_commandLog;
};
