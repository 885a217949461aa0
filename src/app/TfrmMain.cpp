#include "TfrmMain.h"

#include "FileHandOff.h"
#include "MainIcons.h"
#include "ManualViewer.h"
#include "MessageBoxes.h"
#include "ProgramFolders.h"
#include "TfrmAbout.h"
#include "WindowArrangement.h"
#include "core/WindowFit.h"

#include "graphmodel/GraphFile.h"
#include "graph/ChildWindows.h"
#include "graph/TfrmGraph.h"
#include "online/LiveChart.h"
#include "online/LiveGraphWindow.h"
#include "online/TfrmSetupRealTime.h"
#include "logger/TfrmCali.h"
#include "logger/TfrmDataCapture.h"
#include "logger/TfrmSetup.h"

#include "panel/LcdDigits.h"
#include "panel/TfrmPanel.h"

#include "core/TextTable.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QStandardPaths>
#include <QMenuBar>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace {

// Programs that can run at once on one data folder, each with a journal of its own.
constexpr int kProgramsWithJournals = 9;

// How long the note of a file saved stays in the status bar.
constexpr int kSavedNoteMs = 15000;

} // namespace

TfrmMain::TfrmMain(MainWindowDeps deps, TfrmAbout* splash)
    : m_deps(std::move(deps)), m_messages(*this),
      m_link(m_deps.port, m_deps.clock, m_deps.mainTimer, *this, m_busy, m_marks, m_deps.pump),
      m_loggerRequest(m_deps.port, m_deps.clock),
      m_downloadWindows(*this, *this, m_deps.clock),
      m_download(m_link, m_loggerRequest, m_deps.mainTimer, m_busy, m_deps.pump, m_downloadWindows, m_messages,
          m_marks, m_deps.programFolder),
      m_loggerCommands(
          m_link, m_loggerRequest, m_deps.mainTimer, m_busy, m_deps.pump, *this, m_messages, m_deps.formats),
      m_settings(readSettings(m_deps.settings)),
      m_dateFormat(analyseDateFormat(m_deps.formats.shortDateFormat)), m_lcdDigits(drawLcdDigits()),
      m_panelDisplay(m_deps.maxMinTimer, m_busy, [this](bool on) {
          if (m_panel)
              m_panel->showBlinkPhase(on);
      }),
      m_journal(m_deps.journalPath, kProgramsWithJournals), m_run(*this, m_messages, m_marks, m_deps.clock, m_deps.formats, m_journal), m_splash(splash),
      m_files(*this, m_deps.fileDialogs ? *m_deps.fileDialogs : m_platformDialogs),
      m_report(*this, m_deps.fileDialogs ? *m_deps.fileDialogs : m_platformDialogs,
          [this] { return toQDateTime(m_deps.clock.now()); })
{
    m_panelPace = m_deps.makeTimer();
    m_panelPace->setHandler([this] { drawPanelReading(); });
    resize(1004, 767);
    m_mdi = new QMdiArea(this);
    // The child area never shows scroll bars or a border.
    m_mdi->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_mdi->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_mdi->setFrameShape(QFrame::NoFrame);
    setCentralWidget(m_mdi);
    setAcceptDrops(true);
    connect(m_mdi, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* sub) {
        if (sub && m_panel && sub->widget() == m_panel)
            btnOutputToGraph->setEnabled(false);
    });

    buildMenus();
    buildToolbar();
    // Start and Stop wait for the meter.
    enableOnlineCommands(false, false);

    for (int i = 0; i < 2; ++i) {
        m_statusPanels[i] = new QLabel(this);
        // As wide as the designed panel, wider where the text needs it.
        m_statusPanels[i]->setMinimumWidth(50);
        m_statusPanels[i]->setFrameShape(QFrame::StyledPanel);
        statusBar()->addWidget(m_statusPanels[i]);
    }
    m_journalPanel = new QLabel(this);
    m_journalPanel->setFrameShape(QFrame::StyledPanel);
    statusBar()->addPermanentWidget(m_journalPanel);
    m_journalPanel->hide();

    m_link.setPortList(m_deps.ports);
    m_link.setSavedPortIndex(m_settings.lastConnectedPort, m_settings.lastConnectedPortName);
}

TfrmMain::~TfrmMain() = default;

