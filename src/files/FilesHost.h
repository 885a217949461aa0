#pragma once

#include "RecentPlaces.h"

#include "core/DateTime.h"

#include <QByteArray>
#include <QString>

#include <optional>

class GraphHost;
class QWidget;

// What the file commands need from the program around them. The main window implements
// it; the widget tests use a fake. Everything runs on the user-interface thread.
class FilesHost {
public:
    virtual ~FilesHost() = default;

    // Graph windows made by the commands (a table sent to a graph) are placed through it,
    // and it shows the messages and errors of the commands.
    virtual GraphHost& graphHost() = 0;
    // The parent of the commands' dialogs.
    virtual QWidget* dialogParent() = 0;
    // Where a file dialog for files of a kind starts: the folder last used for them.
    virtual QString startFolder(FileKind kind) const = 0;
    // A file opened or saved is remembered (its folder, the recent files); a save is noted
    // where the user sees it.
    virtual void fileOpened(const QString& path) = 0;
    virtual void fileSaved(const QString& path) = 0;
    // For the century of two-digit years read back from a table.
    virtual DateTime now() const = 0;

    // A graph file in a new graph window; the error text when it cannot be read.
    virtual std::optional<QString> openGraphFile(const QString& path) = 0;

    // The data sets of the logger. The data-set graph window, made when there is none;
    // a memory image from a collection file decoded, kept as the working file and shown
    // from data set 0 (the error text when it does not decode; an image without data
    // sets is no error); and the image whose data sets are on show, for a ".rec" save.
    virtual void ensureDataSetWindow() = 0;
    virtual std::optional<QString> showCollection(const QByteArray& image) = 0;
    virtual std::optional<QByteArray> shownCollection() const = 0;
};
