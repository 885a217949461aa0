#include "FileFilters.h"

#include <QFileInfo>

namespace {

const QString kGraph = QStringLiteral("Graph file(*.ghf,only for kslm-2)|*.GHF");
const QString kText = QStringLiteral("TXT file(*.txt,data seperated by tab)|*.TXT");
const QString kCsv = QStringLiteral("EXCEL file format(*.CSV,seperated by comma)|*.CSV");
// The standard exports, offered on every system.
const QString kStandard = kStandardCsvFilter + u'|' + kJsonLinesFilter;

} // namespace

FileDialogSpec fileDialogSpec(FileDialogCase which, bool commaSystem)
{
    switch (which) {
    case FileDialogCase::OpenSingle:
        return {(commaSystem ? kGraph + u'|' + kText : kGraph + u'|' + kText + u'|' + kCsv) + u'|' + kStandard,
            std::nullopt};
    case FileDialogCase::OpenCollection:
        return {QStringLiteral("Data Sets Collection (*.REC)|*.REC"), QStringLiteral("REC")};
    case FileDialogCase::OpenCapture:
        return {QStringLiteral("Capture file(*.CAP,only for kslm-2)|*.CAP"), std::nullopt};
    case FileDialogCase::SaveDataSetGraph:
        return {QStringLiteral("Data Set Collection file(*.rec,only for kslm-2)|*.REC|") + kGraph + u'|' + kText + u'|'
                + kStandard,
            QStringLiteral("REC")};
    case FileDialogCase::SaveGraph:
        return {(commaSystem ? kGraph + u'|' + kText : kGraph + u'|' + kText + u'|' + kCsv) + u'|' + kStandard,
            QStringLiteral("GHF")};
    case FileDialogCase::SaveTable:
        return {commaSystem ? QStringLiteral(" TXT file(*.txt,data seperated by tab)|*.TXT")
                            : kText + QStringLiteral("|EXCEL file format(*.csv,seperated by comma) |*.CSV"),
            QStringLiteral("TXT")};
    case FileDialogCase::SaveCapture:
        return {commaSystem ? QStringLiteral(" CAP file(*.CAP)|*.CAP|") + kText + u'|'
                            : QStringLiteral(" CAP file(*.CAP)|*.CAP|") + kText + u'|' + kCsv,
            QStringLiteral("CAP")};
    }
    return {};
}

QStringList qtNameFilters(const QString& filter)
{
    const QStringList parts = filter.split(u'|');
    QStringList filters;
    // Parts are taken two at a time. "A|*.A|B|*.B|" splits into five parts and gives "A (*.A)" and
    // "B (*.B)"; the fifth is empty, has no partner and is skipped.
    for (qsizetype i = 0; i < parts.size(); i += 2) {
        const QString description = parts[i];
        const QString pattern = i + 1 < parts.size() ? parts[i + 1] : QString();
        if (description.isEmpty() && pattern.isEmpty())
            continue;
        // Qt reads the patterns from the last parentheses, so they follow the description,
        // whose own parentheses then stay text.
        filters << description + QStringLiteral(" (") + pattern + u')';
    }
    return filters;
}

// The star has to go before the dot: "*.ghf" becomes ".ghf" and then "ghf". "REC" passes
// unchanged.
QString qtDefaultSuffix(const QString& extension)
{
    QString suffix = extension;
    if (suffix.startsWith(u'*'))
        suffix.remove(0, 1);
    if (suffix.startsWith(u'.'))
        suffix.remove(0, 1);
    return suffix;
}

QString nameFilterSuffix(const QString& qtFilter)
{
    // The last parenthesis is the one qtNameFilters added, so parentheses in the description do no
    // harm. "Graph file(*.ghf,only for kslm-2) (*.GHF)" gives the pattern "*.GHF" and the suffix
    // "GHF".
    const qsizetype open = qtFilter.lastIndexOf(u'(');
    if (open < 0 || !qtFilter.endsWith(u')'))
        return {};
    const QString patterns = qtFilter.mid(open + 1, qtFilter.size() - open - 2);
    const QString first = patterns.split(u' ', Qt::SkipEmptyParts).value(0);
    const qsizetype dot = first.lastIndexOf(u'.');
    // A pattern such as "*.*" or "*" names no single extension and gives an empty suffix.
    if (dot < 0 || first.mid(dot + 1).contains(u'*'))
        return {};
    return first.mid(dot + 1);
}

QString fileExtension(const QString& path)
{
    // Only the file name is searched, so a dot in a folder name is not taken for an extension.
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot).toLower();
}

FileBranch standardBranch(const QString& path, const QString& chosenFilter)
{
    const QString ext = fileExtension(path);
    if (ext == u".jsonl")
        return FileBranch::JsonLines;
    if (ext == u".csv" && chosenFilter == qtNameFilters(kStandardCsvFilter).value(0))
        return FileBranch::IsoCsv;
    return FileBranch::None;
}

FileBranch openSingleBranch(const QString& path)
{
    const QString ext = fileExtension(path);
    if (ext == u".jsonl")
        return FileBranch::JsonLines;
    if (ext == u".ghf")
        return FileBranch::GraphFile;
    if (ext == u".csv")
        return FileBranch::CommaText;
    if (ext == u".txt")
        return FileBranch::TabText;
    return FileBranch::None;
}

FileBranch saveDataSetGraphBranch(const QString& path)
{
    const QString ext = fileExtension(path);
    if (ext == u".ghf")
        return FileBranch::GraphFile;
    if (ext == u".rec")
        return FileBranch::Collection;
    if (ext == u".txt")
        return FileBranch::TabText;
    return FileBranch::None;
}

// The system's decimal separator plays no part here: a typed ".csv" selects CommaText even where
// the dialog did not offer that type.
FileBranch saveGraphBranch(const QString& path)
{
    const QString ext = fileExtension(path);
    if (ext == u".ghf")
        return FileBranch::GraphFile;
    if (ext == u".txt")
        return FileBranch::TabText;
    if (ext == u".csv")
        return FileBranch::CommaText;
    return FileBranch::None;
}

char tableSeparator(const QString& path)
{
    return path.right(3).toLower() == u"csv" ? ',' : '\t';
}
