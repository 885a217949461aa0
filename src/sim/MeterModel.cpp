#include "MeterModel.h"

#include "meter/CommandLetters.h"

#include <QDateTime>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

// The model's choices, where the real meter's behaviour is unknown:
// - The level is a bounded random walk (about 1 dB a frame) between 40 and 95 dB with a
//   little noise on top, less in SLOW than in FAST.
// - MEM stores the level on the display as a single reading and shows it in memory-read
//   mode; RECALL enters or leaves memory-read mode at the newest reading; up and down step
//   through the stored readings there. The store holds 99 readings, then reports FULL.
// - MIN/MAX enters MAX/MIN mode showing MAX, then cycles MAX, MIN, both; held, it leaves.
// - INTV steps through the recording intervals, shown in byte 4, which the program ignores.
// - MEM also writes the reading into the logger memory's single values, with the meter's
//   clock and settings; erase (the key or the setup conversation's "erase") empties the
//   logger memory: data sets and single values.
// - "c" opens the setup conversation, "boot" or "a" ends it. In it the meter answers the
//   clock set ("rtc", then the clock data frame), the interval ("int"), the version
//   ("V", echo and the version byte), the clock read ("ti", 8 bytes), and the memory test
//   writes with the echo and the byte written; its first block follows the stream echo a
//   little later, so the echo can be told apart.
// - "J" takes the calibration numbers and, like the unconfirmed keys, keeps the stream.
// - The logger requests ('r', 'w', 'P' and, while blocks stream, 'y', 'n', 'Q') pause the
//   live stream like every other letter; after a download it stays paused until "a" or
//   "A", which the watchdog sends once it has missed the frames.
// - RECALL with nothing stored, and erase, leave the meter on the live level: a frame has no
//   way to show an empty store but an impossible level.

namespace {

constexpr std::uint64_t kNsPerMs = 1'000'000;
// 10 bits per byte at 9600 baud.
constexpr std::uint64_t kByteNs = 1'041'667;
constexpr double kMinLevel = 40.0;
constexpr double kMaxLevel = 95.0;
constexpr std::array kIntervalsSeconds = {1, 2, 5, 10, 30, 60};
constexpr std::uint64_t kFirstBlockDelayNs = 30 * kNsPerMs;
constexpr char kSetupOpen = 'c';
constexpr char kCalibrate = 'J';

std::uint8_t bcd(int value)
{
    return std::uint8_t((value / 10 % 10) << 4 | value % 10);
}

std::optional<int> fromBcd(std::uint8_t byte)
{
    if ((byte >> 4) > 9 || (byte & 0x0F) > 9)
        return std::nullopt;
    return (byte >> 4) * 10 + (byte & 0x0F);
}

bool spells(const CommandFrame& frame, const char* word)
{
    for (int i = 0; word[i]; ++i)
        if (char(frame[std::size_t(1 + i)]) != word[i])
            return false;
    return true;
}

QString hex2(std::uint8_t byte)
{
    return QStringLiteral("%1").arg(byte, 2, 16, QLatin1Char('0')).toUpper();
}

void putWord(QByteArray& payload, int at, int value)
{
    payload[at] = char(value >> 8 & 0xFF);
    payload[at + 1] = char(value & 0xFF);
}

} // namespace

MeterModel::MeterModel(const MeterOptions& options, DateTime meterClock)
    : m_options(options)
    , m_logger(options.loggerMemory, options.loggerFaults)
    , m_clockAtStart(meterClock)
    , m_random(options.seed)
{
    m_options.periodMs = std::max(1, m_options.periodMs);
    m_options.noiseBytes = std::clamp(m_options.noiseBytes, 0, int(kMaxQueuedBytes / 4));
    m_options.badChecksumEvery = std::max(0, m_options.badChecksumEvery);
    m_state.meterClock = meterClock;
    m_state.streaming = m_options.streamAtStart;
    m_state.storedTenths = storedSingleTenths(m_logger.memory());
    m_state.memoryFull = int(m_state.storedTenths.size()) >= kStoreCapacity;
}

