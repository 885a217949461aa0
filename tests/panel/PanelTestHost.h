#pragma once

#include "meter/LinkFixture.h"

#include "panel/LcdDigits.h"
#include "panel/PanelDisplay.h"
#include "panel/PanelHost.h"
#include "panel/TfrmPanel.h"

#include <QPointer>
#include <QStringList>

// The program around a front panel: a link on a simulated port in virtual time, the
// main window's MaxMinTimer and display state, and a record of what the panel asked for.
class PanelTestHost final : public PanelHost, public MessageView {
public:
    ScriptedPeer peer; // first, so it outlives the port that talks to it
    LinkFixture f;
    VirtualTimer maxMinTimer{f.clock};
    QPointer<TfrmPanel> panel;
    PanelDisplay display{maxMinTimer, f.busy, [this](bool on) {
                             if (panel)
                                 panel->showBlinkPhase(on);
                         }};
    std::array<QPixmap, kLcdImageCount> digits = drawLcdDigits();

    QStringList messages;
    int closedCount = 0;
    bool controlPanelChecked = false;
    VirtualTimer* lastTimer = nullptr;

    Link& link() override { return f.link; }
    BusyFlags& busyFlags() override { return f.busy; }
    Clock& clock() override { return f.clock; }
    void processEvents() override { f.clock.runFor(1); }
    const QPixmap& lcdDigit(int index) const override { return digits[std::size_t(index)]; }
    PanelDisplay& panelDisplay() override { return display; }
    std::unique_ptr<Timer> createTimer() override
    {
        auto timer = std::make_unique<VirtualTimer>(f.clock);
        lastTimer = timer.get();
        return timer;
    }
    void showMessage(const QString& text, QObject*) override { messages << text; }
    void showError(const QString& text, QObject*) override { messages << text; }
    Answer ask(const Question& question, QObject*) override { return escapeAnswer(question.choice); }
    void panelClosed() override
    {
        ++closedCount;
        controlPanelChecked = false;
        panel = nullptr;
    }

    // As ShowControlPanel does it: a new panel at the top-left corner, menu entry checked.
    TfrmPanel& openPanel()
    {
        panel = new TfrmPanel(*this, *this);
        created.push_back(panel);
        panel->move(0, 0);
        panel->show();
        controlPanelChecked = true;
        return *panel;
    }

    // Connects the link to a meter that echoes every key.
    void connect() { f.connect(peer); }

    // Closed panels wait for their deferred deletion; none may outlive the clock.
    ~PanelTestHost() override
    {
        for (const QPointer<TfrmPanel>& p : created)
            delete p.data();
    }

private:
    std::vector<QPointer<TfrmPanel>> created;
};
