#pragma once

#include "DataSets.h"

#include "core/SystemFormats.h"

#include <QPointer>
#include <QSize>
#include <QString>

class GraphHost;
class QWidget;
class TfrmGraph;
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
