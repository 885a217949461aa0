#pragma once

#include "app/TfrmAbout.h"
#include "app/Settings.h"
#include "app/TfrmMain.h"
#include "files/FakeFileDialogs.h"
#include "meter/SimPort.h"
#include "sim/MeterModel.h"

#include "core/VirtualClock.h"

#include <QPushButton>
#include <QApplication>
#include <QMessageBox>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <memory>

// The main window on a simulated port in virtual time, with a meter on "ttyUSB0" and a
// port on "ttyS0" that cannot be opened; the setup window's port is a second port of the
// same system. service: started with the service entries shown.
struct MainWindowFixture {
    QTemporaryDir dir;
    QSettings store{dir.filePath("kslm_2.ini"), settingsFormat()};
    VirtualClock clock{5000};
    MeterModel meter;
    SimPort port{clock};
    SimPort setupPort{port};
    bool service = false;
    VirtualTimer mainTimer{clock};
    VirtualTimer maxMinTimer{clock, 500};
    FakeFileDialogs dialogs;
    QString journalPath = dir.filePath("online-run.journal");
    std::unique_ptr<TfrmMain> window;

    explicit MainWindowFixture(bool withMeter = true, const MeterOptions& options = {}) : meter(options)
    {
        port.addDevice("ttyS0", nullptr);
        if (withMeter)
            port.addDevice("ttyUSB0", &meter);
    }

    TfrmMain& start(TfrmAbout* splash = nullptr)
    {
        window = std::make_unique<TfrmMain>(
            MainWindowDeps{port, clock, mainTimer, maxMinTimer,
                [this] { return std::make_unique<VirtualTimer>(clock); }, [this] { clock.runFor(1); }, store,
                SystemFormats::fromLocale(QLocale(QLocale::German, QLocale::Germany)), port.listPorts(),
                dir.path(), &dialogs, &setupPort, service, journalPath},
            splash);
        window->show();
        QCoreApplication::processEvents(); // the first showing runs the scan
        return *window;
    }
};

// Answers the next message box with a key or a button, and keeps what it showed. It looks
// for the box every few milliseconds: the commands let the window system paint before the
// box comes.
struct BoxAnswer {
    QString text;
    QString defaultButton;
    QTimer poll;

    void answerWith(std::function<void(QMessageBox*)> press)
    {
        poll.setInterval(5);
        QObject::connect(&poll, &QTimer::timeout, [this, press] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            poll.stop();
            text = box->text();
            defaultButton = box->defaultButton() ? box->defaultButton()->text() : QString();
            press(box);
        });
        poll.start();
    }
    void answerWith(QMessageBox::StandardButton button)
    {
        answerWith([button](QMessageBox* box) { box->button(button)->click(); });
    }
};
