#pragma once

// What the long file loops report to: the progress window of the command, which keeps
// its cancel button alive.
class ProgressSink {
public:
    virtual ~ProgressSink() = default;
    // Shows the position (on the bar, or as the count where the window has none) and lets
    // the user interface handle pending input.
    virtual void show(int position) = 0;
    virtual bool cancelled() const = 0;
};

// For a loop no one watches: a file read at once, a command line's conversion.
class NoProgress final : public ProgressSink {
public:
    void show(int) override {}
    bool cancelled() const override { return false; }
};
