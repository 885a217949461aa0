#include "TfrmGraph.h"

#include "graphmodel/Weighting.h"

#include "core/TextTable.h"
#include "core/WindowFit.h"
#include "graphmodel/GraphFile.h"
#include "graph/AssessmentPanel.h"
#include "graph/AcousticsPanel.h"
#include "graphmodel/Annotations.h"
#include "graph/ChartView.h"
#include "graphmodel/CloseQuestion.h"
#include "graph/CrossCursor.h"
#include "graph/GraphHost.h"
#include "graph/GraphIcons.h"
#include "graph/Legibility.h"
#include "graphmodel/GraphStatistics.h"
#include "graphmodel/GraphTexts.h"
#include "graph/TfrmAnnoEdit.h"
#include "graph/TfrmDelAnno.h"
#include "graph/TwoThumbSlider.h"

#include <QActionGroup>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kLiveCaption = QStringLiteral("Onlinemessung");
const QString kAskKeepLook = QStringLiteral("Möchten Sie die Änderungen speichern?");
const QString kRateLockedDuringRun = QStringLiteral("Die Messrate kann während der Onlinemessung nicht geändert werden.");
const QColor kCursorAText(0, 0, 255);
const QColor kCursorBText(255, 0, 0);

// A panel that starts at its designed height and can be made higher or lower, down to what
// its contents need, by the splitter above it.
class DesignedHeightPanel : public QWidget {
public:
    explicit DesignedHeightPanel(int height) : m_height(height) {}
    // Only the height is replaced; the width still comes from the layout. A splitter uses this
    // hint for the first sizes and the layout's minimum as the lower limit when dragged.
    QSize sizeHint() const override { return {QWidget::sizeHint().width(), m_height}; }

private:
    int m_height;
};

// The window's size as designed, where the screen has room for it.
constexpr QSize kDesignedSize(1275, 709);

// Room a line edit takes around its text: its frame and text margins, with a pixel to spare.
constexpr int kFieldMargins = 14;

// The widest text a field shows: a level, a date and time, a count of readings.
QString widestFieldText(GraphField field, const SystemFormats& formats)
{
    switch (field) {
    case GraphField::StartTime:
    case GraphField::MaxTime:
    case GraphField::MinTime:
    case GraphField::CursorATime:
    case GraphField::CursorBTime:
    case GraphField::MaxABTime:
    case GraphField::MinABTime:
        return formatDateTime(*encodeDate(2028, 12, 28) + *encodeTime(23, 58, 58, 888), formats);
    case GraphField::DataNo:
        return QStringLiteral("9999999");
    case GraphField::Weighting:
        return QString();
    default:
        return formatLevel(188.8, formats);
    }
}

QLabel* caption(const QString& text, QWidget* parent)
{
    return new QLabel(text, parent);
}

} // namespace

