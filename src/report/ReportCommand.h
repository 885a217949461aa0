#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

class FileDialogs;
class FilesHost;
class QWidget;
class TfrmGraph;

// Where a report's source comes from for the graph window on show: a file window its file,
// the data-set window the collection on show and the data set chosen in its grid.
struct ReportSource;
ReportSource reportSourceFromWindow(const TfrmGraph& window, const std::optional<QByteArray>& shownCollection);

// "Bericht erstellen …": the report of the active graph window, to a PDF file the user
// chooses. The clock gives the creation time.
class ReportCommand {
public:
    ReportCommand(FilesHost& host, FileDialogs& dialogs, std::function<QDateTime()> clock);

    void CreateReport1Click(QWidget* active);

private:
    FilesHost& m_host;
    FileDialogs& m_dialogs;
    std::function<QDateTime()> m_clock;
};

// The report of a file without a window (kslm_2 --report): a graph file, or data set
// dataSet of a collection file, in the text table's language. The exit code of the
// program.
// The codes kslm gives for the same outcomes.
enum class ReportExit { Ok = 0, Usage = 2, Unreadable = 3, WriteFailed = 6 };
struct ReportRequest {
    QString input;
    std::optional<int> dataSet; // needed for a collection file
    QString output;
    QString templateFolder;     // the graph template a data set's chart is made with
    QDateTime created;
};
// An input or output of "-" is standard input or output; input from there is a graph file
// or a standard form by its mark, else a collection file, of at most kMaxReportInput bytes.
constexpr qint64 kMaxReportInput = qint64(256) << 20;
// Messages go to errors, one line each.
ReportExit reportFromCommandLine(const ReportRequest& request, const std::function<void(const QString&)>& errors);
