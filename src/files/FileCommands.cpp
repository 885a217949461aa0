#include "FileCommands.h"

#include "CollectionFile.h"
#include "FileFilters.h"
#include "graphmodel/GraphFile.h"
#include "graphmodel/GraphText.h"
#include "IsoSeries.h"
#include "TablePrint.h"
#include "TablePrinter.h"
#include "TableValues.h"
#include "TextExports.h"
#include "TfrmList.h"
#include "TfrmOpenSave.h"
#include "graph/TfrmScope.h"

#include "graphmodel/ChartPreparation.h"
#include "graph/ChildWindows.h"
#include "graph/GraphHost.h"
#include "graph/TfrmGraph.h"

#include "logger/TfrmDataCapture.h"

#include "core/TextTable.h"

#include <QClipboard>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTimeZone>

namespace {

// The progress window of a loop: modal, so no window the loop reads or writes can close
// under it. Input is handled at most every kYieldMs, which keeps the bar and the cancel
// button alive at a cost that a million lines do not notice.
class ScopeProgress final : public ProgressSink {
public:
    static constexpr qint64 kYieldMs = 20;

    // maximum < 0: no bar, the position shows as a count in SText1.
    ScopeProgress(QWidget* parent, const QString& caption, const QString& text, int maximum)
        : m_scope(parent), m_bar(maximum >= 0)
    {
        m_scope.showProgress(caption, text, maximum);
        // A change of modality on a visible window takes effect only once it has been hidden and
        // shown again.
        m_scope.hide();
        m_scope.setWindowModality(Qt::ApplicationModal);
        m_scope.show();
    }
    // Callers keep the object in a block of its own, so the modal window is closed before they
    // commit the file or show a message.
    ~ScopeProgress() override { m_scope.close(); }

    void show(int position) override
    {
        // The timer is invalid until the first call, so the first position always shows. Later
        // ones within 20 ms of the last event handling are dropped, so the bar may stop short of
        // its maximum.
        if (m_sinceYield.isValid() && m_sinceYield.elapsed() < kYieldMs)
            return;
        if (m_bar)
            m_scope.progress1()->setValue(position);
        else
            m_scope.setText(QString::number(position));
        QCoreApplication::processEvents();
        // Started after the events, so the time they took does not count towards the next 20 ms.
        m_sinceYield.start();
    }
    // Closing the window is cancelling it too.
    bool cancelled() const override { return m_scope.cancelled() || !m_scope.isVisible(); }

private:
    TfrmScope m_scope;
    bool m_bar;
    QElapsedTimer m_sinceYield;
};

// Nothing comes back in two cases, told apart by *error: it is left alone when the user cancels
// and set when the entries give no valid range. Callers pass in an empty string and stay silent if
// it is still empty.
std::optional<ItemRange> askRange(FileDialogs& dialogs, QWidget* parent, int items, QString* error)
{
    TfrmScope dialog(parent);
    if (dialogs.execRange(dialog, items) != QDialog::Accepted)
        return std::nullopt;
    const auto choice = chooseRange({dialog.allChosen(), dialog.fromText(), dialog.toText()}, items);
    if (const ItemRange* range = std::get_if<ItemRange>(&choice))
        return *range;
    *error = GetText(u"IDS_41");
    return std::nullopt;
}

// Puts the fixed headings and the grid's rows together, so that a capture window can be saved and
// printed by the same table code as a list.
RowCells captureCells(const TfrmDataCapture& window)
{
    return RowCells(TableStore::captureHeadings(), window.rows());
}

// The rows read into the grid from its first data row on; the grid grows beyond its
// rows when there are more.
void fillGrid(QTableWidget& grid, const TableStore& rows)
{
    grid.setUpdatesEnabled(false);
    grid.setRowCount(std::max(grid.rowCount(), rows.filledRows()));
    // Data rows count from 1 in the store and from 0 in the grid, so store row 1 fills grid row 0.
    // Grid rows past the last filled one are left as they are.
    for (int row = 1; row <= rows.filledRows(); ++row)
        for (int column = 0; column < grid.columnCount(); ++column) {
            const QString text = rows.cell(row, column);
            // An existing item only gets a new text and keeps its other properties; a new item
            // belongs to the grid once setItem has it.
            if (QTableWidgetItem* item = grid.item(row - 1, column))
                item->setText(text);
            else
                grid.setItem(row - 1, column, new QTableWidgetItem(text));
        }
    grid.setUpdatesEnabled(true);
}

} // namespace

FileCommands::FileCommands(FilesHost& host, FileDialogs& dialogs)
    : m_host(host), m_dialogs(dialogs), m_openExtension(kInitialOpenExtension)
{
}