TfrmGraph::TfrmGraph(GraphRole role, GraphHost& host, QWidget* parent)
    : QWidget(parent), m_role(role), m_host(host), m_view(new ChartView(m_model, host.formats(), this))
{
    setObjectName(QStringLiteral("TfrmGraph"));
    m_view->setObjectName(QStringLiteral("PESGraph1"));
    m_view->setToolTip(QString());

    m_panel12 = new QLabel(m_view);
    m_panel12->setObjectName(QStringLiteral("Panel12"));
    m_panel12->setGeometry(0, 0, 167, 21);
    m_panel12->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_panel12->raise();

    buildToolBar();
    m_pnlGraphStatistic = buildInfoPanel();
    m_pnlStatistic = buildStatisticPanel();
    m_pnlDataSets = buildDataSetsPanel();
    m_pnlAcoustics = new AcousticsPanel(host.formats());
    m_acousticsTabs = new QTabWidget;
    m_acousticsTabs->setObjectName(QStringLiteral("tabAcoustics"));
    m_acousticsTabs->setAccessibleName(GetText(u"TfrmGraph.lblAcoustics"));
    m_acousticsTabs->addTab(m_pnlAcoustics, GetText(u"TfrmGraph.lblAcoustics"));
    // The assessment page is built when first chosen: until then an empty page stands in,
    // so a window that never shows it carries none of its widgets.
    m_acousticsTabs->addTab(new QWidget, GetText(u"Assess.Caption"));
    m_acousticsTabs->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    m_acousticsTabs->hide();
    connect(m_acousticsTabs, &QTabWidget::currentChanged, this, [this](int page) {
        if (page == 1 && !m_pnlAssessment)
            buildAssessmentPage();
        // The pages differ in width; the one on show sets it.
        for (int i = 0; i < m_acousticsTabs->count(); ++i)
            m_acousticsTabs->widget(i)->setSizePolicy(i == page ? QSizePolicy::Fixed : QSizePolicy::Ignored,
                i == page ? QSizePolicy::Preferred : QSizePolicy::Ignored);
        m_acousticsTabs->updateGeometry();
        updateAcoustics();
        updateAssessment();
    });
    m_assessmentTimer = new QTimer(this);
    m_assessmentTimer->setSingleShot(true);
    m_assessmentTimer->setInterval(1000);
    connect(m_assessmentTimer, &QTimer::timeout, this, &TfrmGraph::updateAssessment);

    m_chartSplitter = new QSplitter(Qt::Vertical);
    m_chartSplitter->setHandleWidth(3);
    m_chartSplitter->setChildrenCollapsible(false);
    m_chartSplitter->addWidget(m_view);
    m_chartSplitter->addWidget(m_pnlStatistic);
    m_chartSplitter->setStretchFactor(0, 1);
    m_chartSplitter->setStretchFactor(1, 0);
    if (const QList<int> sizes = host.chartSplitterSizes(); sizes.size() == 2)
        m_chartSplitter->setSizes(sizes);
    connect(m_chartSplitter, &QSplitter::splitterMoved, this, [this] { m_host.chartSplitterMoved(m_chartSplitter->sizes()); });

    auto* right = new QWidget;
    auto* column = new QVBoxLayout(right);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_toolBar);
    column->addWidget(m_pnlGraphStatistic);
    auto* chartRow = new QHBoxLayout;
    chartRow->setSpacing(0);
    chartRow->addWidget(m_chartSplitter, 1);
    chartRow->addWidget(m_acousticsTabs);
    column->addLayout(chartRow, 1);

    auto* splitter = new QSplitter(Qt::Horizontal);
    splitter->setHandleWidth(2);
    splitter->addWidget(m_pnlDataSets);
    splitter->addWidget(right);
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({375, 900});
    // However small its frame is made (by the user, by Tile, on a small screen), the
    // contents keep room for a usable plot and whole fields; scroll bars then reach the rest.
    auto* contents = new QWidget;
    auto* root = new QHBoxLayout(contents);
    root->setContentsMargins(0, 0, 0, 0);
    root->addWidget(splitter);
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("scrGraph"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(contents);
    scroll->horizontalScrollBar()->setAccessibleName(GetText(u"TfrmGraph.ScrollHorizontal"));
    scroll->verticalScrollBar()->setAccessibleName(GetText(u"TfrmGraph.ScrollVertical"));
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);

    m_pnlDataSets->setVisible(role == GraphRole::DataSet);
    const bool live = role == GraphRole::Live;
    m_clearSeparator->setVisible(live);
    m_clearAction->setVisible(live);
    // Only the live graph lets the user pick a rate; elsewhere the field shows the rate
    // its series was recorded at.
    m_txtSamplingRate->setEditable(!live);
    m_txtSamplingRate->setEnabled(live);
    m_txtSamplingRate->setCurrentIndex(-1);
    if (live) {
        setWindowTitle(kLiveCaption);
        selectRateEntry(host.realTimeRate());
    }
    else if (role == GraphRole::DataSet)
        setWindowTitle(GetText(u"IDS_30"));

    connect(m_view, &ChartView::clicked, this, &TfrmGraph::chartClicked);
    connect(m_view, &ChartView::cursorLineDragged, this, &TfrmGraph::cursorLineDragged);
    // A click on the chart brings the keys to this window, for the cursors.
    m_view->plot()->setFocusPolicy(Qt::ClickFocus);
    connect(m_view, &ChartView::mouseMoved, this, &TfrmGraph::chartMouseMoved);
    connect(m_view, &ChartView::zoomedIn, this, [this] { m_undoZoom->setEnabled(true); });
    connect(m_view, &ChartView::plotRectChanged, this, [this] { placeSlider(); });
    connect(m_slider, &TwoThumbSlider::value1Changed, this, [this] { cursorMoved(); });
    connect(m_slider, &TwoThumbSlider::value2Changed, this, [this] { cursorMoved(); });
    connect(m_pnlAcoustics, &AcousticsPanel::limitChanged, this, &TfrmGraph::limitChosen);
    connect(m_pnlAcoustics, &AcousticsPanel::copyRequested, this, &TfrmGraph::copyAcoustics);
    m_view->plot()->installEventFilter(this);

    resize(kDesignedSize);
    if (QMdiArea* area = host.mdiArea()) {
        m_subWindow = area->addSubWindow(this);
        connect(area, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* window) {
            if (window && window == m_subWindow)
                activated();
        });
    } else {
        setAttribute(Qt::WA_DeleteOnClose);
    }
}

TfrmGraph::~TfrmGraph() = default;

QWidget* TfrmGraph::outerWindow()
{
    // The frame is what has to be moved, raised or closed from outside when there is one. The cast
    // gives both branches of the conditional a common type.
    return m_subWindow ? static_cast<QWidget*>(m_subWindow) : this;
}

