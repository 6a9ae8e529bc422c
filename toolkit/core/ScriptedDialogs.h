#pragma once
#include "toolkit/core/Dialogs.h"

#include <QList>
#include <QStringList>
#include <deque>

namespace parlevo {

/**
 * A Dialogs for tests: records every box shown and answers from queues.
 * A box with only OK is answered OK without using the queue. A question with an empty
 * queue is answered Cancel (No for Yes-No) and counted in unexpected; an input box with
 * an empty queue answers as Cancel does (the empty text).
 */
class ScriptedDialogs : public Dialogs {
public:
    struct Shown {
        enum Kind { Message, Input } kind;
        QString prompt;
        Buttons buttons = Buttons::Ok;
        QString defaultText;
    };

    Answer message(const QString& prompt, Buttons buttons) override;
    QString input(const QString& prompt, const QString& defaultText) override;

    void answer(Answer a) { answers.push_back(a); }
    void type(const QString& text) { inputs.push_back(text); }

    /** The prompts of the message boxes shown, in order. */
    QStringList messages() const;
    /** The prompts of the input boxes shown, in order. */
    QStringList inputPrompts() const;
    void clear();

    std::deque<Answer> answers;
    std::deque<QString> inputs;
    QList<Shown> shown;
    int unexpected = 0;
};

} // namespace parlevo
