#pragma once

#include "OnlineRun.h"

class TfrmGraph;

// The live graph window as the run sees it: each call goes to the window.
class LiveGraphWindow final : public LiveGraphView {
public:
    explicit LiveGraphWindow(TfrmGraph& window);

    ChartModel& chart() override;
    void showNormal() override;
    void takeFocus() override;
    QObject* dialogParent() override;
    QString rateText() const override;
    int selectedRateEntry() const override;
    void selectRateEntry(double seconds) override;
    void setField(GraphField field, const QString& text) override;
    void redraw() override;
    void resetSlider() override;
    void showCursors() override;
    void readingTaken(float level) override;
    void runEnded() override;

private:
    TfrmGraph& m_window;
};