void TfrmGraph::buildToolBar()
{
    m_toolBar = new QToolBar;
    m_toolBar->setObjectName(QStringLiteral("ToolBar1"));
    m_toolBar->setFixedHeight(29);
    m_toolBar->setIconSize(QSize(16, 16));

    auto addTool = [this](const QString& name, GraphGlyph glyph, const QString& hint) {
        QAction* action = m_toolBar->addAction(glyphIcon(glyph, m_toolBar->palette()), QString());
        action->setObjectName(name);
        action->setToolTip(hint);
        m_toolBar->widgetForAction(action)->setObjectName(name);
        return action;
    };

    QAction* info = addTool(QStringLiteral("ToolButton1"), GraphGlyph::Info, GetText(u"TfrmGraph.ToolButton1.Hint"));
    info->setCheckable(true);
    info->setChecked(true);
    connect(info, &QAction::toggled, this, [this](bool down) { m_pnlGraphStatistic->setVisible(down); });

    QAction* statistic = addTool(QStringLiteral("ToolButton2"), GraphGlyph::Statistic, GetText(u"TfrmGraph.ToolButton2.Hint"));
    statistic->setCheckable(true);
    statistic->setChecked(true);
    connect(statistic, &QAction::toggled, this, [this](bool down) {
        m_pnlStatistic->setVisible(down);
        // The window's own switch, kept out of the look, so neither a new preparation nor a
        // template overrides the button.
        m_view->setCursorLinesAllowed(down);
    });

    QAction* acoustics = addTool(QStringLiteral("tbtnAcoustics"), GraphGlyph::Acoustics, GetText(u"TfrmGraph.tbtnAcoustics.Hint"));
    acoustics->setCheckable(true);
    connect(acoustics, &QAction::toggled, this, [this](bool down) {
        m_acousticsTabs->setVisible(down);
        updateAcoustics();
        updateAssessment();
    });
    m_toolBar->addSeparator();

    m_modeGroup = new QActionGroup(this);
    m_modeGroup->setExclusive(true);
    const struct {
        const char* name;
        GraphGlyph glyph;
        const char16_t* hint;
        ClickMode mode;
    } modes[] = {
        {"ToolButton4", GraphGlyph::Arrow, u"TfrmGraph.ToolButton4.Hint", ClickMode::Standard},
        {"ToolButton5", GraphGlyph::Cross, u"TfrmGraph.ToolButton5.Hint", ClickMode::Marker},
        {"ToolButton9", GraphGlyph::Text, u"TfrmGraph.ToolButton9.Hint", ClickMode::Text},
    };
    for (const auto& m : modes) {
        QAction* action = addTool(QString::fromLatin1(m.name), m.glyph, GetText(m.hint));
        action->setCheckable(true);
        action->setChecked(m.mode == ClickMode::Standard);
        m_modeGroup->addAction(action);
        const ClickMode mode = m.mode;
        connect(action, &QAction::triggered, this, [this, mode] { setClickMode(mode); });
    }
    QAction* deleteNotes = addTool(QStringLiteral("ToolButton13"), GraphGlyph::DeleteNotes, QString());
    // No hint of its own; screen readers call it by the dialog it opens.
    toolButton(QStringLiteral("ToolButton13"))->setAccessibleName(GetText(u"TfrmDelAnno.Caption"));
    connect(deleteNotes, &QAction::triggered, this, &TfrmGraph::DeleteAnnotations);
    m_toolBar->addSeparator();

    m_clearSeparator = m_toolBar->addSeparator();
    m_clearSeparator->setObjectName(QStringLiteral("tbntSep3"));
    m_clearAction = addTool(QStringLiteral("tbntClr"), GraphGlyph::Clear, GetText(u"TfrmGraph.tbntClr.Hint"));
    connect(m_clearAction, &QAction::triggered, this, [this] { m_host.clearLiveGraph(*this); });
    m_toolBar->addSeparator();

    m_undoZoom = new QPushButton(GetText(u"TfrmGraph.UndoZoom"));
    m_undoZoom->setObjectName(QStringLiteral("UndoZoom"));
    m_undoZoom->setFixedWidth(105);
    m_undoZoom->setEnabled(false);
    connect(m_undoZoom, &QPushButton::clicked, this, &TfrmGraph::UndoZoom);
    m_toolBar->addWidget(m_undoZoom);
    m_toolBar->addSeparator();

    auto* button1 = new QPushButton(GetText(u"TfrmGraph.Button1"));
    button1->setObjectName(QStringLiteral("Button1"));
    button1->setToolTip(GetText(u"TfrmGraph.Button1.Hint"));
    button1->setFixedWidth(112);
    connect(button1, &QPushButton::clicked, this, [this] { showCustomizeDialog(); });
    m_toolBar->addWidget(button1);
    m_toolBar->addSeparator();

    auto* button2 = new QPushButton(GetText(u"TfrmGraph.Button2"));
    button2->setObjectName(QStringLiteral("Button2"));
    button2->setFixedWidth(99);
    connect(button2, &QPushButton::clicked, this, [this] { m_host.copyGraphToClipboard(*this); });
    m_toolBar->addWidget(button2);
}

QLineEdit* TfrmGraph::addField(GraphField which, const QString& name, const QString& spoken, const QString& initial)
{
    auto* edit = new QLineEdit(initial);
    edit->setObjectName(name);
    // The caption beside a field is a separate label; a screen reader needs it on the field.
    edit->setAccessibleName(spoken.trimmed());
    edit->setReadOnly(true);
    // However the panels are squeezed (a side panel shown, a narrow window, a large scale),
    // a field keeps room for the widest text it shows.
    edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(widestFieldText(which, m_host.formats())) + kFieldMargins);
    m_fields[which] = edit;
    return edit;
}

QWidget* TfrmGraph::buildInfoPanel()
{
    auto* panel = new QWidget;
    panel->setObjectName(QStringLiteral("pnlGraphStatistic"));
    panel->setFixedHeight(75);
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(6, 4, 6, 4);
    grid->setVerticalSpacing(4);
    const QString at = QStringLiteral("@");

    m_txtSamplingRate = new QComboBox;
    m_txtSamplingRate->setObjectName(QStringLiteral("txtSamplingRate"));
    for (double rate : kRateEntries)
        m_txtSamplingRate->addItem(formatLevel(rate, m_host.formats()));
    connect(m_txtSamplingRate, &QComboBox::activated, this, &TfrmGraph::rateChosen);

    grid->addWidget(caption(GetText(u"TfrmGraph.lblStartTime"), panel), 0, 0);
    grid->addWidget(addField(GraphField::StartTime, QStringLiteral("txtStartTime"), GetText(u"TfrmGraph.lblStartTime")), 0, 1);
    grid->addWidget(caption(GetText(u"TfrmGraph.lblSamplingRate"), panel), 1, 0);
    auto* rate = new QHBoxLayout;
    rate->addWidget(m_txtSamplingRate, 1);
    rate->addWidget(caption(GetText(u"TfrmGraph.lblSamplingRateUnit"), panel));
    grid->addLayout(rate, 1, 1);
    grid->addWidget(caption(GetText(u"TfrmGraph.lblDataNo"), panel), 0, 2);
    grid->addWidget(addField(GraphField::DataNo, QStringLiteral("txtDataNo"), GetText(u"TfrmGraph.lblDataNo"), QStringLiteral("0")), 0, 3);
    grid->addWidget(caption(GetText(u"TfrmGraph.lblAvgAll"), panel), 1, 2);
    grid->addWidget(addField(GraphField::AvgAll, QStringLiteral("txtAvgAll"), GetText(u"TfrmGraph.lblAvgAll"), QStringLiteral("***.* dB ")), 1, 3);
    grid->addWidget(caption(GetText(u"TfrmGraph.lblMax"), panel), 0, 4);
    grid->addWidget(addField(GraphField::Max, QStringLiteral("txtMax"), GetText(u"TfrmGraph.lblMax")), 0, 5);
    grid->addWidget(caption(at, panel), 0, 6);
    grid->addWidget(addField(GraphField::MaxTime, QStringLiteral("txtMaxTime"), GetText(u"TfrmGraph.lblMax") + QStringLiteral(" @")), 0, 7);
    grid->addWidget(caption(GetText(u"TfrmGraph.lblMin"), panel), 1, 4);
    grid->addWidget(addField(GraphField::Min, QStringLiteral("txtMin"), GetText(u"TfrmGraph.lblMin")), 1, 5);
    grid->addWidget(caption(at, panel), 1, 6);
    grid->addWidget(addField(GraphField::MinTime, QStringLiteral("txtMinTime"), GetText(u"TfrmGraph.lblMin") + QStringLiteral(" @")), 1, 7);
    grid->addWidget(caption(GetText(u"TfrmGraph.lblWeighting"), panel), 0, 8);
    QLineEdit* weighting = addField(GraphField::Weighting, QStringLiteral("txtWeighting"), GetText(u"TfrmGraph.lblWeighting"));
    // Room for a weighting that changed once; more changes scroll, and the tooltip holds them all.
    weighting->setMinimumWidth(weighting->fontMetrics().horizontalAdvance(QStringLiteral("A FAST; C SLOW ab 00:00:00")) + 12);
    grid->addWidget(weighting, 0, 9);
    grid->setColumnStretch(1, 3);
    grid->setColumnStretch(3, 1);
    grid->setColumnStretch(5, 1);
    grid->setColumnStretch(7, 3);
    grid->setColumnStretch(9, 3);
    return panel;
}

