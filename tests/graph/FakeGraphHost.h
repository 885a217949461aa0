#pragma once

#include "graph/GraphHost.h"
#include "graph/TfrmGraph.h"
#include "support/TestFormats.h"

#include <QMdiArea>

#include <deque>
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
