#pragma once

#include "LiveReading.h"

#include <QString>
#include <QStringList>

// What the link shows, through the main window. The logic never touches a widget; the
// main window implements this and tests record the calls.
class LinkView {
public:
    virtual ~LinkView() = default;

    // Status bar panel 0 (the port) and panel 1 (the connection text).
    virtual void showStatus(const QString& port, const QString& connection) = 0;
    // btnRun/Run1 and btnStop/Stop1.
    virtual void enableOnlineCommands(bool run, bool stop) = 0;
    // The live graph window's clear button, when that window exists.
    virtual void enableLiveGraphClear(bool enabled) = 0;
    // DataLogger1 and btnDataLogger.
    virtual void enableLoggerCommands(bool enabled) = 0;
    // The front panel's "no connection" label, when the panel exists.
    virtual void showNoConnection(bool shown) = 0;
    // The front panel on a new connection: REC label empty, meter time and date shown.
    virtual void showPanelConnected() = 0;
    // The splash window's status label, repainted at once; then closing the splash.
    virtual void showSplashStatus(const QString& text) = 0;
    virtual void closeSplash() = 0;
    // Why the port cannot be opened, in one line (the status bar's tooltip, the splash);
    // empty once it can be or the meter is connected.
    virtual void showPortProblem(const QString& text) = 0;
    // The hidden diagnostic label: bad frames / total frames.
    virtual void showFrameCounts(const QString& text) = 0;
    // The port list's entries and its selected entry (-1: none).
    virtual void showPortList(const QStringList& ports, int selected) = 0;
    // A decoded reading for the front panel and the online run.
    virtual void takeReading(const LiveReading& reading) = 0;
};

// A view that shows nothing: for a program without windows and for tests, which override
// what they look at.
class QuietLinkView : public LinkView {
public:
    void showStatus(const QString&, const QString&) override {}
    void enableOnlineCommands(bool, bool) override {}
    void enableLiveGraphClear(bool) override {}
    void enableLoggerCommands(bool) override {}
    void showNoConnection(bool) override {}
    void showPanelConnected() override {}
    void showSplashStatus(const QString&) override {}
    void closeSplash() override {}
    void showPortProblem(const QString&) override {}
    void showFrameCounts(const QString&) override {}
    void showPortList(const QStringList&, int) override {}
    void takeReading(const LiveReading&) override {}
};
