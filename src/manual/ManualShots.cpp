// Takes the manual's pictures from the program itself: the main window on the meter model in
// virtual time, the online run's set-up and its result, the data sets after a download and a
// note in a graph. manual_shots --language en|de FOLDER, under QT_QPA_PLATFORM=offscreen.
#include "app/QtTranslations.h"
#include "app/TfrmMain.h"
#include "graph/Annotations.h"
#include "graph/ChartView.h"
#include "graph/TfrmGraph.h"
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
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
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
    SimPort port(clock);
    port.addDevice("ttyUSB0", &meter);
    VirtualTimer mainTimer(clock);
    VirtualTimer maxMinTimer(clock, 500);
    TfrmMain window(MainWindowDeps{port, clock, mainTimer, maxMinTimer,
        [&] { return std::make_unique<VirtualTimer>(clock); }, [&] { clock.runFor(1); }, store,
        SystemFormats::fromLocale(locale), port.listPorts(), dir.path(), nullptr, nullptr, false,
        dir.filePath("online-run.journal")});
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
    ok = save(window.liveGraph() ? window.liveGraph()->outerWindow() : nullptr, folder, "online-run.png") && ok;

    window.action("LoadData1")->trigger();
    QTimer::singleShot(300, [&] {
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
        }
        // Without closing the windows, which would ask about the unsaved readings.
        QCoreApplication::exit(0);
    });
    app.exec();
    return ok ? 0 : 1;
}