DateTime MeterModel::meterClock() const
{
    return m_clockAtStart + double(m_nowNs) / 1e9 * kOneSecond;
}

void MeterModel::receive(const QByteArray& bytes, std::uint32_t nowMs)
{
    advanceTo(nowMs);
    emitDueFrames();
    // Byte by byte, so the buffer never holds more than one frame whatever arrives.
    for (char c : bytes) {
        m_input.append(c);
        if (m_input.size() < kCommandFrameSize)
            continue;
        const qsizetype start = m_input.indexOf(char(kStx));
        if (start < 0) {
            m_input.clear();
        } else if (start > 0) {
            m_input.remove(0, start);
        } else if (std::uint8_t(m_input[kCommandFrameSize - 1]) != kEtx) {
            m_input.remove(0, 1);
        } else {
            CommandFrame frame;
            std::copy_n(m_input.constData(), kCommandFrameSize, frame.begin());
            m_input.clear();
            handleCommand(frame, nowMs);
        }
    }
}

QByteArray MeterModel::transmit(std::uint32_t nowMs)
{
    advanceTo(nowMs);
    emitDueFrames();
    QByteArray arrived;
    while (!m_output.empty() && m_output.front().arrivalNs <= m_nowNs) {
        arrived.append(m_output.front().byte);
        m_output.pop_front();
    }
    return arrived;
}

