#pragma once

#include "graph/GraphHost.h"
#include "graph/TfrmGraph.h"
#include "graphmodel/ChartPreparation.h"
#include "support/TestFormats.h"

#include <QCoreApplication>
#include <QMdiArea>
#include <QPointer>

#include <deque>
#include <functional>
#include <vector>

// Records what a graph window asks of the program and answers its questions from a list
// (Cancel when it is empty).
class FakeGraphHost : public GraphHost, public MessageView {
public:
    SystemFormats systemFormats = kGermanFullYear;
    AnnotationState annotations;
    QString folder;
    QMdiArea* area = nullptr;
    ProgramMarks programMarks;
    float rate = 0.2f;
    bool saveWrites = true;

    std::deque<Answer> answers;
    std::vector<QString> questions;
    std::vector<QString> questionsAbout;
    std::vector<QString> messagesShown;
    std::vector<QString> errors;
    std::vector<QString> saves; // "SaveDataSetGraph" or "SaveGraph"
    std::vector<int> dataSetsShown;
    std::vector<bool> outputToGraph;
    int clears = 0;
    int exports = 0;
    // Not owned, and a window may be deleted after it reports its closing, so compare these
    // pointers but do not follow them.
    std::vector<TfrmGraph*> closed;

    QMdiArea* mdiArea() override { return area; }
    const SystemFormats& formats() const override { return systemFormats; }
    AnnotationState& annotationState() override { return annotations; }
    QString templateFolder() const override { return folder; }
    ProgramMarks& marks() override { return programMarks; }
    MessageView& messages() override { return *this; }
    float realTimeRate() const override { return rate; }
    void setRealTimeRate(float seconds) override { rate = seconds; }
    void setOutputToGraphEnabled(bool enabled) override { outputToGraph.push_back(enabled); }
    bool saveDataSetGraph(TfrmGraph&) override
    {
        saves.push_back(QStringLiteral("SaveDataSetGraph"));
        return saveWrites;
    }
    bool saveGraph(TfrmGraph&) override
    {
        saves.push_back(QStringLiteral("SaveGraph"));
        return saveWrites;
    }
    void dataSetClicked(TfrmGraph&, int index) override { dataSetsShown.push_back(index); }
    void clearLiveGraph(TfrmGraph&) override { ++clears; }
    void copyGraphToClipboard(TfrmGraph&) override { ++exports; }
    void graphWindowClosed(TfrmGraph& window) override { closed.push_back(&window); }
    Answer ask(const Question& question, QObject*) override
    {
        questions.push_back(question.text);
        questionsAbout.push_back(question.about);
        if (answers.empty())
            return Answer::Cancel;
        const Answer answer = answers.front();
        answers.pop_front();
        return answer;
    }
    void showMessage(const QString& text, QObject*) override { messagesShown.push_back(text); }
    void showError(const QString& text, QObject*) override { errors.push_back(text); }
};

// Lets the posted events, the deferred deletes among them, run.
inline void settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// n readings stepSeconds apart from start, level(i) each, in a chart prepared for just them.
inline void fillChart(ChartModel& chart, DateTime start, int n, double stepSeconds, const std::function<float(int)>& level)
{
    PrepareChart(chart, std::nullopt, 130.0f, 30.0f, start + (n - 1) * stepSeconds * kOneSecond, start, n);
    for (int i = 0; i < n; ++i) {
        chart.series.x[std::size_t(i)] = start + i * stepSeconds * kOneSecond;
        chart.series.y[std::size_t(i)] = level(i);
    }
}

// A file graph window over fillChart's readings at the size the widget tests take, shown and
// summed up as an opened file is; the caller closes it.
inline TfrmGraph* openFilledGraph(GraphHost& host, DateTime start, int n, double stepSeconds,
    const std::function<float(int)>& level)
{
    auto* window = new TfrmGraph(GraphRole::File, host);
    fillChart(window->chart(), start, n, stepSeconds, level);
    window->resize(1275, 709);
    window->show();
    window->RefreshGraphSummary();
    settle();
    return window;
}

// Closes the windows a test left open and lets their deletes run.
inline void closeGraphWindows(const std::vector<QPointer<TfrmGraph>>& windows)
{
    for (const QPointer<TfrmGraph>& w : windows)
        if (w)
            w->outerWindow()->close();
    settle();
}
