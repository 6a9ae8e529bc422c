#pragma once
#include "toolkit/core/Dialogs.h"

#include <QList>
#include <QStringList>
#include <deque>

namespace parlevo {

/**
 * A Dialogs for tests: records every box shown and answers from queues.
 * A box with only OK is answered OK without using the queue. A question with an empty
 * queue is answered Cancel (No for Yes-No, closed for a choice, the empty text for an input
 * box) and counted in unexpected.
 */
class ScriptedDialogs : public Dialogs {
public:
    struct Shown {
        enum Kind { Message, Choice, Input } kind;
        QString prompt;
        Buttons buttons = Buttons::Ok;
        QString defaultText;
        QStringList captions; // of a choice
    };

    Answer message(const QString& prompt, Buttons buttons) override;
    int choose(const QString& prompt, const QStringList& captions, int closed) override;
    QString input(const QString& prompt, const QString& defaultText) override;

    void answer(Answer a) { answers.push_back(a); }
    /** The next choice presses the button of this index (or closes, when it is not one). */
    void pick(int index) { picks.push_back(index); }
    void type(const QString& text) { inputs.push_back(text); }

    /** The prompts of the message boxes shown, in order. */
    QStringList messages() const;
    /** The prompts of the input boxes shown, in order. */
    QStringList inputPrompts() const;
    void clear();

    std::deque<Answer> answers;
    std::deque<int> picks;
    std::deque<QString> inputs;
    QList<Shown> shown;
    int unexpected = 0;
};

} // namespace parlevo
