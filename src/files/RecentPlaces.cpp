#include "RecentPlaces.h"

#include <QFileInfo>

namespace {

constexpr std::array<const char*, kFileKinds> kKindNames{"Graph", "Collection", "Table", "Report", "Other"};

} // namespace

FileKind fileKindOf(const QString& nameOrExtension)
{
    const qsizetype dot = nameOrExtension.lastIndexOf(u'.');
    const QString extension = (dot < 0 ? nameOrExtension : nameOrExtension.mid(dot + 1)).toLower();
    if (extension == u"ghf")
        return FileKind::Graph;
    if (extension == u"rec")
        return FileKind::Collection;
    if (extension == u"txt" || extension == u"csv" || extension == u"jsonl")
        return FileKind::Table;
    if (extension == u"pdf")
        return FileKind::Report;
    return FileKind::Other;
}

QString startFolder(const RecentPlaces& places, FileKind kind, const QString& fallback)
{
    const QString& folder = places.lastFolder[std::size_t(kind)];
    return folder.isEmpty() ? fallback : folder;
}

void rememberFile(RecentPlaces& places, const QString& path)
{
    const QFileInfo info(path);
    const QString absolute = info.absoluteFilePath();
    places.lastFolder[std::size_t(fileKindOf(path))] = info.absolutePath();
    places.recentFiles.removeAll(absolute);
    places.recentFiles.prepend(absolute);
    while (places.recentFiles.size() > kRecentFiles)
        places.recentFiles.removeLast();
}

QString lastFolderKey(FileKind kind)
{
    return QStringLiteral("LastFolder") + QLatin1String(kKindNames[std::size_t(kind)]);
}

QString recentFileKey(int index)
{
    return QStringLiteral("RecentFile%1").arg(index + 1);
}