QWidget* TfrmGraph::buildStatisticPanel()
{
    auto* panel = new DesignedHeightPanel(139);
    panel->setObjectName(QStringLiteral("pnlStatistic"));
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 4);
    column->setSpacing(4);

    m_pnlSlider = new QWidget;
    m_pnlSlider->setObjectName(QStringLiteral("pnlSlider"));
    m_pnlSlider->setFixedHeight(25);
    m_slider = new TwoThumbSlider(m_pnlSlider);
    m_slider->setObjectName(QStringLiteral("Slider1"));
    column->addWidget(m_pnlSlider);

    auto* grid = new QGridLayout;
    grid->setContentsMargins(6, 0, 6, 0);
    const QString at = QStringLiteral("@");
    auto colored = [panel](const QString& text, const QColor& color) {
        QLabel* label = caption(text, panel);
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, color);
        label->setPalette(palette);
        return label;
    };
    auto coloredField = [](QLineEdit* edit, const QColor& color) {
        QPalette palette = edit->palette();
        palette.setColor(QPalette::Text, color);
        edit->setPalette(palette);
        return edit;
    };
    // The cursors' colours, as near as they read on the desktop's palette.
    const QColor cursorALabel = legibleOn(kCursorAText, panel->palette().color(QPalette::Window));
    const QColor cursorBLabel = legibleOn(kCursorBText, panel->palette().color(QPalette::Window));
    const QColor cursorAField = legibleOn(kCursorAText, panel->palette().color(QPalette::Base));
    const QColor cursorBField = legibleOn(kCursorBText, panel->palette().color(QPalette::Base));
    grid->addWidget(colored(GetText(u"TfrmGraph.lblCursorA"), cursorALabel), 0, 0);
    grid->addWidget(coloredField(addField(GraphField::CursorA, QStringLiteral("txtCursorA"), GetText(u"TfrmGraph.lblCursorA")), cursorAField), 0, 1);
    grid->addWidget(caption(at, panel), 0, 2);
    grid->addWidget(addField(GraphField::CursorATime, QStringLiteral("txtCursorATime"), GetText(u"TfrmGraph.lblCursorA") + QStringLiteral(" @")), 0, 3);
    grid->addWidget(colored(GetText(u"TfrmGraph.lblCursorB"), cursorBLabel), 1, 0);
    grid->addWidget(coloredField(addField(GraphField::CursorB, QStringLiteral("txtCursorB"), GetText(u"TfrmGraph.lblCursorB")), cursorBField), 1, 1);
    grid->addWidget(caption(at, panel), 1, 2);
    grid->addWidget(addField(GraphField::CursorBTime, QStringLiteral("txtCursorBTime"), GetText(u"TfrmGraph.lblCursorB") + QStringLiteral(" @")), 1, 3);
    grid->addWidget(caption(GetText(u"TfrmGraph.lblMaxAB"), panel), 0, 4);
    grid->addWidget(addField(GraphField::MaxAB, QStringLiteral("txtMaxAB"), GetText(u"TfrmGraph.lblMaxAB")), 0, 5);
    grid->addWidget(caption(at, panel), 0, 6);
    grid->addWidget(addField(GraphField::MaxABTime, QStringLiteral("txtMaxABTime"), GetText(u"TfrmGraph.lblMaxAB") + QStringLiteral(" @")), 0, 7);
    grid->addWidget(caption(GetText(u"TfrmGraph.lblMinAB"), panel), 1, 4);
    grid->addWidget(addField(GraphField::MinAB, QStringLiteral("txtMinAB"), GetText(u"TfrmGraph.lblMinAB")), 1, 5);
    grid->addWidget(caption(at, panel), 1, 6);
    grid->addWidget(addField(GraphField::MinABTime, QStringLiteral("txtMinABTime"), GetText(u"TfrmGraph.lblMinAB") + QStringLiteral(" @")), 1, 7);
    grid->addWidget(caption(GetText(u"TfrmGraph.lblAvgAB"), panel), 2, 4);
    grid->addWidget(addField(GraphField::AvgAB, QStringLiteral("txtAvgAB"), GetText(u"TfrmGraph.lblAvgAB")), 2, 5);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 3);
    grid->setColumnStretch(5, 1);
    grid->setColumnStretch(7, 3);
    column->addLayout(grid);
    column->addStretch();
    return panel;
}

