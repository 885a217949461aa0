#pragma once

// A link's view that shows nothing; a test or benchmark overrides what it looks at.
#include "meter/LinkView.h"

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