QAction* TfrmMain::addCommand(QMenu* menu, const QString& name, bool wired, const QKeySequence& shortcut)
{
    QAction* action = menu->addAction(GetText(QStringLiteral("TfrmMain.") + name));
    action->setObjectName(name);
    action->setShortcut(shortcut);
    // A command the program was not given the means for (the setup without a setup port)
    // is shown, and stays disabled.
    action->setProperty("wired", wired);
    action->setEnabled(wired);
    return action;
}

void TfrmMain::enableCommand(QAction* action, bool enabled)
{
    // An action without the property reads as not wired, since an invalid QVariant converts to
    // false, and so stays disabled.
    action->setEnabled(enabled && action->property("wired").toBool());
}

QAction* TfrmMain::action(const QString& name) const
{
    // Searches all descendants by object name and gives null for a name no action has.
    return findChild<QAction*>(name);
}

void TfrmMain::buildMenus()
{
    QMenuBar* bar = menuBar();
    QMenu* file = bar->addMenu(GetText(u"TfrmMain.File1"));
    connect(addCommand(file, "Open1", true, QKeySequence::Open), &QAction::triggered, this, [this] { m_files.Open1Click(); });
    connect(addCommand(file, "Save1", true, QKeySequence::Save), &QAction::triggered, this,
        [this] { m_files.Save1Click(activeChild()); });
    // The files opened or saved last; those gone since are shown greyed.
    Recent1 = file->addMenu(GetText(u"TfrmMain.Recent1"));
    Recent1->menuAction()->setObjectName("Recent1");
    Recent1->setEnabled(!m_settings.places.recentFiles.isEmpty());
    connect(Recent1, &QMenu::aboutToShow, this, [this] {
        Recent1->clear();
        for (const QString& path : m_settings.places.recentFiles) {
            QAction* entry = Recent1->addAction(path);
            entry->setEnabled(QFileInfo::exists(path));
            connect(entry, &QAction::triggered, this, [this, path] { OpenFiles({path}); });
        }
    });
    file->addSeparator();
    connect(addCommand(file, "Print1", true, QKeySequence::Print), &QAction::triggered, this,
        [this] { m_files.btnPrintClick(activeChild()); });
    connect(addCommand(file, "PrinterSetup1", true), &QAction::triggered, this, [this] { m_files.PrinterSetup1Click(); });
    connect(addCommand(file, "CreateReport1", true), &QAction::triggered, this,
        [this] { m_report.CreateReport1Click(activeChild()); });
    file->addSeparator();
    connect(addCommand(file, "Exit1", true, QKeySequence::Quit), &QAction::triggered, this, &TfrmMain::Exit);

    QMenu* realTime = bar->addMenu(GetText(u"TfrmMain.RealTime1"));
    Run1 = addCommand(realTime, "Run1", true);
    Stop1 = addCommand(realTime, "Stop1", true);
    connect(Run1, &QAction::triggered, this, [this] { m_run.StartOnlineRun(); });
    connect(Stop1, &QAction::triggered, this, [this] { m_run.StopOnlineRun(); });

    DataLogger1 = bar->addMenu(GetText(u"TfrmMain.DataLogger1"));
    DataLogger1->menuAction()->setObjectName("DataLogger1");
    connect(addCommand(DataLogger1, "LoadData1", true), &QAction::triggered, this, [this] { m_download.LoadData1Click(); });
    connect(addCommand(DataLogger1, "EraseMemory1", true), &QAction::triggered, this,
        [this] { m_loggerCommands.EraseMemory1Click(); });
    // The service entries, for service staff only.
    QAction* setup = addCommand(DataLogger1, "Setup1", m_deps.setupPort != nullptr);
    setup->setVisible(m_deps.service);
    connect(setup, &QAction::triggered, this, &TfrmMain::Setup1Click);
    QAction* cali = addCommand(DataLogger1, "Cali1", true);
    cali->setVisible(m_deps.service);
    connect(cali, &QAction::triggered, this, [this] { m_loggerCommands.Cali1Click(); });

    QAction* recall = bar->addAction(GetText(u"TfrmMain.RECALL1"));
    recall->setObjectName("RECALL1");
    recall->setProperty("wired", true);
    connect(recall, &QAction::triggered, this, [this] { m_loggerCommands.RECALL1Click(); });

    QMenu* view = bar->addMenu(GetText(u"TfrmMain.View1"));
    ControlPanel1 = addCommand(view, "ControlPanel1", true);
    ControlPanel1->setCheckable(true);
    ControlPanel1->setChecked(true);
    connect(ControlPanel1, &QAction::triggered, this, [this] { ShowControlPanel(); });
    RealTimeGraph1 = addCommand(view, "RealTimeGraph1", true);
    RealTimeGraph1->setCheckable(true);
    connect(RealTimeGraph1, &QAction::triggered, this, [this] {
        if (m_liveGraph)
            m_liveGraph->outerWindow()->showNormal();
        else
            CreateLiveGraph();
        RealTimeGraph1->setChecked(m_liveGraph != nullptr);
    });
    view->addSeparator();
    connect(addCommand(view, "UndoZoom1", true, QKeySequence(Qt::CTRL | Qt::Key_0)), &QAction::triggered, this, [this] {
        if (auto* graph = qobject_cast<TfrmGraph*>(activeChild()))
            graph->UndoZoom();
    });

    QMenu* window = bar->addMenu(GetText(u"TfrmMain.Window1"));
    connect(addCommand(window, "Tile1", true), &QAction::triggered, this, [this] { arrangeChildren(Arrangement::Tile); });
    connect(addCommand(window, "Cascade1", true), &QAction::triggered, this, [this] { arrangeChildren(Arrangement::Cascade); });
    QAction* closeWindow = addCommand(window, "CloseWindow1", true, QKeySequence::Close);
    // Each child window has these keys already (its system menu's Close): the menu shows
    // them, and leaves them to the child, where two owners would make the keys do nothing.
    closeWindow->setShortcutContext(Qt::WidgetShortcut);
    connect(closeWindow, &QAction::triggered, m_mdi, &QMdiArea::closeActiveSubWindow);
    window->addSeparator();
    connect(window, &QMenu::aboutToShow, this, [this, window] {
        // The open child windows, below the arrangement commands.
        const QList<QAction*> actions = window->actions();
        for (int i = 4; i < actions.size(); ++i)
            window->removeAction(actions[i]), actions[i]->deleteLater();
        for (QMdiSubWindow* sub : m_mdi->subWindowList()) {
            QAction* a = window->addAction(sub->windowTitle());
            a->setCheckable(true);
            a->setChecked(sub == m_mdi->activeSubWindow());
            connect(a, &QAction::triggered, m_mdi, [this, sub] { m_mdi->setActiveSubWindow(sub); });
        }
    });

    QMenu* help = bar->addMenu(GetText(u"TfrmMain.Help1"));
    connect(addCommand(help, "Contents1", true, QKeySequence::HelpContents), &QAction::triggered, this, &TfrmMain::ShowManual);
    help->addSeparator();
    connect(addCommand(help, "About1", true), &QAction::triggered, this, &TfrmMain::ShowAbout);
}