QWidget* TfrmGraph::buildDataSetsPanel()
{
    auto* panel = new QWidget;
    panel->setObjectName(QStringLiteral("pnlDataSets"));
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(2, 2, 2, 2);
    const QString title = GetText(u"TfrmGraph.lblDataSets");
    column->addWidget(caption(title, panel));

    m_grid2 = new QTableWidget(1, 6);
    m_grid2->setObjectName(QStringLiteral("Grid2"));
    m_grid2->setAccessibleName(title);
    // The headers are German in every language.
    m_grid2->setHorizontalHeaderLabels({QStringLiteral("Reihe"), QStringLiteral("Datum"), QStringLiteral("Zeit"),
        QStringLiteral("Rate"), QStringLiteral("Anzahl"), QStringLiteral("Bewertung")});
    // The designed widths fit an 8-point sans serif; a wider font gets the room its
    // headers need rather than cut words.
    const int widths[] = {25, 60, 60, 65, 40, 40};
    for (int c = 0; c < 6; ++c)
        m_grid2->setColumnWidth(c, std::max(widths[c], m_grid2->horizontalHeader()->sectionSizeHint(c)));
    m_grid2->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    m_grid2->verticalHeader()->hide();
    m_grid2->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid2->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(m_grid2, &QTableWidget::cellClicked, this, &TfrmGraph::dataSetsGridClicked);
    column->addWidget(m_grid2, 1);
    return panel;
}

// at() expects the field to have been registered by addField, so this may be used only after the
// panels are built.
QLineEdit* TfrmGraph::field(GraphField which) const
{
    return m_fields.at(which);
}

// Gives null for a name no button carries, which includes the plain push buttons on the bar, as
// they are not QToolButtons.
QToolButton* TfrmGraph::toolButton(const QString& name) const
{
    return m_toolBar->findChild<QToolButton*>(name);
}

void TfrmGraph::refreshChart()
{
    m_acousticIndex.reset();
    assessmentOutdated();
    m_view->reloadSeries();
    showWeighting();
    m_view->redraw();
}

void TfrmGraph::showWeighting()
{
    const QString text = weightingSummary(m_model.series, m_host.formats());
    QLineEdit* weighting = field(GraphField::Weighting);
    if (weighting->text() == text)
        return;
    weighting->setText(text);
    weighting->setCursorPosition(0);
    weighting->setToolTip(text);
    m_pnlAcoustics->setWeighting(commonWeighting(m_model.series));
}

void TfrmGraph::RefreshGraphSummary()
{
    m_acousticIndex.reset();
    assessmentOutdated();
    m_view->reloadSeries();
    showWeighting();
    const SystemFormats& f = m_host.formats();
    const std::optional<GraphSummary> summary = summarizeGraph(m_model.series);
    if (!summary) {
        updateAcoustics();
        m_view->redraw();
        return;
    }
    field(GraphField::StartTime)->setText(formatDateTime(summary->startTime, f));
    if (m_txtSamplingRate->isEditable())
        m_txtSamplingRate->setEditText(formatSpacing(summary->samplingRate, f));
    else
        selectRateEntry(summary->samplingRate);
    field(GraphField::DataNo)->setText(QString::number(summary->points));
    const LevelStatistics& levels = summary->levels;
    field(GraphField::Max)->setText(levels.maximum ? formatLevel(levels.maximum->level, f) : QString());
    field(GraphField::MaxTime)->setText(levels.maximum ? formatDateTime(levels.maximum->time, f) : QString());
    field(GraphField::Min)->setText(levels.minimum ? formatLevel(levels.minimum->level, f) : QString());
    field(GraphField::MinTime)->setText(levels.minimum ? formatDateTime(levels.minimum->time, f) : QString());
    field(GraphField::AvgAll)->setText(levels.average ? formatLevel(*levels.average, f) : QString());
    bindSlider();
}

void TfrmGraph::seriesReset()
{
    m_view->reloadSeries();
    showWeighting();
    m_panel12->clear();
    bindSlider();
}

void TfrmGraph::bindSlider()
{
    resetSlider();
    ShowCursors();
    // With a maximum of 0 placeCursors stops early, and so neither the acoustic figures nor the
    // chart have been updated yet. That is made up for here.
    if (m_slider->maximum() == 0) {
        updateAcoustics();
        m_view->redraw();
    }
}

void TfrmGraph::resetSlider()
{
    placeSlider();
    // One redraw for the new thumbs instead of one per thumb.
    const QSignalBlocker blocker(m_slider);
    const int points = m_model.series.points();
    const SliderThumbs thumbs = initialThumbs(points);
    // A thumb's value is a point index: 100 points give the range 0 to 99. The range is set first
    // so that the new thumb values are judged by it and not by the old one.
    m_slider->setRange(0, points - 1);
    m_slider->setValue1(thumbs.first);
    m_slider->setValue2(thumbs.second);
}

// Used after the series was replaced, when the curve itself has to be drawn again as well as the
// cursor lines.
void TfrmGraph::ShowCursors()
{
    if (placeCursors())
        m_view->redraw();
}

void TfrmGraph::cursorLineDragged(int line, double x)
{
    const int point = nearestPoint(m_model.series, x);
    if (point < 0)
        return;
    m_slider->selectThumb(line + 1);
    if (line == 0)
        m_slider->setValue1(point);
    else
        m_slider->setValue2(point);
}

void TfrmGraph::keyPressEvent(QKeyEvent* event)
{
    const QCPRange view = m_view->xRange();
    switch (event->key()) {
    case Qt::Key_Left: m_slider->stepSelected(-1); break;
    case Qt::Key_Right: m_slider->stepSelected(1); break;
    case Qt::Key_PageUp: m_slider->stepSelected(-pageStep(m_model.series, view.lower, view.upper)); break;
    case Qt::Key_PageDown: m_slider->stepSelected(pageStep(m_model.series, view.lower, view.upper)); break;
    default: QWidget::keyPressEvent(event); return;
    }
    event->accept();
}

// Used while a thumb is dragged. The curve has not changed, so redrawing the overlay with the
// cursor lines is enough.
void TfrmGraph::cursorMoved()
{
    if (placeCursors())
        m_view->redrawOverlay();
}

