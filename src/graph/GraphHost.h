#pragma once

#include "assess/Assessment.h"
#include "core/MessageView.h"
#include "core/ProgramMarks.h"
#include "core/SystemFormats.h"
#include "graphmodel/Annotations.h"

#include <QList>
#include <QString>

class QMdiArea;
class TfrmGraph;

// What a graph window needs from the program around it. The main window implements it;
// the widget tests use a fake. Everything runs on the user-interface thread.
class GraphHost {
public:
    virtual ~GraphHost() = default;

    // Where graph windows are placed as child windows; none leaves a window top-level.
    virtual QMdiArea* mdiArea() = 0;
    virtual const SystemFormats& formats() const = 0;
    // The program-wide annotation counter and click mode.
    virtual AnnotationState& annotationState() = 0;
    // The folder of the graph template ("template" beside the program).
    virtual QString templateFolder() const = 0;

    virtual ProgramMarks& marks() = 0;
    // The program's boxes; a graph window's are shown over it and its close question names
    // it under the question.
    virtual MessageView& messages() = 0;
    virtual float realTimeRate() const = 0;
    virtual void setRealTimeRate(float seconds) = 0;

    // The main window's "Ausgabe Tabelle Grafik" button; a graph window disables it when it
    // becomes active.
    virtual void setOutputToGraphEnabled(bool enabled) = 0;

    // The save commands for a graph window; true only when a file was really written (a
    // cancelled dialog or a failed write gives false).
    virtual bool saveDataSetGraph(TfrmGraph& window) = 0;
    virtual bool saveGraph(TfrmGraph& window) = 0;
    // The commands behind the window's own controls that belong to other parts of the
    // program: the data sets grid, the live graph's "Clear" and "Daten Export".
    virtual void dataSetClicked(TfrmGraph& window, int index) = 0;
    virtual void clearLiveGraph(TfrmGraph& window) = 0;
    virtual void copyGraphToClipboard(TfrmGraph& window) = 0;

    // The window has agreed to close and is going away. The main window forgets its
    // reference to it; for the live graph window it also unchecks "Onlinemessung  Grafik",
    // ends a running measurement without trimming, sets the reading count to 0, enables
    // Start only while connected and disables Stop.
    virtual void graphWindowClosed(TfrmGraph& window) = 0;

    // The heights the user last gave a graph window's plot and statistics panel, which a new
    // window starts with (empty: the designed ones), and a move of the splitter between them.
    virtual QList<int> chartSplitterSizes() const { return {}; }
    // The assessment page's settings as the user left them, which a new page starts with,
    // and a change of them.
    virtual AssessmentSettings assessmentSettings() const { return {}; }
    virtual void assessmentSettingsChanged(const AssessmentSettings& settings) { static_cast<void>(settings); }
    virtual void chartSplitterMoved(const QList<int>& sizes) { static_cast<void>(sizes); }
};