FileCommands::~FileCommands() = default;

bool FileCommands::commaSystem() const
{
    return m_host.graphHost().formats().decimalSeparator == u',';
}

void FileCommands::showMessage(const QString& text)
{
    m_host.graphHost().messages().showMessage(text, m_host.dialogParent());
}

void FileCommands::showError(const QString& text)
{
    m_host.graphHost().messages().showError(text, m_host.dialogParent());
}

void FileCommands::showReadNotes(const TableReadEnd& end, const QString& path)
{
    QStringList notes{tableReadStopText(end, path), tableSkippedText(end, path)};
    notes.removeAll(QString());
    if (!notes.isEmpty())
        showMessage(notes.join(u'\n'));
}

// ---- open ---------------------------------------------------------------------------------

void FileCommands::Open1Click()
{
    TfrmOpenSave dialog(m_host.dialogParent());
    dialog.setWindowTitle(GetText(u"IDS_56"));
    dialog.btnOpenSets()->setText(GetText(u"IDS_57"));
    dialog.btnOpenSingleSet()->setText(GetText(commaSystem() ? u"IDS_58" : u"IDS_59"));
    dialog.btnOpenCapture()->setVisible(true);
    switch (m_dialogs.execOpenChoice(dialog)) {
    case TfrmOpenSave::OpenSets:
        OpenCollectionFile();
        break;
    case TfrmOpenSave::OpenSingleSet:
        OpenSingleFile();
        break;
    case TfrmOpenSave::OpenCapture:
        OpenCaptureFile();
        break;
    // Any other result, such as a cancelled dialog, opens nothing.
    default:
        break;
    }
}

void FileCommands::OpenCollectionFile()
{
    m_host.ensureDataSetWindow();
    const FileDialogSpec form = fileDialogSpec(FileDialogCase::OpenCollection, commaSystem());
    m_openExtension = *form.defaultExtension;
    const std::optional<QString> path = m_dialogs.openFile(
        m_host.dialogParent(), {form.filter, m_openExtension, m_host.startFolder(FileKind::Collection), QString()});
    if (path)
        openCollectionPath(*path);
}

void FileCommands::openCollectionPath(const QString& path)
{
    const CollectionRead read = readCollectionFile(path);
    if (!read.image) {
        showError(read.error);
        return;
    }
    if (const std::optional<QString> error = m_host.showCollection(*read.image))
        showError(*error);
    else
        m_host.fileOpened(path);
}

void FileCommands::OpenSingleFile()
{
    const FileDialogSpec form = fileDialogSpec(FileDialogCase::OpenSingle, commaSystem());
    const std::optional<QString> path = m_dialogs.openFile(
        m_host.dialogParent(), {form.filter, m_openExtension, m_host.startFolder(fileKindOf(m_openExtension)), QString()});
    if (path)
        openSinglePath(*path);
}

void FileCommands::openSinglePath(const QString& path)
{
    const FileBranch branch = openSingleBranch(path);
    switch (branch) {
    case FileBranch::GraphFile:
        if (const std::optional<QString> error = m_host.openGraphFile(path))
            showError(*error);
        else
            m_host.fileOpened(path);
        break;
    case FileBranch::CommaText:
    case FileBranch::TabText:
        if (branch == FileBranch::CommaText && isStandardCsvFile(path)) {
            if (OpenStandardFile(path))
                m_host.fileOpened(path);
        } else if (OpenTextTable(path, branch == FileBranch::CommaText ? ',' : '\t')) {
            m_host.fileOpened(path);
        }
        break;
    case FileBranch::JsonLines:
        if (OpenStandardFile(path))
            m_host.fileOpened(path);
        break;
    default:
        showMessage(GetText(u"Files.UnknownOpenType").arg(path, fileExtension(path)));
        break;
    }
}

void FileCommands::OpenPaths(const QStringList& paths)
{
    for (const QString& path : paths) {
        if (fileExtension(path) == u".rec") {
            m_host.ensureDataSetWindow();
            openCollectionPath(path);
        } else {
            openSinglePath(path);
        }
    }
}