// Takes the thumbs as the new cursor positions and updates everything that depends on them. The
// return value tells the caller whether a redraw is due; the choice between a full one and the
// overlay is left to the caller.
bool TfrmGraph::placeCursors()
{
    // Stored before the check and before the calls below, since UpdateCursorStatistics and
    // currentAcousticFigures read the members, not the slider.
    m_cursorA = m_slider->value1();
    m_cursorB = m_slider->value2();
    const GraphSeries& s = m_model.series;
    if (m_slider->maximum() == 0 || s.points() == 0)
        return false;
    const SystemFormats& f = m_host.formats();
    // A point without a reading has neither a level nor a time to show.
    auto showPoint = [&](int cursor, GraphField level, GraphField time) {
        // Keeps the index inside the series if the slider's range is ahead of it: on 10 points a
        // cursor at 12 reads point 9. The check above guarantees at least one point, without which
        // the bounds would be reversed.
        const int i = std::clamp(cursor, 0, s.points() - 1);
        const bool data = s.hasData(i);
        field(level)->setText(data ? formatLevel(s.y[std::size_t(i)], f) : QString());
        field(time)->setText(data ? formatDateTime(s.x[std::size_t(i)], f) : QString());
    };
    showPoint(m_cursorA, GraphField::CursorA, GraphField::CursorATime);
    showPoint(m_cursorB, GraphField::CursorB, GraphField::CursorBTime);
    placeCursorLines(m_model, m_cursorA, m_cursorB, f);
    UpdateCursorStatistics();
    updateAcoustics();
    m_pnlSlider->update();
    return true;
}

void TfrmGraph::UpdateCursorStatistics()
{
    const SystemFormats& f = m_host.formats();
    // Works on m_cursorA and m_cursorB, so they must be up to date; placeCursors sets them first.
    // A missing figure empties its field.
    const LevelStatistics st = cursorStatistics(m_model.series, m_cursorA, m_cursorB);
    field(GraphField::MaxAB)->setText(st.maximum ? formatLevel(st.maximum->level, f) : QString());
    field(GraphField::MaxABTime)->setText(st.maximum ? formatDateTime(st.maximum->time, f) : QString());
    field(GraphField::MinAB)->setText(st.minimum ? formatLevel(st.minimum->level, f) : QString());
    field(GraphField::MinABTime)->setText(st.minimum ? formatDateTime(st.minimum->time, f) : QString());
    field(GraphField::AvgAB)->setText(st.average ? formatLevel(*st.average, f) : QString());
}

void TfrmGraph::clearCursorFields()
{
    // Empties the nine cursor fields and the acoustic figures between the cursors. Slider, cursor
    // positions and cursor lines stay as they are, so the next placeCursors can fill the fields
    // again.
    for (GraphField which : {GraphField::CursorA, GraphField::CursorATime, GraphField::CursorB, GraphField::CursorBTime,
             GraphField::MaxAB, GraphField::MaxABTime, GraphField::MinAB, GraphField::MinABTime, GraphField::AvgAB})
        field(which)->clear();
    m_pnlAcoustics->clearBetween();
}

// Returns the figures for the whole series first and those between the cursors second. The index
// is built on first use and kept, so moving a cursor asks it for another range without building it
// again. Code that changes the series has to reset m_acousticIndex, or the figures would describe
// the old points.
std::pair<std::optional<AcousticFigures>, std::optional<AcousticFigures>> TfrmGraph::currentAcousticFigures()
{
    if (!m_acousticIndex)
        m_acousticIndex = std::make_unique<AcousticIndex>(m_model.series);
    const AcousticIndex& index = *m_acousticIndex;
    const std::optional<float> limit = m_model.limitLevel;
    std::optional<AcousticFigures> between;
    // Like the cursor fields: no cursors on a series of one point.
    if (m_slider->maximum() > 0) {
        const PointRange range = cursorRange(m_cursorA, m_cursorB);
        between = index.figures(range.first, range.last, limit);
    }
    // Both ends of the range belong to it, so the whole series runs from 0 to points() - 1.
    return {index.figures(0, index.points() - 1, limit), between};
}

void TfrmGraph::updateAcoustics()
{
    if (!m_pnlAcoustics->isVisibleTo(this))
        return;
    m_pnlAcoustics->setLimit(m_model.limitLevel);
    const auto [series, between] = currentAcousticFigures();
    m_pnlAcoustics->showFigures(series, between);
}

void TfrmGraph::buildAssessmentPage()
{
    m_pnlAssessment = new AssessmentPanel(m_host.formats());
    m_pnlAssessment->setSettings(m_host.assessmentSettings());
    connect(m_pnlAssessment, &AssessmentPanel::settingsChanged, this, [this] {
        m_host.assessmentSettingsChanged(m_pnlAssessment->settings());
        m_assessmentOutdated = true;
        updateAssessment();
    });
    const QSignalBlocker blocker(m_acousticsTabs);
    QWidget* standIn = m_acousticsTabs->widget(1);
    m_acousticsTabs->insertTab(1, m_pnlAssessment, m_acousticsTabs->tabText(1));
    m_acousticsTabs->removeTab(2);
    delete standIn;
    m_acousticsTabs->setCurrentIndex(1);
}

void TfrmGraph::assessmentOutdated()
{
    m_assessmentOutdated = true;
    if (m_pnlAssessment && m_pnlAssessment->isVisibleTo(this) && !m_assessmentTimer->isActive())
        m_assessmentTimer->start();
}

void TfrmGraph::updateAssessment()
{
    if (!m_pnlAssessment || !m_pnlAssessment->isVisibleTo(this)) {
        // Events are marked while the page is on show only.
        if (!m_view->markedSpans().empty())
            m_view->setMarkedSpans({});
        return;
    }
    if (!m_assessmentOutdated)
        return;
    m_assessmentOutdated = false;
    m_assessmentTimer->stop();
    const GraphSeries& series = m_model.series;
    const Assessment assessment = assessSeries(series, nominalSpacing(series), m_pnlAssessment->settings());
    m_pnlAssessment->showAssessment(assessment);
    std::vector<std::pair<DateTime, DateTime>> spans;
    for (const NoiseEvent& e : assessment.events)
        spans.emplace_back(e.start, e.start + e.seconds / kSecondsPerDay);
    m_view->setMarkedSpans(std::move(spans));
}

