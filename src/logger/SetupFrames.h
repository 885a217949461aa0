#pragma once

#include "core/DateFormat.h"
#include "core/SystemFormats.h"
#include "meter/Frames.h"

#include <QByteArrayView>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

// The frames of the logger setup conversation on the setup window's own port, and the
// texts it makes of the meter's answers. Each conversation opens with kSetupOpen.

constexpr CommandFrame kSetupOpen{kStx, 'c', 0, 0, 0, 0, 0, kEtx};
constexpr CommandFrame kClockRequest{kStx, 'r', 't', 'c', 0, 0, 0, kEtx}; // a clock data frame follows
constexpr CommandFrame kSetupErase{kStx, 'e', 'r', 'a', 's', 'e', 0, kEtx};
constexpr CommandFrame kSetupBoot{kStx, 'b', 'o', 'o', 't', 0, 0, kEtx};
constexpr CommandFrame kVersionRequest{kStx, 'V', 0, 0, 0, 0, 0, kEtx};      // answered by 9 bytes
constexpr CommandFrame kClockReadRequest{kStx, 't', 'i', 0, 0, 0, 0, kEtx};  // answered by 8 bytes
constexpr CommandFrame kSetupStream{kStx, 'P', 'i', 0, 0, 0, 0, kEtx};       // echo, then the first block
constexpr CommandFrame kSetupStop{kStx, 'Q', 'i', 0, 0, 0, 0, kEtx};
constexpr CommandFrame kSetupResume{kStx, 'a', 0, 0, 0, 0, 0, kEtx};         // on the main port

constexpr qsizetype kVersionAnswerSize = 9;
constexpr qsizetype kClockAnswerSize = 8;
constexpr qsizetype kMemoryTestAnswerSize = 9;

// 02 YY MM DD hh mm ss 03, each two BCD digits, YY the year mod 100.
CommandFrame clockDataFrame(const QDateTime& at);
// What the clock set reports: the bytes sent, as their two hexadecimal (so BCD) digits.
QString clockSetMessage(const CommandFrame& clockData);

// The interval entry's minutes and seconds as BCD bytes.
struct IntervalBytes {
    std::uint8_t minutes = 0;
    std::uint8_t seconds = 0;
};
// Empty for invalid input: a field that is no whole number, minutes above 1, seconds above
// 60, or both 0. A one-digit text gives that digit, a two-digit text its digits as BCD.
std::optional<IntervalBytes> intervalFromFields(const QString& minutes, const QString& seconds);
// 02 "int" MM SS 00 03.
CommandFrame intervalFrame(IntervalBytes interval);

// Answer byte 8 over 100, with two decimals.
QString firmwareVersionText(QByteArrayView answer, const SystemFormats& formats);
// The clock answer (BCD: year mod 100, -, month, day, hour, minute, second, -) as the
// meter's date in the system's order and separator, two spaces and its time.
QString meterTimeText(QByteArrayView answer, DateFormat format);

// What the first memory block says: data sets, recording interval, free room.
struct MemoryHeader {
    int dataSets = 0;
    QString interval; // "mm:ss(mm:ss)" from the BCD bytes 14 and 15
    int pointer = 0;  // the address of the last used byte, 24 bits
};
MemoryHeader memoryHeader(QByteArrayView block);
// The 2-byte values that still fit behind the pointer; 0 for a full memory.
int memoryAvailable(int pointer);

// The memory test writes to the pages 0x8F00, 0x9F00, ... 0xFF00.
constexpr int kMemoryTestPages = 8;
constexpr int kMemoryTestFirstAddress = 0x8F00;
constexpr std::uint8_t kMemoryTestValue = 0x96;
std::uint8_t memoryTestPage(int k);
// 02 'w' 'E' 00 page 00 96 03 and 02 'r' 'E' 00 page 00 00 03.
CommandFrame memoryTestWriteFrame(std::uint8_t page);
CommandFrame memoryTestReadFrame(std::uint8_t page);
// The answer is the frame and the test value.
bool memoryTestAnswerGood(QByteArrayView answer, const CommandFrame& sent);
// A row of the diagnostic grid: the answer's bytes in hexadecimal and the wait.
QStringList memoryTestRow(QByteArrayView answer, std::uint32_t waitedMs);
// Whether the test may run: recorded data up to its first page would be overwritten.
bool memoryTestAllowed(int pointer);
