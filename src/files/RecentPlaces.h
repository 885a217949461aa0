#pragma once

#include <QString>
#include <QStringList>

#include <array>

// Where the user's files are: the folder last used for each kind of file, where its file
// dialogs start, and the files opened or saved last, newest first.
enum class FileKind : int { Graph, Collection, Table, Report, Other };
inline constexpr int kFileKinds = 5;
inline constexpr int kRecentFiles = 10;

struct RecentPlaces {
    std::array<QString, kFileKinds> lastFolder;
    QStringList recentFiles;

    friend bool operator==(const RecentPlaces&, const RecentPlaces&) = default;
};

// By the extension of a name, or an extension alone ("csv", ".ghf").
FileKind fileKindOf(const QString& nameOrExtension);
// The kind's last folder, else fallback.
QString startFolder(const RecentPlaces& places, FileKind kind, const QString& fallback);
// A file opened or saved: its folder becomes its kind's last folder and it goes to the top of
// the recent files (once, by its absolute path), which keep kRecentFiles.
void rememberFile(RecentPlaces& places, const QString& path);
// The settings keys of the values, and their key-value form, for the settings file.
QString lastFolderKey(FileKind kind);
QString recentFileKey(int index);
