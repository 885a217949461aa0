#pragma once

#include "DataSets.h"

#include <QString>

// What the memory download shows beside its messages and questions: the data-set graph
// window, the information window and the progress window. The logic never touches a
// widget; tests record the calls.
class DownloadView {
public:
    virtual ~DownloadView() = default;

    // Opens the data-set graph window with this caption, or restores the one that is
    // open; true when it had to be made.
    virtual bool OpenDataSetWindow(const QString& caption) = 0;
    // The data sets grid: one row per data set, row 1 selected.
    virtual void showDataSets(const DataSetStore& store) = 0;
    // Data set p in the graph with its info panel and slider.
    virtual void ShowDataSet(const DataSetStore& store, int p) = 0;

    // The save command for the data-set graph window; true only when a file was written.
    virtual bool saveDataSetWindow() = 0;

    // The information window while the link is quietened; closing twice is harmless. The
    // progress window opens with it and stays to the end of the transfer.
    virtual void showPreparing() = 0;
    virtual void closePreparing() = 0;
    // The progress window's counts for the block stream: total bytes, received bytes so far,
    // a repaint after a dropped block; closing twice is harmless.
    virtual void showTransferProgress(qsizetype total) = 0;
    virtual void showTransferReceived(qsizetype received) = 0;
    virtual void repaintTransferProgress() = 0;
    virtual void closeTransferProgress() = 0;
    // The progress window was cancelled since showPreparing. The busy waits process no
    // events, so this is where the window takes its input.
    virtual bool cancelled() = 0;
};