void TfrmMain::buildToolbar()
{
    auto* Panel1 = new QWidget(this);
    Panel1->setObjectName("Panel1");
    Panel1->setFixedHeight(76);
    auto* row = new QHBoxLayout(Panel1);
    row->setContentsMargins(6, 4, 6, 4);
    row->setSpacing(2);

    auto button = [&](const char* name, MainGlyph glyph, bool enabled) {
        auto* b = new QToolButton(Panel1);
        b->setObjectName(name);
        b->setAutoRaise(true);
        b->setIcon(drawIcon(glyph, Panel1->palette()));
        b->setIconSize(QSize(32, 32));
        b->setFixedSize(52, 52);
        b->setToolTip(GetText(QStringLiteral("TfrmMain.%1.Hint").arg(QLatin1String(name))));
        b->setEnabled(enabled);
        row->addWidget(b);
        return b;
    };
    connect(button("SpeedButton1", MainGlyph::Open, true), &QToolButton::clicked, this, [this] { m_files.Open1Click(); });
    connect(button("SpeedButton2", MainGlyph::Save, true), &QToolButton::clicked, this,
        [this] { m_files.Save1Click(activeChild()); });
    connect(button("btnPrint", MainGlyph::Print, true), &QToolButton::clicked, this,
        [this] { m_files.btnPrintClick(activeChild()); });
    btnDataLogger = button("btnDataLogger", MainGlyph::Logger, true);
    connect(btnDataLogger, &QToolButton::clicked, this, [this] { m_download.LoadData1Click(); });
    btnOutputToGraph = button("btnOutputToGraph", MainGlyph::TableToGraph, false);
    connect(btnOutputToGraph, &QToolButton::clicked, this, [this] { m_files.OutputTableToGraph(activeChild()); });
    btnRun = button("btnRun", MainGlyph::Run, false);
    btnStop = button("btnStop", MainGlyph::Stop, false);
    connect(btnRun, &QToolButton::clicked, this, [this] { m_run.StartOnlineRun(); });
    connect(btnStop, &QToolButton::clicked, this, [this] { m_run.StopOnlineRun(); });
    connect(button("SpeedButton8", MainGlyph::Help, true), &QToolButton::clicked, this, &TfrmMain::ShowManual);

    Label1 = new QLabel(Panel1);
    Label1->setObjectName("Label1");
    Label1->hide();
    row->addWidget(Label1);
    row->addStretch(1);

    ComboBoxDeviceName = new QComboBox(Panel1);
    ComboBoxDeviceName->setObjectName("ComboBoxDeviceName");
    ComboBoxDeviceName->setAccessibleName(GetText(u"TfrmMain.ComboBoxDeviceName"));
    ComboBoxDeviceName->setEditable(true);
    ComboBoxDeviceName->setInsertPolicy(QComboBox::NoInsert);
    ComboBoxDeviceName->setMinimumWidth(99);
    ComboBoxDeviceName->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // A port is taken when the user picks it or confirms what was typed, never at every
    // keystroke: on the way to "/dev/ttyUSB0" stands "/dev/tty", the user's own terminal.
    connect(ComboBoxDeviceName, &QComboBox::activated, this, [this] { portConfirmed(); });
    connect(ComboBoxDeviceName->lineEdit(), &QLineEdit::editingFinished, this, [this] { portConfirmed(); });
    row->addWidget(ComboBoxDeviceName);

    auto* Image1 = new QLabel(Panel1);
    Image1->setObjectName("Image1");
    Image1->setPixmap(drawIcon(MainGlyph::Logo, palette(), 48).pixmap(48, 48));
    row->addWidget(Image1);

    auto* bar = addToolBar(GetText(u"TfrmMain.Panel1"));
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->toggleViewAction()->setVisible(false);
    bar->setContextMenuPolicy(Qt::PreventContextMenu);
    bar->addWidget(Panel1);
}

