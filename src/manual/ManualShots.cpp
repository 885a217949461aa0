// Takes the manual's pictures from the program itself: the main window on the meter model in
// virtual time, the online run's set-up and its result, the close question, the download's
// progress window and the data sets after it, a note in a graph, the first page of the
// report, the message of a download cut by a pulled cable and the question on a damaged
// data set. manual_shots --language en|de FOLDER, under QT_QPA_PLATFORM=offscreen.
#include "app/QtTranslations.h"
#include "app/TfrmMain.h"
#include "files/FileDialogs.h"
#include "graph/TfrmScope.h"
#include "graphmodel/Annotations.h"
#include "graph/ChartView.h"
#include "graph/TfrmGraph.h"
#include "meter/PortDoctor.h"
#include "meter/SimPort.h"
#include "online/TfrmSetupRealTime.h"
#include "sim/LoggerMemory.h"
#include "sim/MeterModel.h"

#include "core/TextTable.h"
#include "core/VirtualClock.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <QToolTip>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>

namespace {

bool save(QWidget* widget, const QString& folder, const QString& name)
{
    if (widget && widget->grab().save(QDir(folder).filePath(name)))
        return true;
    QTextStream(stderr) << "manual_shots: " << name << " not taken\n";
    return false;
}

// Runs action on the modal dialog of type T once it is up.
template <typename T>
void whenDialog(std::function<void(T*)> action, int triesLeft = 500)
{
    QTimer::singleShot(10, [=] {
        if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget()); dialog && dialog->isVisible())
            action(dialog);
        else if (triesLeft > 0)
            whenDialog<T>(action, triesLeft - 1);
    });
}

// Lets the windows lay themselves out and paint; virtual time stands still meanwhile. The
// steps run inside one event, whose windows closed with deleteLater go here.
void settle(int ms = 300)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Answers the message boxes in the order they come, one step each. The boxes come from
// inside the commands, some in the middle of a download, so the steps wait for them.
class BoxSteps {
public:
    BoxSteps()
    {
        m_poll.setInterval(5);
        QObject::connect(&m_poll, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible() || box == m_last || m_steps.empty())
                return;
            m_last = box;
            const std::function<void(QMessageBox*)> step = m_steps.front();
            m_steps.pop_front();
            step(box);
        });
        m_poll.start();
    }
    void then(std::function<void(QMessageBox*)> step) { m_steps.push_back(std::move(step)); }
    void thenPress(QMessageBox::StandardButton button)
    {
        then([button](QMessageBox* box) { box->button(button)->click(); });
    }
    bool done() const { return m_steps.empty(); }

private:
    QTimer m_poll;
    QPointer<QMessageBox> m_last;
    std::deque<std::function<void(QMessageBox*)>> m_steps;
};

// Acts once on the download's progress window when its received count has passed a share
// of the total. The download waits without processing events but asks the window for a
// cancel between blocks, and that is where this timer runs: at a block boundary, always the
// same one in virtual time.
class AtProgress {
public:
    AtProgress(double share, std::function<void(TfrmScope*)> action) : m_share(share), m_action(std::move(action))
    {
        QObject::connect(&m_poll, &QTimer::timeout, [this] {
            auto* progress = qobject_cast<TfrmScope*>(QApplication::activeModalWidget());
            if (!progress || progress->receivedCount()->isHidden())
                return;
            const qsizetype total = progress->totalCount()->text().toLongLong();
            if (total <= 0 || progress->receivedCount()->text().toLongLong() < qsizetype(m_share * double(total)))
                return;
            m_poll.stop();
            m_done = true;
            m_action(progress);
        });
        m_poll.start(0);
    }
    bool done() const { return m_done; }

private:
    double m_share;
    std::function<void(TfrmScope*)> m_action;
    QTimer m_poll;
    bool m_done = false;
};

// The report's save dialog answered with one path; no other file dialog is shown here.
class ReportPathDialogs final : public FileDialogs {
public:
    explicit ReportPathDialogs(QString path) : m_path(std::move(path)) {}
    std::optional<QString> openFile(QWidget*, const FileDialogSetup&) override { return std::nullopt; }
    std::optional<QString> saveFile(QWidget*, const FileDialogSetup&) override { return m_path; }
    int execOpenChoice(TfrmOpenSave&) override { return 0; }
    int execRange(TfrmScope&, int) override { return 0; }
    bool execPrint(QWidget*, QPrinter&) override { return false; }
    void execPrinterSetup(QWidget*, QPrinter&) override {}

private:
    QString m_path;
};

