#pragma once
#include "platform/Dialogs.h"

#include <QList>
#include <QStringList>
#include <deque>
#include <functional>

namespace parlevo {

/**
 * A Dialogs for tests: records every box shown, with what Enter and Escape would give on it,
 * and answers from scripts. A box with only OK is answered OK without a script. A question is
 * answered by whichever came first in the order scripted: the next reply of its own kind
 * (answer() for a message, pick() for a choice, type() for an input box) or the next key
 * (pressEnter(), pressEscape(), for a question of any kind). A question nothing was scripted
 * for is answered as Escape would answer it and counted in unexpected.
 */
class ScriptedDialogs : public Dialogs {
public:
    struct Shown {
        enum Kind { Message, Choice, Input } kind;
        QString prompt{};
        Buttons buttons = Buttons::Ok;
        QString defaultText{};
        QStringList captions{};     // of a choice
        Answer enter = Answer::Ok;  // of a message: what Enter answers
        Answer escape = Answer::Ok; // of a message: what Escape and the close box answer
        int enterIndex = -1;        // of a choice: the button Enter presses
        int closed = -1;            // of a choice: what Escape and the close box give

        /** The caption of the button Enter presses ("OK" on an input box). */
        QString enterCaption() const;
        /**
         * The caption of the button Escape and the close box answer as ("キャンセル" on an
         * input box); empty when they close a choice without any of its buttons.
         */
        QString escapeCaption() const;
    };
    /** A reply in the order it was scripted. */
    template <class T> struct Scripted {
        T value;
        unsigned long long order;
    };
    enum class Key { Enter, Escape };

    using Dialogs::choose;
    using Dialogs::message;
    Answer message(const QString& prompt, Buttons buttons, Answer enter, Answer escape) override;
    int choose(const QString& prompt, const QStringList& captions, int enter, int closed) override;
    QString input(const QString& prompt, const QString& defaultText) override;
    /** The file chooser: answered by saveAs (the path offered goes in savesOffered); unset, cancelled. */
    QString saveFileName(const QString& caption, const QString& proposed, const QString& filter) override;

    /** What the file chooser answers, given the path it offers: a path, or empty for cancelled. */
    std::function<QString(const QString& proposed)> saveAs;
    QStringList savesOffered;

    void answer(Answer a) { answers.push_back({a, m_next++}); }
    /** The next choice presses the button of this index (or closes, when it is not one). */
    void pick(int index) { picks.push_back({index, m_next++}); }
    void type(const QString& text) { inputs.push_back({text, m_next++}); }
    /** The next question presses Enter: its default button, or the input box's text as shown. */
    void pressEnter() { keys.push_back({Key::Enter, m_next++}); }
    /** The next question is closed by Escape: its escape answer, `closed`, or the empty text. */
    void pressEscape() { keys.push_back({Key::Escape, m_next++}); }

    /** The prompts of the message boxes shown, in order. */
    QStringList messages() const;
    /** The prompts of the input boxes shown, in order. */
    QStringList inputPrompts() const;
    void clear();

    std::deque<Scripted<Answer>> answers;
    std::deque<Scripted<int>> picks;
    std::deque<Scripted<QString>> inputs;
    std::deque<Scripted<Key>> keys;
    QList<Shown> shown;
    int unexpected = 0;

private:
    enum class From { Own, Key, Nothing };
    /** Where the next reply to a question of this kind comes from: the first scripted. */
    template <class T> From nextFrom(const std::deque<Scripted<T>>& own) const {
        if (keys.empty())
            return own.empty() ? From::Nothing : From::Own;
        return !own.empty() && own.front().order < keys.front().order ? From::Own : From::Key;
    }
    template <class T> static T take(std::deque<Scripted<T>>& queue) {
        T value = queue.front().value;
        queue.pop_front();
        return value;
    }

    unsigned long long m_next = 0;
};

} // namespace parlevo
