#pragma once

#include "SimulatedSystem.h"

#include "app/TfrmAbout.h"
#include "files/FakeFileDialogs.h"

#include <QPushButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <functional>
#include <memory>

// The main window on a simulated port in virtual time, with a meter on "ttyUSB0" and a
// port on "ttyS0" that cannot be opened; the setup window's port is a second port of the
// same system. service: started with the service entries shown.
struct MainWindowFixture : SimulatedSystem {
    bool service = false;
    FakeFileDialogs dialogs;
    std::unique_ptr<TfrmMain> window;

    explicit MainWindowFixture(bool withMeter = true, const MeterOptions& options = {})
        : SimulatedSystem(options, 5000)
    {
        port.addDevice("ttyS0", nullptr);
        if (withMeter)
            port.addDevice("ttyUSB0", &meter);
    }

    TfrmMain& start(TfrmAbout* splash = nullptr)
    {
        window = std::make_unique<TfrmMain>(deps(&dialogs, service), splash);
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
    QString about; // the line under the question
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
            about = box->informativeText();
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
