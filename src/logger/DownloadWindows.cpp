#include "DownloadWindows.h"

#include <algorithm>

#include "DataSetView.h"
#include "TfrmInfo.h"

#include "core/TextTable.h"
#include "graphmodel/GraphFile.h"
#include "graph/TfrmScope.h"
#include "graph/ChildWindows.h"
#include "graph/GraphHost.h"
#include "graph/TfrmGraph.h"
#include "graph/TwoThumbSlider.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFont>
#include <QLineEdit>
#include <QMdiArea>
#include <QSignalBlocker>
#include <QTableWidget>

namespace {

constexpr int kPreparedPoints = 500;
constexpr int kHeightBelowMain = 60;
const QString kTransferCaption = QStringLiteral("Datenabfrageprozess");

} // namespace

// The caller's QPointer turns null by itself when the window is destroyed, so a non-null one means
// the window still exists and only needs restoring.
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
    // The rows must exist before the loop, because the table does not take an item for a row it
    // lacks.
    grid->setRowCount(int(store.sets.size()));
    for (int p = 0; p < int(store.sets.size()); ++p) {
        const DataSetRow row = dataSetRow(store, p, formats);
        for (int c = 0; c < int(row.cells.size()); ++c) {
            auto* item = new QTableWidgetItem(row.cells[std::size_t(c)]);
            // A start time made up at decoding is set in italics with a tooltip, so that nobody
            // takes it for a recorded one.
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
        // Columns only grow: one of width 80 whose contents need 95 becomes 95, while one whose
        // contents need 60 goes back to 80.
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
    // The slider's signals were blocked above, so the cursors have to be placed by this call.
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

DownloadWindows::DownloadWindows(GraphHost& host, QWidget& mainWindow, Clock& clock)
    : m_host(host), m_mainWindow(mainWindow), m_clock(clock)
{
}

DownloadWindows::~DownloadWindows() = default;

TfrmGraph* DownloadWindows::dataSetGraph() const
{
    return m_dataSetGraph;
}

void DownloadWindows::dataSetClicked(TfrmGraph& window, const DataSetStore& store, int index) const
{
    ::ShowDataSet(window, store, index, m_host.formats());
}

void DownloadWindows::graphWindowClosed(TfrmGraph& window)
{
    if (&window == m_dataSetGraph)
        m_dataSetGraph = nullptr;
}

bool DownloadWindows::OpenDataSetWindow(const QString& caption)
{
    return ::OpenDataSetWindow(m_dataSetGraph, m_host, caption, m_host.mdiArea()->size(), m_clock.now());
}

void DownloadWindows::showDataSets(const DataSetStore& store)
{
    if (m_dataSetGraph)
        fillDataSetsGrid(*m_dataSetGraph, store, m_host.formats());
}

void DownloadWindows::ShowDataSet(const DataSetStore& store, int p)
{
    if (m_dataSetGraph)
        ::ShowDataSet(*m_dataSetGraph, store, p, m_host.formats());
}

bool DownloadWindows::saveDataSetWindow()
{
    return m_dataSetGraph && m_host.saveDataSetGraph(*m_dataSetGraph);
}

void DownloadWindows::showPreparing()
{
    m_info = new TfrmInfo(m_host.mdiArea());
    m_transferProgress = openDownloadProgress(&m_mainWindow);
}

void DownloadWindows::closePreparing()
{
    if (m_info)
        m_info->dismiss();
    m_info = nullptr;
}

void DownloadWindows::showTransferProgress(qsizetype total)
{
    m_mainWindow.repaint();
    if (m_transferProgress)
        m_transferProgress->showByteCounts(total);
}

void DownloadWindows::showTransferReceived(qsizetype received)
{
    if (m_transferProgress) {
        m_transferProgress->setReceived(received);
        m_transferProgress->repaintNow();
    }
}

void DownloadWindows::repaintTransferProgress()
{
    if (m_transferProgress)
        m_transferProgress->repaintNow();
}

void DownloadWindows::closeTransferProgress()
{
    if (m_transferProgress)
        m_transferProgress->deleteLater();
    m_transferProgress = nullptr;
}

bool DownloadWindows::cancelled()
{
    // The window is application-modal: the only input taken here is its own. Escape and
    // its close box hide it, which is cancelling it too.
    QCoreApplication::processEvents();
    return m_transferProgress && (m_transferProgress->cancelled() || !m_transferProgress->isVisible());
}