// The line edit reports the end of editing on Enter and on losing the focus, so one choice can
// arrive more than once. A name that is already the open port is therefore ignored, while the same
// name with its port closed is tried again. An empty field changes nothing.
void TfrmMain::portConfirmed()
{
    const QString name = ComboBoxDeviceName->currentText().trimmed();
    if (name.isEmpty() || (name == m_deps.port.device() && m_deps.port.isOpen()))
        return;
    // findText gives -1 for a typed name that is not in the list.
    m_link.SelectPort(name, ComboBoxDeviceName->findText(name));
}

QString TfrmMain::statusPanel(int index) const
{
    return m_statusPanels[index]->text();
}

QString TfrmMain::journalPanel() const
{
    return m_journalPanel->isVisible() ? m_journalPanel->text() : QString();
}

// Show events come again when a hidden window is shown once more; m_shown keeps firstShow to a
// single run.
void TfrmMain::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        // After the window is on screen, so the scan's waits do not leave it unpainted.
        QTimer::singleShot(0, this, &TfrmMain::firstShow);
    }
}

void TfrmMain::firstShow()
{
    setWindowTitle("kslm_2");
    ShowControlPanel();
    m_link.StartLink();
    CreateLiveGraph();
    QWidget* live = m_liveGraph->outerWindow();
    live->setGeometry(m_panel->parentWidget()->width(), 0, live->width(), m_panel->parentWidget()->height());
    m_liveGraph->setFocus();
    m_run.offerRestore();
    if (!m_deps.filesAtStart.isEmpty())
        m_files.OpenPaths(m_deps.filesAtStart);
}

void TfrmMain::OpenFiles(const QStringList& paths)
{
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
    m_files.OpenPaths(paths);
}

void TfrmMain::showPlaced()
{
    std::vector<QRect> screens;
    for (const QScreen* screen : QGuiApplication::screens())
        screens.push_back(screen->availableGeometry());
    QRect wanted = m_settings.mainWindow;
    if (wanted.isEmpty()) {
        wanted = QRect(QPoint(0, 0), size());
        if (!screens.empty())
            wanted.moveCenter(screens.front().center());
    }
    setGeometry(fitOntoScreens(wanted, screens));
    if (m_settings.mainWindowMaximized)
        showMaximized();
    else
        show();
}