// The limit goes into the model first because the alarm, the figures and the chart all take it
// from there. An empty level means no limit, which also ends a running alarm.
void TfrmGraph::limitChosen(std::optional<float> level)
{
    m_model.limitLevel = level;
    updateLimitAlarm();
    updateAcoustics();
    m_view->redraw();
}

void TfrmGraph::updateLimitAlarm()
{
    const std::optional<float> limit = m_model.limitLevel;
    // The alarm needs both a reading and a limit, and the reading must lie above the limit. With a
    // limit of 85, a reading of 85 leaves the alarm off and one of 85.1 switches it on.
    const bool on = m_latestReading && limit && *m_latestReading > *limit;
    m_view->setLimitAlarm(on);
    m_pnlAcoustics->setAlarm(on);
}

void TfrmGraph::onlineReadingTaken(float level)
{
    m_acousticIndex.reset();
    assessmentOutdated();
    m_latestReading = level;
    updateLimitAlarm();
}

// Forgetting the reading ends the alarm even if the last level was above the limit; otherwise it
// would stay on after the run.
void TfrmGraph::onlineRunEnded()
{
    m_latestReading.reset();
    updateLimitAlarm();
}

void TfrmGraph::copyAcoustics()
{
    const auto [series, between] = currentAcousticFigures();
    QGuiApplication::clipboard()->setText(acousticClipboardText(m_model.limitLevel, series, between, m_host.formats(), commonWeighting(m_model.series)));
}

// One press is all the button offers: it goes off here and comes back with the next zoomedIn.
void TfrmGraph::UndoZoom()
{
    m_view->undoZoom();
    m_undoZoom->setEnabled(false);
}

// A rate that has no entry in the list leaves the present choice as it is.
void TfrmGraph::selectRateEntry(double seconds)
{
    if (const std::optional<int> entry = rateEntryIndex(seconds))
        m_txtSamplingRate->setCurrentIndex(*entry);
}

void TfrmGraph::rateChosen(int index)
{
    if (m_host.marks().runActive) {
        const std::optional<int> entry = rateEntryIndex(m_host.realTimeRate());
        m_txtSamplingRate->setCurrentIndex(entry ? *entry : -1);
        m_host.messages().showMessage(kRateLockedDuringRun, this);
        return;
    }
    // The entries are written in the locale's decimal format, so they convert back under it.
    if (const std::optional<double> rate = parseDecimal(m_txtSamplingRate->itemText(index), m_host.formats()))
        m_host.setRealTimeRate(float(*rate));
}

void TfrmGraph::dataSetsGridClicked()
{
    const QList<QTableWidgetSelectionRange> ranges = m_grid2->selectedRanges();
    if (ranges.isEmpty())
        return;
    const int row = ranges.first().topRow();
    const QTableWidgetItem* date = m_grid2->item(row, 1);
    if (date && !date->text().isEmpty())
        m_host.dataSetClicked(*this, row);
}

// Lines the slider up with the plot, so that a thumb stands below its point. The plot's left edge
// is taken from chart to window to slider panel coordinates: at 50 in a chart that starts at 377
// it is 427 in the window, and 50 again in a panel that also starts at 377. It has to run again
// whenever the plot rectangle or the window's size changes.
void TfrmGraph::placeSlider()
{
    const QRect plot = m_view->plotRect();
    const int left = m_pnlSlider->mapFrom(this, m_view->mapTo(this, plot.topLeft())).x();
    // With the panel 25 pixels high the slider gets 21, leaving 2 free above and 2 below.
    m_slider->setGeometry(left, 2, plot.width(), m_pnlSlider->height() - 4);
}

// The mode is written to the host's shared state, but only this window's pointer changes at once.
// Other windows catch up when the mouse enters their plot.
void TfrmGraph::setClickMode(ClickMode mode)
{
    m_host.annotationState().clickMode = mode;
    updatePointer();
}

void TfrmGraph::updatePointer()
{
    switch (m_host.annotationState().clickMode) {
    case ClickMode::Standard:
        m_view->setPointer(Qt::ArrowCursor);
        break;
    case ClickMode::Text:
        m_view->setPointer(Qt::IBeamCursor);
        break;
    case ClickMode::Marker:
        m_view->setPointer(crossCursor());
        break;
    }
}

void TfrmGraph::chartClicked(QPoint pixel)
{
    const ChartHit hit = m_view->hitTest(pixel);
    if (hit.kind == ChartHitKind::DataPoint) {
        setDataPointMarker(m_model, hit.index, m_host.formats());
        m_view->redraw();
        return;
    }
    if (hit.kind == ChartHitKind::Annotation || hit.kind == ChartHitKind::CursorLine)
        return;
    AnnotationState& state = m_host.annotationState();
    const std::optional<QPoint> at = annotationClickPosition(state.clickMode, pixel, m_view->plotRect());
    if (!at)
        return;
    // Said before the text dialog opens, so no typed note is lost.
    if (!nextAnnotationSlot(m_model, state)) {
        m_host.messages().showMessage(GetText(u"TfrmGraph.msgNoFreeSlot"), this);
        return;
    }
    const QPointF value = m_view->pixelToPlot(*at);
    if (state.clickMode == ClickMode::Text) {
        TfrmAnnoEdit dialog(this);
        if (dialog.exec() != QDialog::Accepted)
            return;
        AddAnnotation(m_model, state, AnnotationSymbol::None, value.x(), value.y(), dialog.text());
    } else {
        AddAnnotation(m_model, state, AnnotationSymbol::Cross, value.x(), value.y());
    }
    m_view->redraw();
}

