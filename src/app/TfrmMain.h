#pragma once

#include "DateFormat.h"
#include "Settings.h"

#include "meter/Link.h"
#include "meter/LinkView.h"
#include "graph/Annotations.h"
#include "graph/GraphHost.h"
#include "online/OnlineRun.h"
#include "panel/PanelDisplay.h"
#include "panel/PanelHost.h"

#include "core/BusyFlags.h"
#include "core/Clock.h"
#include "core/SystemFormats.h"
#include "core/Timer.h"

#include <QMainWindow>
#include <QPixmap>
#include <QPointer>

#include <array>
#include <functional>
#include <memory>

class LiveGraphWindow;
class QAction;
class QComboBox;
class QLabel;
class QMdiArea;
class QMenu;
class QSettings;
class QMdiSubWindow;
class QToolButton;
class TfrmAbout;
class TfrmGraph;
class TfrmPanel;

// What the main window runs on; the program passes the real port, clock and timers, the
// widget tests virtual ones.
struct MainWindowDeps {
    SerialPort& port;
    Clock& clock;
    Timer& mainTimer;
    Timer& maxMinTimer;
    // Timers for child windows (the front panel's long press).
    std::function<std::unique_ptr<Timer>()> makeTimer;
    EventPump pump;
    QSettings& settings;
    SystemFormats formats;
    QStringList ports;
    QString programFolder;
    // The online run's journal, in the user's data folder.
    QString journalPath;
};

class TfrmMain final : public QMainWindow, private LinkView, private PanelHost, private GraphHost,
                       private OnlineHost {
    Q_OBJECT
public:
    explicit TfrmMain(MainWindowDeps deps, TfrmAbout* splash = nullptr);
    ~TfrmMain() override;

    Link& link() override { return m_link; }
    const Settings& settings() const { return m_settings; }
    DateFormat dateFormat() const { return m_dateFormat; }
    QString statusPanel(int index) const;
    QAction* action(const QString& name) const;
    TfrmPanel* panel() const;
    TfrmGraph* liveGraph() const;

    const OnlineRun& onlineRun() const { return m_run; }

    void ShowControlPanel();
    void CreateLiveGraph() override;
    void ClearLiveGraph();
    // A graph file in a new graph window; the error text when it cannot be read, and then
    // no window is made.
    std::optional<QString> OpenGraphFile(const QString& path);
    void ShowManual();
    void ShowAbout();
    // Leaves the message loop without the close handlers and without writing settings;
    // only unsaved readings are asked about first.
    void Exit();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildMenus();
    void buildToolbar();
    void firstShow();
    bool childrenAgreeToClose();
    void portConfirmed();
    QAction* addCommand(QMenu* menu, const QString& name, bool wired);
    void enableCommand(QAction* action, bool enabled);

    // LinkView
    void showStatus(const QString& port, const QString& connection) override;
    void enableOnlineCommands(bool run, bool stop) override;
    void enableLiveGraphClear(bool enabled) override;
    void enableLoggerCommands(bool enabled) override;
    void showNoConnection(bool shown) override;
    void showPanelConnected() override;
    void showSplashStatus(const QString& text) override;
    void closeSplash() override;
    void showPortProblem(const QString& text) override;
    void showFrameCounts(const QString& text) override;
    void showPortList(const QStringList& ports, int selected) override;
    void takeReading(const LiveReading& reading) override;

    // PanelHost
    BusyFlags& busyFlags() override { return m_busy; }
    Clock& clock() override { return m_deps.clock; }
    void processEvents() override { m_deps.pump(); }
    const QPixmap& lcdDigit(int index) const override { return m_lcdDigits[std::size_t(index)]; }
    PanelDisplay& panelDisplay() override { return m_panelDisplay; }
    std::unique_ptr<Timer> createTimer() override { return m_deps.makeTimer(); }
    void showMessage(const QString& text) override;
    void panelClosed() override;

    // GraphHost
    QMdiArea* mdiArea() override { return m_mdi; }
    const SystemFormats& formats() const override { return m_deps.formats; }
    AnnotationState& annotationState() override { return m_annotations; }
    QString templateFolder() const override;
    bool unsavedOnline() const override { return m_unsavedOnline; }
    void setUnsavedOnline(bool on) override { m_unsavedOnline = on; }
    bool unsavedDataSet() const override { return m_unsavedDataSet; }
    void setUnsavedDataSet(bool on) override { m_unsavedDataSet = on; }
    bool runActive() const override { return m_link.runActive(); }
    void setRunActive(bool active) override { m_link.setRunActive(active); }
    float realTimeRate() const override { return m_settings.realTimeRate; }
    void setRealTimeRate(float seconds) override { m_settings.realTimeRate = seconds; }
    void setOutputToGraphEnabled(bool enabled) override;
    bool saveDataSetGraph(TfrmGraph& window) override;
    bool saveGraph(TfrmGraph& window) override;
    void showDataSet(TfrmGraph& window, int index) override;
    void clearLiveGraph(TfrmGraph& window) override;
    void copyGraphToClipboard(TfrmGraph& window) override;
    void graphWindowClosed(TfrmGraph& window) override;
    QMessageBox::StandardButton ask(QWidget* parent, const QString& text, QMessageBox::StandardButtons buttons) override;
    void showMessage(QWidget* parent, const QString& text) override;
    void showError(QWidget* parent, const QString& text) override;

    // OnlineHost
    bool connected() const override { return m_link.connected(); }
    LiveGraphView* liveGraphView() override;
    Answer askYesNoCancel(const QString& text) override;
    bool askYesNo(const QString& text) override;
    bool saveLiveGraph() override;
    std::optional<RunSetupEntry> askRunSetup(const QString& rateText, const QString& periodText) override;
    void showError(const QString& text) override;

    MainWindowDeps m_deps;
    BusyFlags m_busy;
    Link m_link;
    Settings m_settings;
    DateFormat m_dateFormat;
    std::array<QPixmap, kLcdImageCount> m_lcdDigits;
    PanelDisplay m_panelDisplay;
    QPointer<TfrmPanel> m_panel;
    QPointer<TfrmGraph> m_liveGraph;
    std::unique_ptr<LiveGraphWindow> m_liveGraphView;
    RunJournal m_journal;
    OnlineRun m_run;
    AnnotationState m_annotations;
    bool m_unsavedOnline = false;
    bool m_unsavedDataSet = false;
    QPointer<TfrmAbout> m_splash;
    bool m_shown = false;

    QMdiArea* m_mdi = nullptr;
    QComboBox* ComboBoxDeviceName = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* m_statusPanels[2] = {nullptr, nullptr};
    QMenu* DataLogger1 = nullptr;
    QAction* Run1 = nullptr;
    QAction* Stop1 = nullptr;
    QAction* ControlPanel1 = nullptr;
    QAction* RealTimeGraph1 = nullptr;
    QToolButton* btnDataLogger = nullptr;
    QToolButton* btnRun = nullptr;
    QToolButton* btnStop = nullptr;
    QToolButton* btnOutputToGraph = nullptr;
};
