#pragma once

#include "DataSets.h"
#include "DownloadView.h"

#include "core/Clock.h"
#include "core/SystemFormats.h"

#include <QPointer>
#include <QSize>
#include <QString>

class GraphHost;
class QWidget;
class TfrmGraph;
class TfrmInfo;
class TfrmScope;

// The windows of the memory download, as the main window shows them.

// Opens the data-set graph window with the caption at the top left, as wide as the main
// window's client area and 60 px less high, its chart ready for 500 points over the next
// 500 s; or restores the one that is open without preparing it again. True when made.
bool OpenDataSetWindow(QPointer<TfrmGraph>& window, GraphHost& host, const QString& caption, QSize clientSize,
    DateTime now);

// One grid row per data set, the first selected.
void fillDataSetsGrid(TfrmGraph& window, const DataSetStore& store, const SystemFormats& formats);

// Data set p in the chart, its info panel and the slider with both cursors; nothing for a
// number outside the store.
void ShowDataSet(TfrmGraph& window, const DataSetStore& store, int p, const SystemFormats& formats);

// The progress window "Datenabfrageprozess" of the whole download, application-modal so
// that only its cancel button takes input while the download waits: first a busy bar over
// the preparation, then TfrmScope::showByteCounts for the block stream.
TfrmScope* openDownloadProgress(QWidget* parent);

// The download's windows as the main window shows them: the data-set graph window in the
// host's area, made through the host, which saves it too; the information window in the
// area while the link is quietened; the progress window over the main window.
class DownloadWindows final : public DownloadView {
public:
    DownloadWindows(GraphHost& host, QWidget& mainWindow, Clock& clock);
    ~DownloadWindows() override;

    TfrmGraph* dataSetGraph() const;
    // A row of the data sets grid in a data-set graph window was clicked.
    void dataSetClicked(TfrmGraph& window, const DataSetStore& store, int index) const;
    // A graph window has agreed to close; the data-set graph window is let go.
    void graphWindowClosed(TfrmGraph& window);

    bool OpenDataSetWindow(const QString& caption) override;
    void showDataSets(const DataSetStore& store) override;
    void ShowDataSet(const DataSetStore& store, int p) override;
    bool saveDataSetWindow() override;
    void showPreparing() override;
    void closePreparing() override;
    void showTransferProgress(qsizetype total) override;
    void showTransferReceived(qsizetype received) override;
    void repaintTransferProgress() override;
    void closeTransferProgress() override;
    bool cancelled() override;

private:
    GraphHost& m_host;
    QWidget& m_mainWindow;
    Clock& m_clock;
    QPointer<TfrmGraph> m_dataSetGraph;
    QPointer<TfrmInfo> m_info;
    QPointer<TfrmScope> m_transferProgress;
};
