#pragma once

#include "assess/Assessment.h"
#include "files/RecentPlaces.h"

#include "core/TextTable.h"

#include <QIODevice>
#include <QList>
#include <QRect>
#include <QSettings>
#include <QString>

// The three values the program keeps between runs, plus the name of the last port: the
// port list's order changes when adapters come and go, so the index alone can point at
// another port.
struct Settings {
    float realTimeRate = 0.2f;
    int lastConnectedPort = 0;
    QString lastConnectedPortName;
    int lastConnectedModel = 390;
    // Where the user's files are, and the windows as the user left them: the main window's
    // place when not maximized (empty before the first close) and the heights of a graph
    // window's plot and statistics. Kept as plain numbers, which the reader takes, not as
    // Qt's encoded geometry.
    RecentPlaces places;
    QRect mainWindow;
    bool mainWindowMaximized = true;
    QList<int> chartSplitter;
    // The assessment page's settings: periods, surcharge, holidays, limits, events.
    AssessmentSettings assessment;
};

// User scope, organisation "KV700". Every value that is missing or unreadable keeps its
// default; nothing is reported.
Settings readSettings(QSettings& store);
// Writes the file at once; the error text with its path and the system's reason, or nothing.
// A failed write leaves the old file as it was.
std::optional<QString> writeSettings(QSettings& store, const Settings& settings);

// The language of the windows, "Language" = "en" or "de", which the user sets by hand;
// nothing when missing or anything else. The program never writes it.
std::optional<Language> readLanguage(QSettings& store);

// The settings file: the layout of Qt's INI files for the values kept here (numbers and
// names), with a reader of its own that takes no encoded value ("@Variant(...)"): decoding
// one is Qt's, and a damaged one makes it allocate as much as a length field says. At most
// kSettingsFileLimit bytes of a file are read.
constexpr qint64 kSettingsFileLimit = 64 * 1024;
bool readSettingsFile(QIODevice& device, QSettings::SettingsMap& map);
bool writeSettingsFile(QIODevice& device, const QSettings::SettingsMap& map);
// The format for QSettings, registered on first use, with the extension ".ini".
QSettings::Format settingsFormat();

// The settings store of the program.
QSettings& settingsStore();