TfrmList* FileCommands::OpenTextTable(const QString& path, char separator)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        showError(cannotOpenText(path, file.errorString()));
        return nullptr;
    }
    QPointer<TfrmList> window = new TfrmList(m_host.graphHost().mdiArea());
    window->setWindowTitle(QFileInfo(path).absoluteFilePath());
    GraphHost& graphHost = m_host.graphHost();
    QObject::connect(window, &TfrmList::activated, &m_context, [&graphHost] { graphHost.setOutputToGraphEnabled(true); });
    window->show();

    // The rows are gathered apart and handed over at the end: the grid is drawn once, and
    // a window closed meanwhile is not written to.
    TableStore rows = TableStore::listTable();
    TableReadEnd end;
    {
        ScopeProgress progress(m_host.dialogParent(), QStringLiteral("Open Progress"), QStringLiteral("0"), -1);
        end = readTableText(file, separator, rows, progress);
    }
    if (!window)
        return nullptr;
    window->setTable(std::move(rows));
    activateChildWindow(window->outerWindow());
    showReadNotes(end, path);
    return window;
}

TfrmGraph* FileCommands::OpenStandardFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        showError(cannotOpenText(path, file.errorString()));
        return nullptr;
    }
    const IsoFileRead read = readIsoFile(file, path, QTimeZone::systemTimeZone());
    if (read.readings.empty()) {
        showError(read.error);
        return nullptr;
    }
    GraphHost& graphHost = m_host.graphHost();
    auto* graph = new TfrmGraph(GraphRole::File, graphHost);
    graph->setWindowTitle(QFileInfo(path).absoluteFilePath());
    prepareIsoChart(graph->chart(), LoadGraphTemplate(graphHost.templateFolder()), read.readings);
    graph->show();
    activateChildWindow(graph->outerWindow());
    graph->RefreshGraphSummary();
    graph->refreshChart();
    return graph;
}

TfrmDataCapture* FileCommands::OpenCaptureFile()
{
    const FileDialogSpec form = fileDialogSpec(FileDialogCase::OpenCapture, commaSystem());
    const std::optional<QString> path = m_dialogs.openFile(
        m_host.dialogParent(), {form.filter, m_openExtension, m_host.startFolder(FileKind::Table), QString()});
    if (!path)
        return nullptr;
    QFile file(*path);
    if (!file.open(QIODevice::ReadOnly)) {
        showError(cannotOpenText(*path, file.errorString()));
        return nullptr;
    }
    TableStore rows = TableStore::captureTable();
    NoProgress progress;
    const TableReadEnd end = readTableText(file, '\t', rows, progress);
    auto* window = new TfrmDataCapture(m_host.graphHost().mdiArea(), QFileInfo(*path).absoluteFilePath());
    fillGrid(*window->grid(), rows);
    activateChildWindow(window->outerWindow());
    m_host.fileOpened(*path);
    showReadNotes(end, *path);
    return window;
}

// ---- save ---------------------------------------------------------------------------------

void FileCommands::Save1Click(QWidget* active)
{
    if (auto* list = qobject_cast<TfrmList*>(active)) {
        SaveListTable(*list);
    } else if (auto* capture = qobject_cast<TfrmDataCapture*>(active)) {
        SaveCaptureTable(*capture);
    } else if (auto* graph = qobject_cast<TfrmGraph*>(active)) {
        // Through the host, which keeps the marks of unsaved work and the run's journal.
        GraphHost& host = m_host.graphHost();
        if (graph->role() == GraphRole::DataSet)
            host.saveDataSetGraph(*graph);
        else
            host.saveGraph(*graph);
    }
}

std::optional<QString> FileCommands::chooseSaveFile(FileDialogCase which, QString* chosenFilter)
{
    const FileDialogSpec form = fileDialogSpec(which, commaSystem());
    const QString extension = form.defaultExtension.value_or(QString());
    return m_dialogs.saveFile(m_host.dialogParent(),
        {form.filter, extension, m_host.startFolder(fileKindOf(extension)), QString(), chosenFilter});
}

bool FileCommands::writeGraphBranch(TfrmGraph& window, const QString& path, FileBranch branch)
{
    switch (branch) {
    case FileBranch::GraphFile:
        if (const std::optional<QString> error = WriteGraphFile(window.chart(), path)) {
            showError(*error);
            return false;
        }
        return true;
    case FileBranch::Collection: {
        const std::optional<QByteArray> image = m_host.shownCollection();
        if (!image) {
            showMessage(GetText(u"Files.NoDataSets"));
            return false;
        }
        if (const std::optional<QString> error = WriteCollectionFile(*image, path)) {
            showError(*error);
            return false;
        }
        return true;
    }
    case FileBranch::TabText:
        return ExportGraphText(window, path, '\t');
    case FileBranch::CommaText:
        return ExportGraphText(window, path, ',');
    case FileBranch::IsoCsv:
    case FileBranch::JsonLines:
        return ExportStandard(window, path, branch);
    case FileBranch::None:
        break;
    }
    showMessage(GetText(u"Files.UnknownSaveType").arg(path, fileExtension(path)));
    return false;
}