void TfrmGraph::chartMouseMoved(QPoint pixel)
{
    // Outside the plotting rectangle there is no value under the pointer; an old one would
    // read as current.
    if (!m_view->insidePlotRect(pixel)) {
        m_panel12->clear();
        return;
    }
    const QPointF value = m_view->pixelToPlot(pixel);
    m_panel12->setText(positionReadout(value.x(), value.y(), m_host.formats()));
}

void TfrmGraph::DeleteAnnotations()
{
    // The list is taken once and used both for the dialog and for the deletion, so the row numbers
    // chosen refer to the same entries. Building it again in between could shift them.
    const std::vector<DeleteListRow> rows = deleteListRows(m_model);
    TfrmDelAnno dialog(rows, m_host.formats(), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The range counts from 1 and includes both ends, as the grid shows it. Without a selection
    // nothing is deleted.
    if (const auto range = dialog.selectedRows()) {
        deleteListedRows(m_model, rows, range->first, range->second);
        m_view->redraw();
    }
}

int TfrmGraph::showCustomizeDialog(std::initializer_list<TfrmCustomize::Page> hidden)
{
    TfrmCustomize dialog(m_model.look, this, hidden);
    const int result = dialog.exec();
    if (result != QDialog::Accepted)
        return result;
    m_model.look = dialog.look();
    m_view->redraw();
    if (m_host.messages().ask({kAskKeepLook, Choice::YesNo, std::nullopt, windowTitle()}, this) == Answer::Yes) {
        if (const std::optional<QString> error = SaveGraphTemplate(m_model, m_host.templateFolder()))
            m_host.messages().showError(*error, this);
    }
    return result;
}

void TfrmGraph::printGraph(QPrinter& printer)
{
    using Page = TfrmCustomize::Page;
    // Hiding these four leaves the style page. The result is not looked at, so cancelling this
    // dialog goes on to the printer dialog with the look unchanged, while OK changes the look on
    // the screen too.
    showCustomizeDialog({Page::Fonts, Page::Titles, Page::Plot, Page::Subsets});
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    printChart(printer);
}

void TfrmGraph::printChart(QPrinter& printer)
{
    QPainter painter(&printer);
    // The painter's origin is already the corner of the printable area, so the rectangle starts at
    // 0, 0 and takes only its size from pageRect. Using its position as well would add the margins
    // twice.
    m_view->render(painter, QRectF(QPointF(0, 0), printer.pageRect(QPrinter::DevicePixel).size()));
}

bool TfrmGraph::queryClose()
{
    UnsavedMarks& marks = m_host.marks().unsaved;
    const CloseQuestion question = closeQuestion(m_role, marks);
    if (question.text.isEmpty())
        return true;
    UnsavedMarks after;
    // The box names the window it is about.
    switch (m_host.messages().ask({question.text, Choice::YesNoCancel, std::nullopt, windowTitle()}, this)) {
    case Answer::Yes:
        // Only a written file lets the readings go; otherwise they stay, still marked.
        if (!(question.save == CloseQuestion::Save::DataSet ? m_host.saveDataSetGraph(*this) : m_host.saveGraph(*this)))
            return false;
        after = question.afterYes;
        break;
    case Answer::No:
        after = question.afterNo;
        break;
    default:
        return false;
    }
    marks = after;
    return true;
}

void TfrmGraph::closeEvent(QCloseEvent* event)
{
    if (m_closed) {
        event->accept();
        return;
    }
    if (!queryClose()) {
        event->ignore();
        return;
    }
    m_closed = true;
    // Only the window that holds the download gives up its unsaved mark.
    if (m_role == GraphRole::DataSet)
        m_host.marks().unsaved.dataSet = false;
    m_host.graphWindowClosed(*this);
    event->accept();
}

void TfrmGraph::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Shown the first time in an area smaller than the window: it gets the area's size, and
    // its scroll bars reach what does not fit.
    if (m_subWindow && !m_fittedToArea) {
        m_fittedToArea = true;
        // The designed size, as far as the area has room.
        QMdiArea* area = m_subWindow->mdiArea();
        const QSize room = area ? area->viewport()->size() : QSize();
        if (!room.isEmpty()) {
            const QSize frame = m_subWindow->size() - size();
            const QRect wanted(m_subWindow->pos(), kDesignedSize + frame);
            m_subWindow->setGeometry(fitInto(wanted, QRect(QPoint(0, 0), room)));
        }
    }
    for (int i = 0; i < int(kRateEntries.size()); ++i)
        m_txtSamplingRate->setItemText(i, formatLevel(kRateEntries[std::size_t(i)], m_host.formats()));
    m_modeGroup->actions().first()->setChecked(true);
    setClickMode(ClickMode::Standard);
    placeSlider();
}

void TfrmGraph::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The layout may move the chart without changing its plot rectangle, so the slider is placed
    // here too and not only on plotRectChanged.
    placeSlider();
}

bool TfrmGraph::event(QEvent* event)
{
    // Inside an area every child gets this when the main window becomes active; there the
    // area's activation of this child counts.
    if (event->type() == QEvent::WindowActivate && !m_subWindow)
        activated();
    return QWidget::event(event);
}

bool TfrmGraph::eventFilter(QObject* watched, QEvent* event)
{
    // The click mode is shared by every graph window, so the pointer follows it on entry.
    if (watched == m_view->plot() && event->type() == QEvent::Enter)
        updatePointer();
    // Once the pointer has left the plot no more moves arrive to clear the readout, so the last
    // value would stay on display.
    if (watched == m_view->plot() && event->type() == QEvent::Leave)
        m_panel12->clear();
    // The events are only watched, not consumed; the base class lets them go on to the plot.
    return QWidget::eventFilter(watched, event);
}

// Reached by two ways, the area's signal for a framed window and WindowActivate for a free one.
// Both tell the host to switch off output to the graph.
void TfrmGraph::activated()
{
    m_host.setOutputToGraphEnabled(false);
}
