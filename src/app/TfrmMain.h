#pragma once

#include "MessageBoxes.h"
#include "Settings.h"
#include "WindowArrangement.h"

#include "files/FileCommands.h"
#include "files/FilesHost.h"
#include "report/ReportCommand.h"
#include "meter/Link.h"
#include "meter/LinkView.h"
#include "meter/LiveReading.h"
#include "logger/DownloadWindows.h"
#include "logger/LoggerCommands.h"
#include "logger/LoggerRequest.h"
#include "logger/MemoryDownload.h"
#include "graphmodel/Annotations.h"
#include "graph/GraphHost.h"
#include "online/OnlineRun.h"
#include "panel/PanelDisplay.h"
#include "panel/PanelHost.h"

#include "core/BusyFlags.h"
#include "core/DateFormat.h"
#include "core/Clock.h"
#include "core/ProgramMarks.h"
#include "core/SystemFormats.h"
#include "core/Timer.h"

#include <QKeySequence>
#include <QMainWindow>
#include <QPixmap>
#include <QPointer>

#include <array>
#include <functional>
#include <memory>
#include <optional>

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
class TfrmDataCapture;
class TfrmGraph;
class TfrmPanel;
class TfrmSetup;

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
    // The dialogs of the file commands; none for the platform's.
    FileDialogs* fileDialogs = nullptr;
    // The logger setup window's own port on the main port's device; without it the
    // setup window cannot be opened.
    SerialPort* setupPort = nullptr;
    // Shows the service entries "Setup" and "Cali", hidden from the user otherwise.
    bool service = false;
    // The online run's journal, in the user's data folder.
    QString journalPath;
    // Files named on the command line, opened once the window is shown.
    QStringList filesAtStart;
};

