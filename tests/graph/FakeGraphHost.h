#pragma once

#include "graph/GraphHost.h"
#include "graph/TfrmGraph.h"
#include "support/TestFormats.h"

#include <QMdiArea>

#include <deque>
#include <vector>

// Records what a graph window asks of the program and answers its questions from a list.
class FakeGraphHost : public GraphHost {
public:
    SystemFormats systemFormats = kGermanFullYear;
    AnnotationState annotations;
    QString folder;
    QMdiArea* area = nullptr;
    bool onlineMark = false;
    bool dataSetMark = false;
    bool running = false;
    float rate = 0.2f;
    bool saveWrites = true;

    std::deque<QMessageBox::StandardButton> answers;
    std::vector<QString> questions;
    std::vector<QString> questionsAbout;
    std::vector<QString> messages;
    std::vector<QString> errors;
    std::vector<QString> saves; // "SaveDataSetGraph" or "SaveGraph"
    std::vector<int> dataSetsShown;
    std::vector<bool> outputToGraph;
    int clears = 0;
    int exports = 0;
    std::vector<TfrmGraph*> closed;

    QMdiArea* mdiArea() override { return area; }
    const SystemFormats& formats() const override { return systemFormats; }
    AnnotationState& annotationState() override { return annotations; }
    QString templateFolder() const override { return folder; }
    bool unsavedOnline() const override { return onlineMark; }
    void setUnsavedOnline(bool on) override { onlineMark = on; }
    bool unsavedDataSet() const override { return dataSetMark; }
    void setUnsavedDataSet(bool on) override { dataSetMark = on; }
    bool runActive() const override { return running; }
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
    QMessageBox::StandardButton ask(QWidget*, const QString& text, QMessageBox::StandardButtons, const QString& about) override
    {
        questions.push_back(text);
        questionsAbout.push_back(about);
        if (answers.empty())
            return QMessageBox::Cancel;
        const QMessageBox::StandardButton answer = answers.front();
        answers.pop_front();
        return answer;
    }
    void showMessage(QWidget*, const QString& text) override { messages.push_back(text); }
    void showError(QWidget*, const QString& text) override { errors.push_back(text); }
};