bool FileCommands::SaveDataSetGraph(TfrmGraph& window)
{
    QPointer<TfrmGraph> guard(&window);
    QString chosen;
    const std::optional<QString> path = chooseSaveFile(FileDialogCase::SaveDataSetGraph, &chosen);
    if (!path || !guard)
        return false;
    const FileBranch standard = standardBranch(*path, chosen);
    return noteSaved(*path, writeGraphBranch(window, *path, standard != FileBranch::None ? standard : saveDataSetGraphBranch(*path)));
}

bool FileCommands::SaveGraph(TfrmGraph& window)
{
    QPointer<TfrmGraph> guard(&window);
    QString chosen;
    const std::optional<QString> path = chooseSaveFile(FileDialogCase::SaveGraph, &chosen);
    if (!path || !guard)
        return false;
    const FileBranch standard = standardBranch(*path, chosen);
    return noteSaved(*path, writeGraphBranch(window, *path, standard != FileBranch::None ? standard : saveGraphBranch(*path)));
}

bool FileCommands::ExportGraphText(TfrmGraph& window, const QString& path, char separator)
{
    QPointer<TfrmGraph> guard(&window);
    QString error;
    const std::optional<ItemRange> range =
        askRange(m_dialogs, m_host.dialogParent(), window.chart().series.points(), &error);
    if (!range) {
        if (!error.isEmpty())
            showMessage(error);
        return false;
    }
    AtomicFile file(path);
    // The guard is tested first: if the graph closed during the range dialog, open() is not
    // called.
    if (!guard || !file.open()) {
        if (file.error())
            showError(*file.error());
        return false;
    }
    LoopEnd end;
    {
        ScopeProgress progress(m_host.dialogParent(), GetText(u"IDS_42"), GetText(u"IDS_43"), range->size());
        // The series goes in as a function, not a reference, so the loop can ask again after
        // handling events and gets null once the graph is gone.
        end = exportGraphText([guard]() -> const GraphSeries* { return guard ? &guard->chart().series : nullptr; },
            *range, separator, m_host.graphHost().formats(), progress, file);
    }
    // Committed after a cancel too, so the lines exported until then are kept; the false returned
    // below tells the caller that the export is not complete.
    if (const std::optional<QString> failed = file.commit()) {
        showError(*failed);
        return false;
    }
    return !end.cancelled;
}

bool FileCommands::ExportStandard(TfrmGraph& window, const QString& path, FileBranch form)
{
    const QByteArray bytes = isoExportBytes(window.chart().series, QString(),
        form == FileBranch::IsoCsv ? IsoForm::Csv : IsoForm::JsonLines, QTimeZone::systemTimeZone());
    if (const std::optional<QString> error = writeWholeFile(path, bytes)) {
        showError(*error);
        return false;
    }
    return true;
}

bool FileCommands::SaveListTable(TfrmList& window)
{
    QPointer<TfrmList> guard(&window);
    const std::optional<QString> path = chooseSaveFile(FileDialogCase::SaveTable);
    if (!path || !guard)
        return false;
    QString error;
    const std::optional<ItemRange> range =
        askRange(m_dialogs, m_host.dialogParent(), window.table().rowCount() - 1, &error);
    if (!range) {
        if (!error.isEmpty())
            showMessage(error);
        return false;
    }
    AtomicFile file(*path);
    if (!guard || !file.open()) {
        if (file.error())
            showError(*file.error());
        return false;
    }
    LoopEnd end;
    {
        ScopeProgress progress(m_host.dialogParent(), QStringLiteral("Saving Progress"), GetText(u"IDS_43"),
            range->size());
        end = saveTableText([guard]() -> const TableCells* { return guard ? &guard->table() : nullptr; }, *range,
            tableSeparator(*path), m_host.graphHost().formats(), progress, file);
    }
    if (const std::optional<QString> failed = file.commit()) {
        showError(*failed);
        return false;
    }
    return noteSaved(*path, !end.cancelled);
}

bool FileCommands::SaveCaptureTable(TfrmDataCapture& window)
{
    QPointer<TfrmDataCapture> guard(&window);
    const std::optional<QString> path = chooseSaveFile(FileDialogCase::SaveCapture);
    if (!path || !guard)
        return false;
    const QByteArray text = captureFileText(captureCells(window), tableSeparator(*path), m_host.graphHost().formats());
    if (const std::optional<QString> error = writeWholeFile(*path, text)) {
        showError(*error);
        return false;
    }
    return noteSaved(*path, true);
}