class TfrmMain final : public QMainWindow, private LinkView, private PanelHost, private GraphHost,
                       private OnlineHost, private LoggerCommandView, private FilesHost {
    Q_OBJECT
public:
    explicit TfrmMain(MainWindowDeps deps, TfrmAbout* splash = nullptr);
    // Has to be defined where LiveGraphWindow is a complete type, because m_liveGraphView is a
    // unique_ptr to a class that is merely forward declared here. Defaulting the destructor in
    // this header would not compile for files that lack the full definition.
    ~TfrmMain() override;

    Link& link() override { return m_link; }
    ProgramMarks& marks() override { return m_marks; }
    const Settings& settings() const { return m_settings; }
    DateFormat dateFormat() const { return m_dateFormat; }
    QString statusPanel(int index) const;
    // The status bar's line on the run's journal; empty while there is nothing to say.
    QString journalPanel() const;
    QAction* action(const QString& name) const;
    TfrmPanel* panel() const;
    TfrmGraph* liveGraph() const;
    TfrmGraph* dataSetGraph() const;
    MemoryDownload& download() { return m_download; }
    TfrmDataCapture* captureWindow() const;
    TfrmSetup* setupWindow() const;

    const OnlineRun& onlineRun() const { return m_run; }

    void ShowControlPanel();
    void CreateLiveGraph() override;
    void ClearLiveGraph();
    // A graph file in a new graph window; the error text when it cannot be read, and then
    // no window is made.
    std::optional<QString> OpenGraphFile(const QString& path);
    // Files from outside the open dialog: dropped, handed in by a second start.
    void OpenFiles(const QStringList& paths);
    // Shown where it was left (maximised or not), on a screen there is now.
    void showPlaced();
    void ShowManual();
    void ShowAbout();
    void Setup1Click();
    // Leaves the message loop without the close handlers and without writing settings;
    // only unsaved readings are asked about first.
    void Exit();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void drawPanelReading();
    void buildMenus();
    void buildToolbar();
    void firstShow();
    bool childrenAgreeToClose();
    void portConfirmed();
    // Tile and Cascade: the front panel keeps its size at the top-left corner.
    void arrangeChildren(Arrangement how);
    QAction* addCommand(QMenu* menu, const QString& name, bool wired, const QKeySequence& shortcut = {});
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
    void panelClosed() override;

    // GraphHost
    QMdiArea* mdiArea() override { return m_mdi; }
    const SystemFormats& formats() const override { return m_deps.formats; }
    AnnotationState& annotationState() override { return m_annotations; }
    QString templateFolder() const override;
    MessageView& messages() override { return m_messages; }
    float realTimeRate() const override { return m_settings.realTimeRate; }
    void setRealTimeRate(float seconds) override { m_settings.realTimeRate = seconds; }
    void setOutputToGraphEnabled(bool enabled) override;
    bool saveDataSetGraph(TfrmGraph& window) override;
    bool saveGraph(TfrmGraph& window) override;
    void dataSetClicked(TfrmGraph& window, int index) override;
    void clearLiveGraph(TfrmGraph& window) override;
    void copyGraphToClipboard(TfrmGraph& window) override;
    void graphWindowClosed(TfrmGraph& window) override;
    QList<int> chartSplitterSizes() const override { return m_settings.chartSplitter; }
    void chartSplitterMoved(const QList<int>& sizes) override { m_settings.chartSplitter = sizes; }
    AssessmentSettings assessmentSettings() const override { return m_settings.assessment; }
    void assessmentSettingsChanged(const AssessmentSettings& settings) override { m_settings.assessment = settings; }

    // OnlineHost
    bool connected() const override { return m_link.connected(); }
    LiveGraphView* liveGraphView() override;
    bool saveLiveGraph() override;
    std::optional<RunSetupEntry> askRunSetup(const QString& rateText, const QString& periodText,
        const std::function<std::optional<int>()>& framePeriodMs) override;
    void journalStopped(const QString& path, int from, const QString& reason) override;
    void journalResumed(const QString& path, int readings) override;
    void showJournalNote(const QString& text) override;

    // FilesHost
    GraphHost& graphHost() override { return *this; }
    QWidget* dialogParent() override { return this; }
    QString startFolder(FileKind kind) const override;
    void fileOpened(const QString& path) override;
    void fileSaved(const QString& path) override;
    DateTime now() const override { return m_deps.clock.now(); }
    std::optional<QString> openGraphFile(const QString& path) override { return OpenGraphFile(path); }
    void ensureDataSetWindow() override;
    std::optional<QString> showCollection(const QByteArray& image) override { return m_download.OpenCollection(image); }
    std::optional<QByteArray> shownCollection() const override;
    QWidget* activeChild() const;

    // LoggerCommandView
    void openCaptureWindow() override;
    void showCaptureRows(const std::vector<CaptureRow>& rows) override;
    void setBusyCursor(bool on) override;
    void runCalibrationDialog() override;

    MainWindowDeps m_deps;
    BusyFlags m_busy;
    ProgramMarks m_marks;
    ProgramMessages m_messages;
    Link m_link;
    LoggerRequest m_loggerRequest;
    DownloadWindows m_downloadWindows;
    MemoryDownload m_download;
    LoggerCommands m_loggerCommands;
    Settings m_settings;
    DateFormat m_dateFormat;
    std::array<QPixmap, kLcdImageCount> m_lcdDigits;
    PanelDisplay m_panelDisplay;
    QPointer<TfrmPanel> m_panel;
    // The newest reading the panel has not drawn yet, when it drew the last, and the wait
    // until it draws the next (panelDrawWait).
    std::optional<LiveReading> m_panelReading;
    std::optional<std::uint32_t> m_panelDrawnAt;
    std::unique_ptr<Timer> m_panelPace;
    QPointer<TfrmGraph> m_liveGraph;
    std::unique_ptr<LiveGraphWindow> m_liveGraphView;
    RunJournal m_journal;
    OnlineRun m_run;
    QPointer<TfrmDataCapture> m_capture;
    QPointer<TfrmSetup> m_setup;
    AnnotationState m_annotations;
    QPointer<TfrmAbout> m_splash;
    // Stands before m_files, so the platform's dialogs already exist when the file commands are
    // built and can be used when the caller supplied none.
    PlatformFileDialogs m_platformDialogs;
    FileCommands m_files;
    ReportCommand m_report;
    // Qt sends a show event each time the window becomes visible, not just at start-up, so work
    // meant for the first showing needs a flag that outlasts the event.
    bool m_shown = false;

    QMdiArea* m_mdi = nullptr;
    QComboBox* ComboBoxDeviceName = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* m_statusPanels[2] = {nullptr, nullptr};
    QLabel* m_journalPanel = nullptr;
    QPointer<QMessageBox> m_journalBox;
    QMenu* DataLogger1 = nullptr;
    QMenu* Recent1 = nullptr;
    QAction* Run1 = nullptr;
    QAction* Stop1 = nullptr;
    QAction* ControlPanel1 = nullptr;
    QAction* RealTimeGraph1 = nullptr;
    QToolButton* btnDataLogger = nullptr;
    QToolButton* btnRun = nullptr;
    QToolButton* btnStop = nullptr;
    QToolButton* btnOutputToGraph = nullptr;
};
