#pragma once

#include "graphmodel/AcousticFigures.h"
#include "graphmodel/Annotations.h"
#include "graphmodel/ChartModel.h"
#include "graphmodel/GraphField.h"
#include "graphmodel/GraphRole.h"
#include "graph/TfrmCustomize.h"

#include <QWidget>

#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <utility>

class AcousticsPanel;
class AssessmentPanel;
class ChartView;
class GraphHost;
class QActionGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QMdiSubWindow;
class QPrinter;
class QPushButton;
class QSplitter;
class QTabWidget;
class QTableWidget;
class QTimer;
class QToolBar;
class QToolButton;
class TwoThumbSlider;

// The child window that shows one series: info panel, chart, cursors with their
// statistics, notes and markers, zoom; and for the data-set role the data sets grid.
class TfrmGraph : public QWidget {
    Q_OBJECT
public:
    // Placed in the host's MDI area when it has one; destroys itself when closed.
    TfrmGraph(GraphRole role, GraphHost& host, QWidget* parent = nullptr);
    ~TfrmGraph() override;

    GraphRole role() const { return m_role; }
    ChartModel& chart() { return m_model; }
    const ChartModel& chart() const { return m_model; }
    ChartView* view() const { return m_view; }
    // The MDI child window frame when placed in one, else this window.
    QWidget* outerWindow();

    // After the series changed: hands it to the chart and redraws.
    void refreshChart();
    // Info panel from the series, slider range and thumbs, cursors and their statistics.
    void RefreshGraphSummary();
    // The slider for the series as it is now: range 0 .. N - 1, thumbs at N div 3 and
    // 2N div 3; the cursors follow only with ShowCursors.
    void resetSlider();
    // After the series was prepared anew (the live graph's Clear): hands it to the chart,
    // sets the slider from its point count and empties the position readout, whose last
    // value belongs to the old series.
    void seriesReset();
    // The cursors where the slider's thumbs are, with their fields, and the whole chart
    // redrawn (the series may have changed too).
    void ShowCursors();
    void UpdateCursorStatistics();
    void UndoZoom();
    // Asks the close questions without closing: the main window asks every child before
    // it closes, or before Exit. True when the window may go.
    bool queryClose();
    void DeleteAnnotations();
    // Empties the cursor fields (an online run starts).
    void clearCursorFields();
    // Selects the rate entry that shows a rate, by the program, so it triggers nothing.
    void selectRateEntry(double seconds);
    // The online run reports every reading it stores, and its end: while the latest
    // reading of a run lies above the limit level, the window shows the alarm.
    void onlineReadingTaken(float level);
    void onlineRunEnded();

    // Opens the customisation dialog with some pages hidden; on OK the look is taken over
    // and the user is asked whether it becomes the template. Gives the dialog's result
    // (1 for OK).
    int showCustomizeDialog(std::initializer_list<TfrmCustomize::Page> hidden = {});
    // The print command for a graph window: the style page of the customisation dialog,
    // then the print dialog, then one page with the chart.
    void printGraph(QPrinter& printer);
    // One page with the chart, fitted into the printable area.
    void printChart(QPrinter& printer);

    QLineEdit* field(GraphField which) const;
    QComboBox* txtSamplingRate() const { return m_txtSamplingRate; }
    TwoThumbSlider* slider() const { return m_slider; }
    QTableWidget* grid2() const { return m_grid2; }
    QLabel* panel12() const { return m_panel12; }
    QToolButton* toolButton(const QString& name) const;
    QPushButton* undoZoomButton() const { return m_undoZoom; }
    QWidget* infoPanel() const { return m_pnlGraphStatistic; }
    QWidget* statisticPanel() const { return m_pnlStatistic; }
    QWidget* dataSetsPanel() const { return m_pnlDataSets; }
    AcousticsPanel* acousticsPanel() const { return m_pnlAcoustics; }
    // The acoustics panel and the assessment page, shown with tbtnAcoustics.
    QTabWidget* acousticsTabs() const { return m_acousticsTabs; }
    // Empty until the page was first chosen.
    AssessmentPanel* assessmentPanel() const { return m_pnlAssessment; }
    // The assessment page from the series as it is now, when it is on show.
    void updateAssessment();
    int cursorA() const { return m_cursorA; }
    int cursorB() const { return m_cursorB; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // The arrow keys step the selected cursor by one reading, Page Up and Page Down by a
    // tenth of the view.
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void cursorLineDragged(int line, double x);
    // The cursor fields, lines and statistics from the thumbs; false when there are no cursors.
    bool placeCursors();
    // A thumb moved: only the cursor lines' layer is drawn again, not the series.
    void cursorMoved();
    void buildToolBar();
    QWidget* buildInfoPanel();
    QWidget* buildStatisticPanel();
    QWidget* buildDataSetsPanel();
    // The weighting field and the acoustics panel's captions, after the series changed.
    void showWeighting();
    QLineEdit* addField(GraphField which, const QString& name, const QString& spoken, const QString& initial = {});

    void activated();
    void placeSlider();
    // The slider reset, the cursors shown from it.
    void bindSlider();
    void updatePointer();
    void setClickMode(ClickMode mode);
    void chartClicked(QPoint pixel);
    void chartMouseMoved(QPoint pixel);
    void rateChosen(int index);
    void dataSetsGridClicked();
    // The acoustics panel from the series and the cursors; nothing while it is hidden.
    void updateAcoustics();
    // The series changed: the assessment page follows soon, once for many readings.
    void assessmentOutdated();
    void buildAssessmentPage();
    std::pair<std::optional<AcousticFigures>, std::optional<AcousticFigures>> currentAcousticFigures();
    void limitChosen(std::optional<float> level);
    void updateLimitAlarm();
    void copyAcoustics();

    GraphRole m_role;
    GraphHost& m_host;
    ChartModel m_model;
    ChartView* m_view;
    QMdiSubWindow* m_subWindow = nullptr;
    bool m_closed = false;
    int m_cursorA = 0;
    int m_cursorB = 0;

    QToolBar* m_toolBar = nullptr;
    QAction* m_clearSeparator = nullptr;
    QAction* m_clearAction = nullptr;
    QActionGroup* m_modeGroup = nullptr;
    QPushButton* m_undoZoom = nullptr;
    QWidget* m_pnlGraphStatistic = nullptr;
    QWidget* m_pnlStatistic = nullptr;
    QWidget* m_pnlSlider = nullptr;
    QWidget* m_pnlDataSets = nullptr;
    QSplitter* m_chartSplitter = nullptr;
    bool m_fittedToArea = false;
    QComboBox* m_txtSamplingRate = nullptr;
    TwoThumbSlider* m_slider = nullptr;
    QTableWidget* m_grid2 = nullptr;
    QLabel* m_panel12 = nullptr;
    std::map<GraphField, QLineEdit*> m_fields;

    AcousticsPanel* m_pnlAcoustics = nullptr;
    AssessmentPanel* m_pnlAssessment = nullptr;
    QTabWidget* m_acousticsTabs = nullptr;
    QTimer* m_assessmentTimer = nullptr;
    bool m_assessmentOutdated = true;
    // Made on demand from the series; dropped whenever the series may have changed.
    std::unique_ptr<AcousticIndex> m_acousticIndex;
    std::optional<float> m_latestReading; // of a running online measurement
};