QString TfrmMain::startFolder(FileKind kind) const
{
    return ::startFolder(m_settings.places, kind, QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
}

void TfrmMain::fileOpened(const QString& path)
{
    rememberFile(m_settings.places, path);
    Recent1->setEnabled(true);
}

void TfrmMain::fileSaved(const QString& path)
{
    fileOpened(path);
    statusBar()->showMessage(GetText(u"Message.FileSaved")
                                 .arg(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()),
                                     QLocale(m_deps.formats.language).formattedDataSize(QFileInfo(path).size())),
        kSavedNoteMs);
}

void TfrmMain::dragEnterEvent(QDragEnterEvent* event)
{
    if (!droppedFiles(*event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void TfrmMain::dropEvent(QDropEvent* event)
{
    const QStringList paths = droppedFiles(*event->mimeData());
    if (paths.isEmpty())
        return;
    event->acceptProposedAction();
    // After the drop has ended: the open may show dialogs, which must not run inside it.
    QTimer::singleShot(0, this, [this, paths] { OpenFiles(paths); });
}

void TfrmMain::CreateLiveGraph()
{
    m_liveGraph = new TfrmGraph(GraphRole::Live, *this);
    m_liveGraphView = std::make_unique<LiveGraphWindow>(*m_liveGraph);
    RealTimeGraph1->setChecked(true);
    prepareLiveChart(m_liveGraph->chart(), LoadGraphTemplate(templateFolder()), LiveChartStep::Created,
        m_deps.clock.now(), m_settings.realTimeRate);
    m_liveGraph->refreshChart();
    m_liveGraph->outerWindow()->move(m_liveGraph->outerWindow()->x(), 0);
    m_liveGraph->show();
    m_run.liveGraphCreated();
}

void TfrmMain::ClearLiveGraph()
{
    if (!m_liveGraph)
        return;
    RealTimeGraph1->setChecked(true);
    ChartModel& chart = m_liveGraph->chart();
    prepareLiveChart(chart, LoadGraphTemplate(templateFolder()), LiveChartStep::Cleared, m_deps.clock.now(),
        m_settings.realTimeRate);
    clearLiveGraphAnnotations(chart, m_annotations);
    m_run.liveGraphCleared();
    m_liveGraph->seriesReset();
}

void TfrmMain::arrangeChildren(Arrangement how)
{
    // Minimised windows keep their place, as with the framework's own arrangement.
    const auto takesPart = [](QMdiSubWindow* sub) { return sub->isVisible() && !sub->isMinimized(); };
    // The panel is handled apart from the others: it is moved but keeps its size. A hidden or
    // minimised panel counts as none, and arrangeWindows then gets an invalid QSize.
    QMdiSubWindow* panel = m_panel ? qobject_cast<QMdiSubWindow*>(m_panel->parentWidget()) : nullptr;
    if (panel && !takesPart(panel))
        panel = nullptr;
    std::vector<QMdiSubWindow*> others;
    // Creation order gives each window the same place at every arrangement, whichever happens to
    // be in front.
    for (QMdiSubWindow* sub : m_mdi->subWindowList(QMdiArea::CreationOrder))
        if (sub != panel && takesPart(sub))
            others.push_back(sub);
    const int titleBar = style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, m_mdi);
    const ArrangedWindows placed = arrangeWindows(m_mdi->viewport()->rect(), panel ? panel->size() : QSize(),
        int(others.size()), how, QPoint(titleBar, titleBar));
    if (panel)
        panel->move(placed.panel.topLeft());
    // placed.others[i] is the place for others[i], so arrangeWindows must keep the order and
    // return no more places than the count it was given.
    for (std::size_t i = 0; i < placed.others.size(); ++i) {
        // A maximised window is restored first, so that it does not stay marked as maximised with
        // a smaller geometry.
        if (others[i]->isMaximized())
            others[i]->showNormal();
        others[i]->setGeometry(placed.others[i]);
        // Raised in turn, the last window ends up in front and each cascaded one lies over the one
        // before it.
        others[i]->raise();
    }
}

void TfrmMain::ShowControlPanel()
{
    if (m_panel) {
        m_panel->parentWidget()->showNormal();
    } else {
        m_panel = new TfrmPanel(*this, m_messages);
        // The sub-window takes its own flags, not the widget's: no title bar here.
        QMdiSubWindow* sub = m_mdi->addSubWindow(m_panel, Qt::SubWindow | Qt::FramelessWindowHint);
        // Minimised, a window without a title bar would shrink to nothing; it keeps a
        // title bar to be restored from while it is minimised.
        connect(sub, &QMdiSubWindow::windowStateChanged, sub, [sub](Qt::WindowStates, Qt::WindowStates now) {
            const bool frameless = !(now & Qt::WindowMinimized);
            if (sub->windowFlags().testFlag(Qt::FramelessWindowHint) == frameless)
                return;
            sub->setWindowFlag(Qt::FramelessWindowHint, frameless);
            if (frameless)
                sub->resize(TfrmPanel::kWidth, TfrmPanel::kHeight);
            sub->show();
        });
        sub->move(0, 0);
        sub->show();
    }
    ControlPanel1->setChecked(true);
}

// With the pointer cleared, the tests for m_panel skip the panel, and the next ShowControlPanel
// builds a new one.
void TfrmMain::panelClosed()
{
    m_panel = nullptr;
    ControlPanel1->setChecked(false);
}

void TfrmMain::ShowManual()
{
    openManual(this, manualPath(QCoreApplication::applicationDirPath(), m_deps.programFolder, m_deps.formats.language));
}

void TfrmMain::ShowAbout()
{
    // Created with new and not deleted here: the about box deletes itself on closing. exec()
    // returns only after that.
    auto* about = new TfrmAbout(this);
    about->setSplash(false);
    about->exec();
}

void TfrmMain::Setup1Click()
{
    if (m_setup) {
        m_setup->outerWindow()->showNormal();
        return;
    }
    m_setup = new TfrmSetup(m_mdi,
        SetupLink{m_deps.port, *m_deps.setupPort, m_deps.clock, m_deps.mainTimer, m_busy, m_deps.pump, m_dateFormat,
            m_deps.formats},
        m_messages);
}

// Returns the error text when the file gives no chart, before any window is made, and nothing on
// success. The chart is moved into the new window, so read.chart must not be used after that.
std::optional<QString> TfrmMain::OpenGraphFile(const QString& path)
{
    GraphFileRead read = readGraphFile(path);
    if (!read.chart)
        return read.error;
    auto* window = new TfrmGraph(GraphRole::File, *this);
    window->setWindowTitle(QFileInfo(path).absoluteFilePath());
    window->chart() = std::move(*read.chart);
    // Loaded notes keep their slots; the next placement goes past them.
    accountForLoadedAnnotations(m_annotations, window->chart());
    window->outerWindow()->setGeometry(0, 0, frameGeometry().width(), m_mdi->height() - 40);
    window->show();
    activateChildWindow(window->outerWindow());
    // Hands the series to the chart once and draws it.
    window->RefreshGraphSummary();
    return std::nullopt;
}

// Only asks; it closes nothing itself. Children other than graphs are not asked, and the first
// refusal ends the round, so the graphs after it are not asked.
bool TfrmMain::childrenAgreeToClose()
{
    for (QMdiSubWindow* sub : m_mdi->subWindowList())
        if (auto* graph = qobject_cast<TfrmGraph*>(sub->widget()); graph && !graph->queryClose())
            return false;
    return true;
}

void TfrmMain::Exit()
{
    if (!childrenAgreeToClose())
        return;
    m_run.programEnding();
    // exit() ends the event loop without a close event for this window, so the graphs are not
    // asked a second time.
    QCoreApplication::exit(0);
}

void TfrmMain::closeEvent(QCloseEvent* event)
{
    if (!childrenAgreeToClose()) {
        event->ignore();
        return;
    }
    m_run.programEnding();
    // The watchdog would open the port again.
    m_deps.mainTimer.stop();
    m_deps.port.close();
    BusyWait(m_deps.clock, 100);
    m_settings.lastConnectedPort = m_link.portIndex();
    m_settings.lastConnectedPortName = m_link.portName();
    m_settings.lastConnectedModel = m_link.meterModel();
    m_settings.mainWindow = normalGeometry();
    m_settings.mainWindowMaximized = isMaximized();
    if (const std::optional<QString> error = writeSettings(m_deps.settings, m_settings))
        m_messages.showError(*error);
    event->accept();
}

// ---- LinkView -------------------------------------------------------------------------

void TfrmMain::showStatus(const QString& port, const QString& connection)
{
    m_statusPanels[0]->setText(port);
    m_statusPanels[1]->setText(connection);
}

void TfrmMain::enableOnlineCommands(bool run, bool stop)
{
    enableCommand(Run1, run);
    enableCommand(Stop1, stop);
    // The buttons follow the state the actions ended up with, not the arguments, so a command that
    // is not wired keeps its button off as well.
    btnRun->setEnabled(Run1->isEnabled());
    btnStop->setEnabled(Stop1->isEnabled());
}

// Without a live graph the request is dropped; it is not remembered here for the next one.
void TfrmMain::enableLiveGraphClear(bool enabled)
{
    if (m_liveGraph)
        m_liveGraph->toolButton("tbntClr")->setEnabled(enabled);
}

void TfrmMain::enableLoggerCommands(bool enabled)
{
    DataLogger1->menuAction()->setEnabled(enabled);
    // action() finds LoadData1 by its object name and the result is used unchecked, so buildMenus
    // must keep that name.
    btnDataLogger->setEnabled(enabled && action("LoadData1")->property("wired").toBool());
}

void TfrmMain::showNoConnection(bool shown)
{
    if (m_panel)
        m_panel->showNoConnection(shown);
}

void TfrmMain::showPanelConnected()
{
    if (m_panel)
        m_panel->showConnected();
}

void TfrmMain::showSplashStatus(const QString& text)
{
    if (m_splash)
        m_splash->showStatus(text);
}

void TfrmMain::closeSplash()
{
    if (m_splash) {
        m_splash->showStatus(QString());
        m_splash->close();
    }
}

// An empty text takes the problem back: the panels lose their tooltip and description, and the
// splash hides its label.
void TfrmMain::showPortProblem(const QString& text)
{
    for (QLabel* panel : m_statusPanels) {
        // setToolTip sends a ToolTipChange event at once, and HintsAsAccessibleNames, where it is
        // installed, answers by copying the tooltip into an empty accessible name. The name
        // therefore has to be cleared after this call, not before it.
        panel->setToolTip(text);
        // A screen reader reads the panel's text, and the reason after it; the tooltip is
        // not the panel's name.
        panel->setAccessibleName(QString());
        panel->setAccessibleDescription(text);
    }
    if (m_splash)
        m_splash->showProblem(text);
}

void TfrmMain::showFrameCounts(const QString& text)
{
    Label1->setText(text);
}

void TfrmMain::showPortList(const QStringList& ports, int selected)
{
    // Refilling the box changes its current entry; with its signals blocked until the function
    // returns, no listener takes that for a choice by the user.
    const QSignalBlocker block(ComboBoxDeviceName);
    ComboBoxDeviceName->clear();
    ComboBoxDeviceName->addItems(ports);
    ComboBoxDeviceName->setCurrentIndex(selected);
}

void TfrmMain::takeReading(const LiveReading& reading)
{
    if (m_panel) {
        m_panelReading = reading;
        const std::uint32_t wait = panelDrawWait(m_panelDrawnAt, m_deps.clock.tickMs());
        if (wait == 0) {
            drawPanelReading();
        } else if (!m_panelPace->isActive()) {
            m_panelPace->setInterval(int(wait));
            m_panelPace->start();
        }
    }
    m_run.TakeOnlineReading(reading);
}

void TfrmMain::drawPanelReading()
{
    m_panelPace->stop();
    if (!m_panel || !m_panelReading)
        return;
    m_panelDrawnAt = m_deps.clock.tickMs();
    m_panel->ShowReading(*std::exchange(m_panelReading, std::nullopt));
}

TfrmPanel* TfrmMain::panel() const
{
    return m_panel;
}

TfrmGraph* TfrmMain::liveGraph() const
{
    return m_liveGraph;
}

TfrmGraph* TfrmMain::dataSetGraph() const
{
    return m_downloadWindows.dataSetGraph();
}

QWidget* TfrmMain::activeChild() const
{
    // currentSubWindow() still names the child when the main window itself is not active, where
    // activeSubWindow() gives null. With no child at all the result is null, so callers must
    // accept that.
    const QMdiSubWindow* sub = m_mdi->currentSubWindow();
    return sub ? sub->widget() : nullptr;
}

TfrmDataCapture* TfrmMain::captureWindow() const
{
    return m_capture;
}

TfrmSetup* TfrmMain::setupWindow() const
{
    return m_setup;
}

// ---- GraphHost ------------------------------------------------------------------------

QString TfrmMain::templateFolder() const
{
    return QDir(m_deps.programFolder).filePath("template");
}

void TfrmMain::setOutputToGraphEnabled(bool enabled)
{
    btnOutputToGraph->setEnabled(enabled);
}

bool TfrmMain::saveDataSetGraph(TfrmGraph& window)
{
    if (!m_files.SaveDataSetGraph(window))
        return false;
    // Saved since its last change: closing it asks nothing.
    m_marks.unsaved.dataSet = false;
    return true;
}

bool TfrmMain::saveGraph(TfrmGraph& window)
{
    if (!m_files.SaveGraph(window))
        return false;
    if (&window == m_liveGraph) {
        m_run.liveGraphSaved();
        if (!m_marks.runActive)
            m_marks.unsaved.online = false;
    }
    return true;
}

void TfrmMain::dataSetClicked(TfrmGraph& window, int index)
{
    m_downloadWindows.dataSetClicked(window, m_download.store(), index);
}

void TfrmMain::clearLiveGraph(TfrmGraph&)
{
    ClearLiveGraph();
}

void TfrmMain::copyGraphToClipboard(TfrmGraph& window)
{
    m_files.CopyGraphToClipboard(window);
}

void TfrmMain::graphWindowClosed(TfrmGraph& window)
{
    m_downloadWindows.graphWindowClosed(window);
    if (&window != m_liveGraph)
        return;
    m_liveGraph = nullptr;
    m_liveGraphView.reset();
    RealTimeGraph1->setChecked(false);
    m_run.liveGraphClosed();
}

// ---- OnlineHost -----------------------------------------------------------------------

LiveGraphView* TfrmMain::liveGraphView()
{
    return m_liveGraph ? m_liveGraphView.get() : nullptr;
}

// Goes through saveGraph, not straight to m_files, so that the run learns of a successful save.
// Without a live graph the result is false, the same as for a failed save.
bool TfrmMain::saveLiveGraph()
{
    return m_liveGraph && saveGraph(*m_liveGraph);
}

std::optional<RunSetupEntry> TfrmMain::askRunSetup(const QString& rateText, const QString& periodText,
    const std::function<std::optional<int>()>& framePeriodMs)
{
    TfrmSetupRealTime dialog(m_deps.formats, rateText, periodText, framePeriodMs,
        [this](QWidget* parent, const QString& text) { m_messages.showError(text, parent); }, this);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.entry();
}

void TfrmMain::journalStopped(const QString& path, int from, const QString& reason)
{
    const QString text = GetText(u"Message.JournalStopped").arg(QDir::toNativeSeparators(path)).arg(from).arg(reason);
    showJournalNote(GetText(u"Message.JournalStoppedShort").arg(from));
    m_journalPanel->setToolTip(text);
    // The run goes on under the box; a later stop says so in the same one.
    if (m_journalBox)
        m_journalBox->setText(text);
    else
        m_journalBox = showWarningAside(this, text);
}

void TfrmMain::journalResumed(const QString&, int readings)
{
    showJournalNote(GetText(u"Message.JournalResumed").arg(readings));
}

void TfrmMain::showJournalNote(const QString& text)
{
    m_journalPanel->setText(text);
    m_journalPanel->setToolTip(QString());
    m_journalPanel->setVisible(!text.isEmpty());
}

// ---- FilesHost ------------------------------------------------------------------------

void TfrmMain::ensureDataSetWindow()
{
    m_downloadWindows.OpenDataSetWindow(GetText(u"IDS_30"));
}

std::optional<QByteArray> TfrmMain::shownCollection() const
{
    // An empty image means that no collection is shown, and callers get nothing instead of an
    // empty array.
    if (m_download.shownImage().isEmpty())
        return std::nullopt;
    return m_download.shownImage();
}

// ---- LoggerCommandView ----------------------------------------------------------------

void TfrmMain::openCaptureWindow()
{
    if (m_capture)
        m_capture->outerWindow()->showNormal();
    else
        m_capture = new TfrmDataCapture(m_mdi);
}

void TfrmMain::showCaptureRows(const std::vector<CaptureRow>& rows)
{
    if (m_capture)
        m_capture->showRows(rows);
}

// Qt keeps override cursors on a stack, so each call with true needs exactly one with false; a
// missing one leaves the wait cursor on.
void TfrmMain::setBusyCursor(bool on)
{
    if (on)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QGuiApplication::restoreOverrideCursor();
}

void TfrmMain::runCalibrationDialog()
{
    // The dialog lives on the stack and exec() blocks, so it is gone when this returns; it works
    // through m_loggerCommands meanwhile.
    TfrmCali dialog(m_loggerCommands, this);
    dialog.exec();
}