void MeterModel::advanceTo(std::uint32_t nowMs)
{
    if (!m_started) {
        m_started = true;
        m_lastTick = nowMs;
        return;
    }
    const std::uint32_t delta = nowMs - m_lastTick;
    // A tick from the past (a caller's stale value) must not throw time far forward.
    if (delta > 0x8000'0000u)
        return;
    m_lastTick = nowMs;
    m_nowNs += std::uint64_t(delta) * kNsPerMs;
}

bool MeterModel::silent() const
{
    return m_options.silentAfterSeconds
        && double(m_nowNs) >= *m_options.silentAfterSeconds * 1e9;
}

void MeterModel::emitDueFrames()
{
    if (!m_state.streaming || silent())
        return;
    const std::uint64_t periodNs = std::uint64_t(m_options.periodMs) * kNsPerMs;
    // After a long gap with nobody listening only what fits in the queue matters.
    const std::uint64_t backlogFrames = kMaxQueuedBytes / kLiveFrameSize;
    if (m_nowNs > m_nextFrameNs + backlogFrames * periodNs)
        m_nextFrameNs += ((m_nowNs - m_nextFrameNs) / periodNs - backlogFrames) * periodNs;
    while (m_nextFrameNs <= m_nowNs) {
        send(nextLiveFrame(m_nextFrameNs), m_nextFrameNs);
        if (m_options.noiseBytes > 0) {
            QByteArray noise;
            std::uniform_int_distribution<int> anyByte(0, 255);
            while (noise.size() < m_options.noiseBytes) {
                const int b = anyByte(m_random);
                // A start marker in the noise could swallow the next frame; the noise is
                // there to be skipped, not to lose frames.
                if (b != kStx)
                    noise.append(char(b));
            }
            send(noise, m_nextFrameNs);
        }
        m_nextFrameNs += periodNs;
    }
}

void MeterModel::wanderLevel()
{
    std::uniform_real_distribution<double> step(-1.0, 1.0);
    m_walkLevel += step(m_random);
    if (m_walkLevel < kMinLevel + 2)
        m_walkLevel = 2 * (kMinLevel + 2) - m_walkLevel;
    if (m_walkLevel > kMaxLevel - 2)
        m_walkLevel = 2 * (kMaxLevel - 2) - m_walkLevel;
    const double noiseDb = m_state.fast ? 0.6 : 0.2;
    std::uniform_real_distribution<double> noise(-noiseDb, noiseDb);
    const double level = std::clamp(m_walkLevel + noise(m_random), kMinLevel, kMaxLevel);
    m_state.levelTenths = int(std::lround(level * 10));
    if (m_state.maxMinMode) {
        m_state.maxTenths = std::max(m_state.maxTenths, m_state.levelTenths);
        m_state.minTenths = std::min(m_state.minTenths, m_state.levelTenths);
    }
}

QByteArray MeterModel::nextLiveFrame(std::uint64_t atNs)
{
    wanderLevel();
    m_state.meterClock = m_clockAtStart + double(atNs) / 1e9 * kOneSecond;
    const QDateTime clock = toQDateTime(m_state.meterClock);

    const MeterState& s = m_state;
    QByteArray payload(kLivePayloadSize, 0);
    payload[0] = char((s.recording ? 0x01 : 0) | (s.maxMinMode ? 0x04 : 0)
                      | (s.weightingA ? 0x08 : 0) | (s.fast ? 0x10 : 0));
    payload[1] = char((s.memoryRead ? 0x40 : 0) | (s.clockShown ? 0x20 : 0)
                      | (s.memoryFull ? 0x10 : 0) | (s.maxMinSelect & 0x03) << 2
                      | (s.batteryBars & 0x03));
    payload[2] = char(std::int8_t(s.readNumber));
    payload[3] = char(s.intervalSeconds);
    if (s.memoryRead && !s.maxMinMode) {
        const int shown = s.readNumber > 0 ? s.storedTenths[s.readNumber - 1] : 0;
        payload[4] = char(bcd(shown / 100));
        payload[5] = char(bcd(shown % 100));
    } else {
        putWord(payload, 4, s.levelTenths);
    }
    if (s.maxMinMode) {
        putWord(payload, 6, s.maxTenths);
        putWord(payload, 8, s.minTenths);
    }
    payload[10] = char(bcd(clock.time().hour()));
    payload[11] = char(bcd(clock.time().minute()));
    payload[12] = char(bcd(clock.time().second()));
    payload[13] = char(bcd(clock.date().day()));
    payload[14] = char(bcd(clock.date().month()));
    payload[15] = char(bcd(clock.date().year() % 100));

    ++m_framesSent;
    if (m_options.randomPayloadEvery > 0 && m_framesSent % std::uint64_t(m_options.randomPayloadEvery) == 0) {
        std::uniform_int_distribution<int> anyByte(0, 255);
        for (char& b : payload)
            b = char(anyByte(m_random));
    }
    QByteArray frame = buildLiveFrame(payload);
    if (m_options.badChecksumEvery > 0 && m_framesSent % std::uint64_t(m_options.badChecksumEvery) == 0)
        frame[kLiveFrameSize - 2] = char(std::uint8_t(frame[kLiveFrameSize - 2]) + 1);
    return frame;
}

void MeterModel::send(const QByteArray& bytes, std::uint64_t atNs)
{
    // A full queue means nobody is listening; like a serial line, the meter does not wait.
    if (qsizetype(m_output.size()) + bytes.size() > kMaxQueuedBytes)
        return;
    std::uint64_t arrival = m_options.pace ? std::max(atNs, m_lineFreeNs) : atNs;
    for (char c : bytes) {
        if (m_options.pace)
            arrival += kByteNs;
        m_output.push_back({arrival, c});
    }
    m_lineFreeNs = arrival;
}

void MeterModel::handleCommand(const CommandFrame& frame, std::uint32_t nowMs)
{
    const char letter = char(frame[1]);
    if (qsizetype(m_commandLog.size()) >= kCommandLogLimit)
        m_commandLog.pop_front();
    m_commandLog.push_back({letter, nowMs});
    if (silent())
        return;

    if (m_clockDataNext) {
        // Year, month, day, hour, minute and second in BCD; a frame that holds no real
        // date and time is taken as the command it is.
        m_clockDataNext = false;
        if (setClock(frame)) {
            send(toBytes(frame), m_nowNs);
            return;
        }
    }
    if (m_state.setupConversation && handleSetupFrame(frame))
        return;

    switch (letter) {
    case Letter::Identify:
        m_state.streaming = false;
        send(m_options.wrongIdentification ? QByteArray("391 ") : QByteArray("390 "), m_nowNs);
        return;
    case Letter::Resume:
    case Letter::WakeUp:
        m_state.setupConversation = false;
        if (!m_state.streaming) {
            m_state.streaming = true;
            m_nextFrameNs = m_nowNs;
            emitDueFrames();
        }
        return;
    case Letter::Acknowledge:
        return;
    case Letter::Up:
    case Letter::Down:
    case Letter::BackLight:
        pressKey(letter);
        return;
    case kCalibrate:
        m_state.calibrationLo = frame[2];
        m_state.calibrationHi = frame[3];
        noteSetting(QStringLiteral("calibration Hi %1 Lo %2").arg(frame[3]).arg(frame[2]));
        return;
    case kSetupOpen:
        m_state.streaming = false;
        m_state.setupConversation = true;
        return;
    default:
        break;
    }
    // Confirmed keys and every other letter stop the stream until "a": the program takes
    // the line for a conversation.
    m_state.streaming = false;
    if (m_logger.handles(frame)) {
        send(m_logger.answer(frame), m_nowNs);
        return;
    }
    if (!isConfirmedKey(letter))
        return;
    pressKey(letter);
    if (!m_options.noEcho)
        send(toBytes(frame), m_nowNs);
}

bool MeterModel::handleSetupFrame(const CommandFrame& frame)
{
    const QByteArray echo = toBytes(frame);
    const char letter = char(frame[1]);
    if (spells(frame, "rtc")) {
        m_clockDataNext = true;
        send(echo, m_nowNs);
    } else if (spells(frame, "int")) {
        setRecordingInterval(m_logger.memory(), frame[4], frame[5]);
        m_state.intervalSeconds = fromBcd(frame[4]).value_or(0) * 60 + fromBcd(frame[5]).value_or(0);
        noteSetting(QStringLiteral("interval %1:%2").arg(hex2(frame[4]), hex2(frame[5])));
        send(echo, m_nowNs);
    } else if (spells(frame, "erase")) {
        eraseMemory();
    } else if (spells(frame, "boot")) {
        m_state.setupConversation = false;
    } else if (letter == 'V') {
        send(echo + char(m_options.firmwareVersion), m_nowNs);
    } else if (spells(frame, "ti")) {
        const QDateTime now = toQDateTime(meterClock());
        QByteArray answer(8, '\0');
        answer[0] = char(bcd(now.date().year() % 100));
        answer[2] = char(bcd(now.date().month()));
        answer[3] = char(bcd(now.date().day()));
        answer[4] = char(bcd(now.time().hour()));
        answer[5] = char(bcd(now.time().minute()));
        answer[6] = char(bcd(now.time().second()));
        send(answer, m_nowNs);
    } else if (letter == 'P' && m_logger.handles(frame)) {
        const QByteArray answer = m_logger.answer(frame);
        send(answer.first(std::min<qsizetype>(answer.size(), kCommandFrameSize)), m_nowNs);
        send(answer.mid(kCommandFrameSize), m_nowNs + kFirstBlockDelayNs);
    } else if (letter == 'w' && m_logger.handles(frame)) {
        const int address = frame[3] << 16 | frame[4] << 8 | frame[5];
        const QByteArray answer = m_logger.answer(frame);
        const QByteArray& memory = m_logger.memory();
        send(answer + (address < memory.size() ? memory[address] : char(0xFF)), m_nowNs);
    } else {
        return false;
    }
    m_state.streaming = false;
    return true;
}

bool MeterModel::setClock(const CommandFrame& f)
{
    std::optional<int> parts[6];
    for (int i = 0; i < 6; ++i)
        parts[i] = fromBcd(f[std::size_t(1 + i)]);
    for (const std::optional<int>& p : parts)
        if (!p)
            return false;
    const std::optional<DateTime> date = encodeDate(2000 + *parts[0], *parts[1], *parts[2]);
    const std::optional<DateTime> time = encodeTime(*parts[3], *parts[4], *parts[5]);
    if (!date || !time)
        return false;
    m_clockAtStart = *date + *time - double(m_nowNs) / 1e9 * kOneSecond;
    m_state.meterClock = *date + *time;
    noteSetting(QStringLiteral("clock ") + toQDateTime(*date + *time).toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")));
    return true;
}

void MeterModel::eraseMemory()
{
    eraseLoggerMemory(m_logger.memory());
    m_state.storedTenths.clear();
    m_state.memoryFull = false;
    m_state.memoryRead = false;
    m_state.readNumber = 0;
    noteSetting(QStringLiteral("erase"));
}

void MeterModel::noteSetting(const QString& what)
{
    if (!m_commandLog.empty())
        m_commandLog.back().set = what;
}

void MeterModel::pressKey(char letter)
{
    MeterState& s = m_state;
    switch (letter) {
    case Letter::FastSlow:
        s.fast = !s.fast;
        break;
    case Letter::WeightingAC:
        s.weightingA = !s.weightingA;
        break;
    case Letter::Rec:
        s.recording = !s.recording;
        break;
    case Letter::Mem:
        if (int(s.storedTenths.size()) < kStoreCapacity
            && storeSingleValue(m_logger.memory(), {meterClock(), s.levelTenths, s.weightingA, s.fast}))
            s.storedTenths.push_back(s.levelTenths);
        s.memoryFull = int(s.storedTenths.size()) >= kStoreCapacity;
        s.memoryRead = true;
        s.readNumber = int(s.storedTenths.size());
        break;
    case Letter::Recall:
        // With nothing stored there is no reading to show: the meter stays on the live level.
        s.memoryRead = !s.memoryRead && !s.storedTenths.empty();
        if (s.memoryRead)
            s.readNumber = int(s.storedTenths.size());
        break;
    case Letter::ClockKey:
        s.clockShown = !s.clockShown;
        break;
    case Letter::Interval: {
        const auto it = std::find(kIntervalsSeconds.begin(), kIntervalsSeconds.end(), s.intervalSeconds);
        s.intervalSeconds = it == kIntervalsSeconds.end() || it + 1 == kIntervalsSeconds.end()
            ? kIntervalsSeconds.front()
            : *(it + 1);
        setRecordingInterval(m_logger.memory(), bcd(s.intervalSeconds / 60), bcd(s.intervalSeconds % 60));
        break;
    }
    case Letter::MaxMin:
        if (!s.maxMinMode) {
            s.maxMinMode = true;
            s.maxMinSelect = 1;
            s.maxTenths = s.minTenths = s.levelTenths;
        } else {
            s.maxMinSelect = s.maxMinSelect % 3 + 1;
        }
        break;
    case Letter::MaxMinHold:
        s.maxMinMode = false;
        s.maxMinSelect = 0;
        break;
    case Letter::Up:
        moveReadNumber(+1);
        break;
    case Letter::Down:
        moveReadNumber(-1);
        break;
    case Letter::BackLight:
        s.backlight = !s.backlight;
        break;
    case Letter::Erase:
        eraseMemory();
        break;
    default:
        break;
    }
}

void MeterModel::moveReadNumber(int step)
{
    MeterState& s = m_state;
    if (!s.memoryRead || s.storedTenths.empty())
        return;
    s.readNumber = std::clamp(s.readNumber + step, 1, int(s.storedTenths.size()));
}