bool FileCommands::noteSaved(const QString& path, bool saved)
{
    if (saved)
        m_host.fileSaved(path);
    return saved;
}

void FileCommands::CopyGraphToClipboard(TfrmGraph& window)
{
    const auto text = [&window](GraphField field) { return window.field(field)->text(); };
    GraphSummaryTexts s;
    s.startTime = text(GraphField::StartTime);
    s.rate = window.txtSamplingRate()->currentText();
    s.points = text(GraphField::DataNo);
    s.average = text(GraphField::AvgAll);
    s.max = text(GraphField::Max);
    s.maxTime = text(GraphField::MaxTime);
    s.min = text(GraphField::Min);
    s.minTime = text(GraphField::MinTime);
    s.cursorA = text(GraphField::CursorA);
    s.cursorATime = text(GraphField::CursorATime);
    s.cursorB = text(GraphField::CursorB);
    s.cursorBTime = text(GraphField::CursorBTime);
    s.maxAB = text(GraphField::MaxAB);
    s.maxABTime = text(GraphField::MaxABTime);
    s.minAB = text(GraphField::MinAB);
    s.minABTime = text(GraphField::MinABTime);
    s.averageAB = text(GraphField::AvgAB);
    QGuiApplication::clipboard()->setText(graphClipboardText(s, window.chart().series, m_host.graphHost().formats()));
    m_host.graphHost().messages().showMessage(QStringLiteral("Daten wurden in die Zwischenablage kopiert."), &window);
}

// ---- table to graph -------------------------------------------------------------------------

void FileCommands::OutputTableToGraph(QWidget* active)
{
    QPointer<TfrmList> list = qobject_cast<TfrmList*>(active);
    if (!list)
        return;
    if (list->table().cell(1, 1).isEmpty()) {
        showMessage(GetText(u"IDS_83"));
        return;
    }
    // A point for each of rows 1 to n: every row of the grid.
    const int n = list->table().rowCount() - 1;
    GraphHost& graphHost = m_host.graphHost();
    const SystemFormats& formats = graphHost.formats();
    QPointer<TfrmGraph> graph = new TfrmGraph(GraphRole::File, graphHost);
    graph->setWindowTitle(list->windowTitle());
    graph->show();

    const int year = toQDateTime(m_host.now()).date().year();
    const TableXRange span = tableXRange(list->table(), n, formats, year);
    if (span.badText) {
        activateChildWindow(graph->outerWindow());
        showError(invalidDateTimeText(*span.badText));
        return;
    }
    PrepareChart(graph->chart(), LoadGraphTemplate(graphHost.templateFolder()), kLevelAxisTop, kLevelAxisBottom, span.last, span.first, n);
    graph->refreshChart();
    {
        ScopeProgress progress(m_host.dialogParent(), GetText(u"IDS_84"), GetText(u"IDS_85"), n);
        tableToSeries([list]() -> const TableCells* { return list ? &list->table() : nullptr; },
            [graph]() -> GraphSeries* { return graph ? &graph->chart().series : nullptr; }, n, formats, year,
            progress);
    }
    if (!graph)
        return;
    graph->outerWindow()->showNormal();
    activateChildWindow(graph->outerWindow());
    graph->RefreshGraphSummary();
    graph->refreshChart();
}

// ---- print --------------------------------------------------------------------------------

void FileCommands::btnPrintClick(QWidget* active)
{
    if (auto* list = qobject_cast<TfrmList*>(active)) {
        QPointer<TfrmList> guard(list);
        // The dialog works on m_printer, the member that PrinterSetup1Click also changes, so
        // settings made there carry over. The list is tested again because it may close behind the
        // dialog.
        if (!m_dialogs.execPrint(m_host.dialogParent(), m_printer) || !guard)
            return;
        printTableLines(m_printer, guard->table(), listTableWidths(), false);
    } else if (auto* capture = qobject_cast<TfrmDataCapture*>(active)) {
        QPointer<TfrmDataCapture> guard(capture);
        if (!m_dialogs.execPrint(m_host.dialogParent(), m_printer) || !guard)
            return;
        printTableLines(m_printer, captureCells(*guard), captureTableWidths(), true);
    } else if (auto* graph = qobject_cast<TfrmGraph*>(active)) {
        // No print dialog is run here for a graph; the window gets the shared printer and does the
        // rest itself.
        graph->printGraph(m_printer);
    }
}

void FileCommands::PrinterSetup1Click()
{
    // The result is not needed, as the choices are left in m_printer for the next print.
    m_dialogs.execPrinterSetup(m_host.dialogParent(), m_printer);
}
