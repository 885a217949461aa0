#pragma once

#include "Answer.h"

#include <QString>

#include <optional>
#include <utility>

class QObject;

// The buttons a question offers.
enum class Choice { YesNo, YesNoCancel, OkCancelRetry, CancelRetry };

struct Question {
    // enter: the answer Enter gives, none leaving it to the box; about: a line under the
    // question, such as the window it is about.
    Question(QString text, Choice choice, std::optional<Answer> enter = std::nullopt, QString about = {})
        : text(std::move(text)), choice(choice), enter(enter), about(std::move(about))
    {
    }

    QString text;
    Choice choice;
    std::optional<Answer> enter;
    QString about;
};

// The program's message and question boxes, with its captions ("Bestätigen", "Ja", "Nein",
// ...), one for every part of it: the window program shows them over its main window, or
// over the window `over` names (a widget, which the logic passes on without knowing it);
// the command line writes them to the terminal; tests record them.
class MessageView {
public:
    virtual ~MessageView() = default;

    virtual void showMessage(const QString& text, QObject* over = nullptr) = 0;
    // The program's general error box.
    virtual void showError(const QString& text, QObject* over = nullptr) = 0;
    // The button pressed. A box dismissed with Escape or its close box answers Cancel, or No
    // where it offers no Cancel.
    virtual Answer ask(const Question& question, QObject* over = nullptr) = 0;
};

// The answer of a box dismissed with Escape.
inline Answer escapeAnswer(Choice choice)
{
    return choice == Choice::YesNo ? Answer::No : Answer::Cancel;
}

// Yes and No over the main window, Yes the default; true for Yes.
inline bool askYesNo(MessageView& messages, const QString& text)
{
    return messages.ask({text, Choice::YesNo, Answer::Yes}) == Answer::Yes;
}
