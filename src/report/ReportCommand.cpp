#include "ReportCommand.h"

#include "ReportContent.h"
#include "ReportWriter.h"

#include "files/FileDialogs.h"
#include "files/FileFilters.h"
#include "core/FileWriting.h"
#include "files/FilesHost.h"
#include "graphmodel/GraphFile.h"
#include "files/IsoSeries.h"
#include "files/StandardInput.h"
#include "graph/AssessmentPanel.h"
#include "graph/GraphHost.h"
#include "graph/TfrmGraph.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTableWidget>
#include <QTimeZone>

#include <cstdio>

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
    if (const AssessmentPanel* page = window.assessmentPanel())
        source.assessment = page->settings();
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
        graphHost.messages().showMessage(GetText(u"Report.NoGraph"), m_host.dialogParent());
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
        graphHost.messages().showError(*error, m_host.dialogParent());
    else
        m_host.fileSaved(*path);
}

ReportExit reportFromCommandLine(const ReportRequest& request, const std::function<void(const QString&)>& errors)
{
    const SystemFormats formats = reportFormats(currentLanguage());
    StandardInputFile standardInput;
    QString input = request.input;
    if (input == kStandardStream) {
        // A graph file and the standard forms have marks of their own; other bytes are taken
        // as a collection.
        const auto kind = [](QByteArrayView bytes) {
            const QString extension = contentExtension(bytes);
            return QStringList{".ghf", ".jsonl", ".csv"}.contains(extension) ? extension : QStringLiteral(".rec");
        };
        if (const std::optional<QString> error = standardInput.read(kMaxReportInput, kind)) {
            errors(*error);
            return ReportExit::Unreadable;
        }
        input = standardInput.path();
    }
    ReportRead read;
    FileBranch branch = saveDataSetGraphBranch(input);
    if (openSingleBranch(input) == FileBranch::JsonLines || isStandardCsvFile(input))
        branch = FileBranch::IsoCsv;
    switch (branch) {
    case FileBranch::GraphFile:
        if (request.dataSet) {
            errors(GetText(u"Report.SetOnlyForCollection"));
            return ReportExit::Usage;
        }
        read = reportSourceFromGraphFile(input, formats);
        break;
    case FileBranch::IsoCsv:
        if (request.dataSet) {
            errors(GetText(u"Report.SetOnlyForCollection"));
            return ReportExit::Usage;
        }
        read = reportSourceFromStandardFile(input, LoadGraphTemplate(request.templateFolder),
            QTimeZone::systemTimeZone(), formats);
        break;
    case FileBranch::Collection:
        read = reportSourceFromCollection(input, request.dataSet.value_or(1),
            LoadGraphTemplate(request.templateFolder), toDateTime(request.created), formats);
        break;
    default:
        errors(GetText(u"Report.UnknownInput").arg(request.input));
        return ReportExit::Usage;
    }
    if (!read.source) {
        errors(read.error.replace(input, request.input));
        return ReportExit::Unreadable;
    }
    if (input != request.input)
        read.source->sourceName = GetText(u"Report.StandardInput");
    const QByteArray pdf = renderReportPdf(*read.source, QCoreApplication::applicationVersion(), request.created);
    if (request.output == kStandardStream) {
        QFile output;
        const std::optional<QString> reason = output.open(fileno(stdout), QIODevice::WriteOnly | QIODevice::Unbuffered)
            ? writeAll(output, pdf)
            : std::optional(output.errorString());
        if (reason) {
            errors(QStringLiteral("cannot write to standard output: %1").arg(*reason));
            return ReportExit::WriteFailed;
        }
        return ReportExit::Ok;
    }
    if (const std::optional<QString> error = writeWholeFile(request.output, pdf)) {
        errors(*error);
        return ReportExit::WriteFailed;
    }
    return ReportExit::Ok;
}
