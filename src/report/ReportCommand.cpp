#include "ReportCommand.h"

#include "ReportContent.h"
#include "ReportWriter.h"

#include "files/FileDialogs.h"
#include "files/FileFilters.h"
#include "files/FileWriting.h"
#include "files/FilesHost.h"
#include "files/GraphFile.h"
#include "files/IsoSeries.h"
#include "graph/AssessmentPanel.h"
#include "graph/GraphHost.h"
#include "graph/TfrmGraph.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>
#include <QTableWidget>
#include <QTimeZone>

namespace {

const QString kPdfFilter = QStringLiteral("PDF (*.pdf)|*.pdf");

} // namespace

ReportSource reportSourceFromWindow(const TfrmGraph& window, const std::optional<QByteArray>& shownCollection)
{
    ReportSource source;
    source.chart = window.chart();
    if (window.chart().series.points() > 1)
        source.cursors = cursorRange(window.cursorA(), window.cursorB());
    source.sourceName = window.windowTitle();
    source.assessment = window.assessmentPanel()->settings();
    if (window.role() == GraphRole::File && QFileInfo(source.sourceName).isFile()) {
        QFile file(source.sourceName);
        if (file.open(QIODevice::ReadOnly))
            source.sha256 = sha256Hex(file.readAll());
    }
    if (window.role() == GraphRole::DataSet && shownCollection) {
        source.sha256 = sha256Hex(*shownCollection);
        const QTableWidget* grid = window.grid2();
        const int row = grid->currentRow();
        if (row >= 0 && row < grid->rowCount()) {
            source.dataSet = row + 1;
            source.dataSets = grid->rowCount();
        }
    }
    return source;
}

ReportCommand::ReportCommand(FilesHost& host, FileDialogs& dialogs, std::function<QDateTime()> clock)
    : m_host(host), m_dialogs(dialogs), m_clock(std::move(clock))
{
}

void ReportCommand::CreateReport1Click(QWidget* active)
{
    GraphHost& graphHost = m_host.graphHost();
    auto* window = qobject_cast<TfrmGraph*>(active);
    if (!window) {
        graphHost.showMessage(m_host.dialogParent(), GetText(u"Report.NoGraph"));
        return;
    }
    QPointer<TfrmGraph> guard(window);
    const std::optional<QString> path =
        m_dialogs.saveFile(m_host.dialogParent(), {kPdfFilter, QStringLiteral("pdf"), m_host.startFolder(FileKind::Report), QString()});
    if (!path || !guard)
        return;
    const ReportSource source = reportSourceFromWindow(*guard, m_host.shownCollection());
    const QByteArray pdf = renderReportPdf(source, QCoreApplication::applicationVersion(), m_clock(), guard->view());
    if (const std::optional<QString> error = writeWholeFile(*path, pdf))
        graphHost.showError(m_host.dialogParent(), *error);
    else
        m_host.fileSaved(*path);
}

ReportExit reportFromCommandLine(const ReportRequest& request, const std::function<void(const QString&)>& errors)
{
    const SystemFormats formats = reportFormats(currentLanguage());
    ReportRead read;
    FileBranch branch = saveDataSetGraphBranch(request.input);
    if (openSingleBranch(request.input) == FileBranch::JsonLines || isStandardCsvFile(request.input))
        branch = FileBranch::IsoCsv;
    switch (branch) {
    case FileBranch::GraphFile:
        if (request.dataSet) {
            errors(GetText(u"Report.SetOnlyForCollection"));
            return ReportExit::Usage;
        }
        read = reportSourceFromGraphFile(request.input, formats);
        break;
    case FileBranch::IsoCsv:
        if (request.dataSet) {
            errors(GetText(u"Report.SetOnlyForCollection"));
            return ReportExit::Usage;
        }
        read = reportSourceFromStandardFile(request.input, LoadGraphTemplate(request.templateFolder),
            QTimeZone::systemTimeZone(), formats);
        break;
    case FileBranch::Collection:
        read = reportSourceFromCollection(request.input, request.dataSet.value_or(1),
            LoadGraphTemplate(request.templateFolder), toDateTime(request.created), formats);
        break;
    default:
        errors(GetText(u"Report.UnknownInput").arg(request.input));
        return ReportExit::Usage;
    }
    if (!read.source) {
        errors(read.error);
        return ReportExit::Unreadable;
    }
    const QByteArray pdf = renderReportPdf(*read.source, QCoreApplication::applicationVersion(), request.created);
    if (const std::optional<QString> error = writeWholeFile(request.output, pdf)) {
        errors(*error);
        return ReportExit::WriteFailed;
    }
    return ReportExit::Ok;
}