// The first page of a PDF as a picture with a thin frame, so that the white page stands out
// on the manual's white page.
bool savePdfPage(const QString& pdf, const QString& folder, const QString& name)
{
    const QString page = QDir(folder).filePath(QStringLiteral("report-page"));
    const int status = QProcess::execute(QStringLiteral(KSLM_PDFTOPPM),
        {"-r", "72", "-png", "-f", "1", "-l", "1", "-singlefile", pdf, page});
    QImage image(page + ".png");
    QFile::remove(page + ".png");
    if (status != 0 || image.isNull()) {
        QTextStream(stderr) << "manual_shots: " << name << " not taken: pdftoppm gave " << status << "\n";
        return false;
    }
    image = image.convertToFormat(QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setPen(QColor(150, 150, 150));
    painter.drawRect(image.rect().adjusted(0, 0, -1, -1));
    painter.end();
    return image.save(QDir(folder).filePath(name));
}

// The bottom of the main window with the tooltip of the status bar's first panel over it,
// as a pointer resting on the panel shows it.
bool saveWithTooltip(QMainWindow& window, const QString& folder, const QString& name)
{
    const QList<QLabel*> panels = window.statusBar()->findChildren<QLabel*>();
    QLabel* panel = panels.isEmpty() ? nullptr : panels.first();
    if (!panel || panel->toolTip().isEmpty()) {
        QTextStream(stderr) << "manual_shots: " << name << " not taken: the status bar has no tooltip\n";
        return false;
    }
    // The note of the last file saved would cover the panels; it goes after a few seconds.
    window.statusBar()->clearMessage();
    QToolTip::showText(panel->mapToGlobal(panel->rect().center()), panel->toolTip(), panel);
    settle(100);
    QWidget* tip = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->inherits("QTipLabel") && w->isVisible())
            tip = w;
    if (!tip) {
        QTextStream(stderr) << "manual_shots: " << name << " not taken: no tooltip shown\n";
        return false;
    }
    const QPixmap tipPicture = tip->grab();
    QToolTip::hideText();
    QPixmap picture = window.grab();
    const QRect at = panel->rect().translated(panel->mapTo(&window, QPoint(0, 0)));
    const QSize tipSize = tipPicture.deviceIndependentSize().toSize();
    const QPoint tipAt(at.center().x(), at.top() - tipSize.height() - 6);
    {
        QPainter painter(&picture);
        painter.drawPixmap(tipAt, tipPicture);
    }
    const int top = std::max(0, tipAt.y() - 12);
    const QRect shown(0, top, std::min(window.width(), tipAt.x() + tipSize.width() + 40), window.height() - top);
    // The grab has the screen's pixels, the places are the window's.
    const qreal scale = picture.devicePixelRatio();
    const QRect pixels(QPoint(qRound(shown.left() * scale), qRound(shown.top() * scale)),
        QSize(qRound(shown.width() * scale), qRound(shown.height() * scale)));
    if (picture.copy(pixels).save(QDir(folder).filePath(name)))
        return true;
    QTextStream(stderr) << "manual_shots: " << name << " not taken\n";
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const std::optional<Language> language = args.size() == 4 && args[1] == "--language"
        ? languageFromCode(args[2]) : std::nullopt;
    if (!language) {
        std::fputs("usage: manual_shots --language en|de FOLDER\n", stderr);
        return 2;
    }
    const QString folder = args[3];
    QDir().mkpath(folder);
    setLanguage(*language);
    installQtTexts(app, *language);
    // Whatever goes wrong, the build does not wait for ever.
    QTimer::singleShot(120'000, [] { std::_Exit(3); });

    const QLocale locale = *language == Language::German ? QLocale(QLocale::German, QLocale::Germany)
                                                         : QLocale(QLocale::English, QLocale::UnitedKingdom);
    QTemporaryDir dir;
    QSettings store(dir.filePath("kslm_2.ini"), QSettings::IniFormat);
    const DateTime start = *encodeDate(2026, 6, 15) + *encodeTime(9, 30, 0);
    VirtualClock clock(1000, start);
    MeterOptions options;
    options.loggerMemory = buildLoggerMemory(demoDataSets(5, 11, start - 0.1));
    MeterModel meter(options);
    // The same memory with its fourth data set damaged.
    MeterOptions damagedOptions = options;
    damageDataSet(damagedOptions.loggerMemory, 3);
    MeterModel damagedMeter(damagedOptions);
    SimPort port(clock);
    port.addDevice("ttyUSB0", &meter);
    VirtualTimer mainTimer(clock);
    VirtualTimer maxMinTimer(clock, 500);
    const QString reportPdf = dir.filePath("report.pdf");
    ReportPathDialogs dialogs(reportPdf);
    TfrmMain window(MainWindowDeps{port, clock, mainTimer, maxMinTimer,
        [&] { return std::make_unique<VirtualTimer>(clock); }, [&] { clock.runFor(1); }, store,
        SystemFormats::fromLocale(locale), port.listPorts(), dir.path(), &dialogs, nullptr, false,
        dir.filePath("online-run.journal"), {}});
    window.resize(1200, 760);
    window.show();
    for (int i = 0; i < 100 && !window.link().connected(); ++i)
        QCoreApplication::processEvents();
    if (!window.link().connected()) {
        std::fputs("manual_shots: the meter model did not connect\n", stderr);
        return 1;
    }
    clock.runFor(2500);
    bool ok = save(&window, folder, "main-window.png");

    // An online run of 120 readings, one a second.
    whenDialog<TfrmSetupRealTime>([&](TfrmSetupRealTime* setup) {
        setup->edtRealTimeNo()->setText(" 120");
        setup->txtRate()->setEditText("1");
        ok = save(setup, folder, "online-setup.png") && ok;
        setup->btnOpenSingleSet()->click();
    });
    window.action("Run1")->trigger();
    clock.runFor(125'000);
    QWidget* liveWindow = window.liveGraph() ? window.liveGraph()->outerWindow() : nullptr;
    ok = save(liveWindow, folder, "online-run.png") && ok;

    BoxSteps boxes;
    // Closing the live graph with its readings unsaved: the question names the window, and
    // Cancel keeps it open.
    boxes.then([&](QMessageBox* box) {
        ok = save(box, folder, "close-question.png") && ok;
        box->button(QMessageBox::Cancel)->click();
    });
    if (liveWindow)
        liveWindow->close();

    QTimer::singleShot(0, [&] {
        // The download, its progress window taken a third of the way through.
        {
            AtProgress third(1.0 / 3.0, [&](TfrmScope* progress) {
                ok = save(progress, folder, "download-progress.png") && ok;
            });
            window.action("LoadData1")->trigger();
            ok = third.done() && ok;
        }
        settle();
        TfrmGraph* dataSets = window.dataSetGraph();
        ok = save(dataSets ? dataSets->outerWindow() : nullptr, folder, "data-sets.png") && ok;
        if (dataSets) {
            // A note and a marker, as the text and cross tools place them.
            ChartModel& chart = dataSets->chart();
            AnnotationState notes;
            const int n = chart.series.points();
            if (n > 10) {
                AddAnnotation(chart, notes, AnnotationSymbol::None, chart.series.x[std::size_t(n / 3)], 100.0,
                    *language == Language::German ? QStringLiteral("Kompressor an") : QStringLiteral("Compressor on"));
                AddAnnotation(chart, notes, AnnotationSymbol::Cross, chart.series.x[std::size_t(2 * n / 3)],
                    double(chart.series.y[std::size_t(2 * n / 3)]));
                dataSets->view()->redraw();
            }
            ok = save(dataSets->outerWindow(), folder, "cursors-notes.png") && ok;
            // The report of the data set on show, as the menu command writes it.
            window.action("CreateReport1")->trigger();
            ok = savePdfPage(reportPdf, folder, "report.png") && ok;
        }

        // A second download, the first one not kept; the cable is pulled half-way through.
        boxes.thenPress(QMessageBox::No);
        boxes.then([&](QMessageBox* box) {
            ok = save(box, folder, "download-cut.png") && ok;
            box->button(QMessageBox::Ok)->click();
        });
        {
            AtProgress half(0.5, [&](TfrmScope*) { port.unplug("ttyUSB0"); });
            window.action("LoadData1")->trigger();
            ok = half.done() && ok;
        }
        settle();

        // The meter with a damaged data set plugged in: the download asks what to do.
        for (int i = 0; i < 60 && window.link().connected(); ++i)
            clock.runFor(1000);
        port.replug("ttyUSB0", &damagedMeter);
        for (int i = 0; i < 60 && !window.link().connected(); ++i)
            clock.runFor(1000);
        boxes.thenPress(QMessageBox::No);
        boxes.then([&](QMessageBox* box) {
            ok = save(box, folder, "data-error.png") && ok;
            box->button(QMessageBox::Cancel)->click();
        });
        window.action("LoadData1")->trigger();
        if (!boxes.done()) {
            std::fputs("manual_shots: a message box did not come\n", stderr);
            ok = false;
        }
        settle();

        // The adapter plugged in again belongs to a group the user is not in: the status bar
        // gives the port doctor's words in its tooltip.
        port.unplug("ttyUSB0");
        for (int i = 0; i < 60 && window.link().connected(); ++i)
            clock.runFor(1000);
        PortFacts facts;
        facts.name = QStringLiteral("/dev/ttyUSB0");
        facts.exists = true;
        facts.characterDevice = true;
        facts.owner = QStringLiteral("root");
        facts.group = QStringLiteral("dialout");
        facts.groupMayReadWrite = true;
        facts.failure = OpenFailure::Permission;
        port.refuseOpen("ttyUSB0", diagnosePort(facts));
        clock.runFor(3000);
        ok = saveWithTooltip(window, folder, "port-problem.png") && ok;
        // Without closing the windows, which would ask about the unsaved readings.
        QCoreApplication::exit(0);
    });
    app.exec();
    return ok ? 0 : 1;
}
