#pragma once

#include "core/BusyFlags.h"
#include "core/Clock.h"
#include "core/Timer.h"

#include <memory>

class Link;
class PanelDisplay;
class QPixmap;

// What the front panel needs from the program. The main window implements it; tests
// put a simulated port and virtual time behind it.
class PanelHost {
public:
    virtual ~PanelHost() = default;

    // The meter link: the keys' commands and the connected flag.
    virtual Link& link() = 0;
    virtual BusyFlags& busyFlags() = 0;
    virtual Clock& clock() = 0;
    // Lets the event loop run once, for waits that let other handlers in.
    virtual void processEvents() = 0;

    // The LCD digit image of an index below kLcdImageCount (drawLcdDigits).
    virtual const QPixmap& lcdDigit(int index) const = 0;
    // The display state, which outlives every panel window.
    virtual PanelDisplay& panelDisplay() = 0;
    // A stopped timer for the panel's own use (the MIN/MAX long press).
    virtual std::unique_ptr<Timer> createTimer() = 0;

    // The panel has accepted its close and destroys itself: forget it and uncheck the
    // View menu entry ControlPanel1.
    virtual void panelClosed() = 0;
};
