#pragma once

#include "LoggerRequest.h"
#include "SingleValues.h"

#include "core/BusyFlags.h"
#include "core/MessageView.h"
#include "core/SystemFormats.h"
#include "core/Timer.h"
#include "meter/Frames.h"
#include "meter/Link.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

// What the logger commands on the main port show beside their messages and questions,
// through the main window. The logic never touches a widget; tests record the calls.
class LoggerCommandView {
public:
    virtual ~LoggerCommandView() = default;

    // Restores the single-values window, or makes it with its header and row numbers.
    virtual void openCaptureWindow() = 0;
    // The stored values into rows 1 on; every other data cell of the table emptied.
    virtual void showCaptureRows(const std::vector<CaptureRow>& rows) = 0;
    // The hourglass while a conversation owns the port.
    virtual void setBusyCursor(bool on) = 0;
    // The calibration dialog, modal; returns when it has closed.
    virtual void runCalibrationDialog() = 0;
};

// The question before the logger memory is erased, from the menu or the setup window.
QString eraseQuestion();

// The whole number 1 to 11 that a calibration field holds; empty for any other text.
std::optional<int> calibrationValue(const QString& text);
// 02 'J' Lo Hi 00 00 00 03.
CommandFrame calibrationFrame(int hi, int lo);
constexpr int kLowestCalibration = 1;
constexpr int kHighestCalibration = 11;

// The commands of the "Messreihenspeicher" menu and "Einzelwerte" that talk on the main
// port beside the download: the single stored values, the erase and the calibration.
class LoggerCommands {
public:
    static constexpr std::uint32_t kFlagWaitMs = 3000;

    LoggerCommands(Link& link, LoggerRequest& request, Timer& mainTimer, BusyFlags& busy, EventPump pump,
        LoggerCommandView& view, MessageView& messages, SystemFormats formats);

    // "Einzelwerte": the first 16 blocks of the memory into the single-values window. The
    // table is replaced only by a read that brought them all; otherwise it keeps what it
    // showed and the user is told.
    void RECALL1Click();
    // The header of the last read that brought all 16 blocks; empty before one did.
    const QByteArray& singleValuesHeader() const { return m_singleValuesHeader; }
    // "Speicher löschen": the erase key, after the question; an erase the meter did not
    // confirm is reported.
    void EraseMemory1Click();
    // "Cali": the calibration dialog with the watchdog stopped.
    void Cali1Click();
    // The dialog's "寫入": the calibration frame for the two fields' texts, written once; a
    // text that is no whole number from 1 to 11 is refused with a message and nothing is
    // written.
    void WriteCalibration(const QString& hiText, const QString& loText);

private:
    // The 1024 header bytes, or less when the meter did not send them all.
    QByteArray readSingleValues();

    Link& m_link;
    LoggerRequest& m_request;
    Timer& m_mainTimer;
    BusyFlags& m_busy;
    EventPump m_pump;
    LoggerCommandView& m_view;
    MessageView& m_messages;
    SystemFormats m_formats;
    QByteArray m_singleValuesHeader;
};
