#pragma once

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
};

// User scope, organisation "KV700". Every value that is missing or unreadable keeps its
// default; nothing is reported.
Settings readSettings(QSettings& store);
void writeSettings(QSettings& store, const Settings& settings);

// The settings store of the program.
QSettings& settingsStore();
