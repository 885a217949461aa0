#include "DownloadWindows.h"

#include <algorithm>

#include "DataSetView.h"

#include "core/TextTable.h"
#include "graphmodel/GraphFile.h"
#include "graph/TfrmScope.h"
#include "graph/ChildWindows.h"
#include "graph/GraphHost.h"
#include "graph/TfrmGraph.h"
#include "graph/TwoThumbSlider.h"

#include <QComboBox>
#include <QFont>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTableWidget>

namespace {

constexpr int kPreparedPoints = 500;
constexpr int kHeightBelowMain = 60;
const QString kTransferCaption = QStringLiteral("Datenabfrageprozess");

} // namespace

bool OpenDataSetWindow(QPointer<TfrmGraph>& window, GraphHost& host, const QString& caption, QSize clientSize,
    DateTime now)
{
    if (window) {
        window->outerWindow()->showNormal();
        activateChildWindow(window->outerWindow());
        return false;
    }
    window = new TfrmGraph(GraphRole::DataSet, host);
    window->setWindowTitle(caption);
    QWidget* outer = window->outerWindow();
    outer->showNormal();
    outer->setGeometry(0, 0, clientSize.width(), clientSize.height() - kHeightBelowMain);
    prepareDataSetChart(window->chart(), LoadGraphTemplate(host.templateFolder()), now, kPreparedPoints);
    window->show();
    window->refreshChart();
    outer->repaint();
    activateChildWindow(outer);
    return true;
}

void fillDataSetsGrid(TfrmGraph& window, const DataSetStore& store, const SystemFormats& formats)
{
    QTableWidget* grid = window.grid2();
    const QString invented = GetText(u"TfrmGraph.Grid2.InventedStart");
    grid->clearContents();
    grid->setRowCount(int(store.sets.size()));
    for (int p = 0; p < int(store.sets.size()); ++p) {
        const DataSetRow row = dataSetRow(store, p, formats);
        for (int c = 0; c < int(row.cells.size()); ++c) {
            auto* item = new QTableWidgetItem(row.cells[std::size_t(c)]);
            if (row.startInvented && (c == 1 || c == 2)) {
                QFont font = item->font();
                font.setItalic(true);
                item->setFont(font);
                item->setToolTip(invented);
            }
            grid->setItem(p, c, item);
        }
    }
    // Dates and times in the system's formats may be wider than the designed columns.
    for (int c = 0; c < grid->columnCount(); ++c) {
        const int designed = grid->columnWidth(c);
        grid->resizeColumnToContents(c);
        grid->setColumnWidth(c, std::max(designed, grid->columnWidth(c)));
    }
    grid->selectRow(0);
}

void ShowDataSet(TfrmGraph& window, const DataSetStore& store, int p, const SystemFormats& formats)
{
    if (p < 0 || p >= int(store.sets.size()))
        return;
    putDataSetIntoChart(window.chart(), store, p);
    window.refreshChart();
    const DataSetSummary s = dataSetSummary(store, p, formats);
    window.field(GraphField::StartTime)->setText(s.startTime);
    window.txtSamplingRate()->setEditText(s.rate);
    window.field(GraphField::DataNo)->setText(s.count);
    window.field(GraphField::Max)->setText(s.max);
    window.field(GraphField::MaxTime)->setText(s.maxTime);
    window.field(GraphField::Min)->setText(s.min);
    window.field(GraphField::MinTime)->setText(s.minTime);
    window.field(GraphField::AvgAll)->setText(s.average);
    window.clearCursorFields();
    TwoThumbSlider* slider = window.slider();
    {
        // The cursors are placed once, for both thumbs.
        const QSignalBlocker blocker(slider);
        slider->setRange(0, s.sliderMaximum);
        slider->setValue1(s.thumbs.first);
        slider->setValue2(s.thumbs.second);
    }
    window.ShowCursors();
}

TfrmScope* openDownloadProgress(QWidget* parent)
{
    auto* progress = new TfrmScope(parent);
    // A maximum of 0 is a busy bar.
    progress->showProgress(kTransferCaption, GetText(u"TfrmInfo.lblInfo"), 0);
    progress->hide();
    progress->setWindowModality(Qt::ApplicationModal);
    progress->show();
    progress->repaintNow();
    return progress;
}
