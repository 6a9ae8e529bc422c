#pragma once
#include <QString>
#include <QStringList>

namespace parlevo {

/** Buttons of a message box. */
enum class Buttons { Ok, YesNo, YesNoCancel };

/** What the user answered. */
enum class Answer { Ok, Yes, No, Cancel };

/** Whether a box with these buttons can give this answer. */
constexpr bool offers(Buttons buttons, Answer answer) {
    switch (buttons) {
    case Buttons::Ok:
        return answer == Answer::Ok;
    case Buttons::YesNo:
        return answer == Answer::Yes || answer == Answer::No;
    case Buttons::YesNoCancel:
        return answer != Answer::Ok;
    }
    return false;
}

/** The first button of a box: what Enter presses unless the caller names another. */
constexpr Answer firstAnswer(Buttons buttons) {
    return buttons == Buttons::Ok ? Answer::Ok : Answer::Yes;
}

/** The last button of a box: what Escape and the close box answer unless the caller names another. */
constexpr Answer lastAnswer(Buttons buttons) {
    return buttons == Buttons::Ok ? Answer::Ok : buttons == Buttons::YesNo ? Answer::No : Answer::Cancel;
}

/** The caption of an answer's button. */
inline QString captionOf(Answer answer) {
    switch (answer) {
    case Answer::Yes:
        return QStringLiteral("はい");
    case Answer::No:
        return QStringLiteral("いいえ");
    case Answer::Cancel:
        return QStringLiteral("キャンセル");
    case Answer::Ok:
        break;
    }
    return QStringLiteral("OK");
}

/**
 * The message box and the input box. Every box the program shows goes through one
 * instance of this, so tests can answer it from a script and never block.
 *
 * A question that can throw the user's text away names the answer that keeps it as both
 * `enter` and `escape`, so that neither a reflexive Enter nor closing the box loses anything.
 */
class Dialogs {
public:
    virtual ~Dialogs() = default;

    /**
     * Shows a message or a question and returns the answer. Enter presses the button of
     * `enter`; Escape and the title bar's close box answer `escape`. Both are answers the
     * buttons offer (an answer they do not offer falls back to the first or last button).
     */
    virtual Answer message(const QString& prompt, Buttons buttons, Answer enter, Answer escape) = 0;
    /** As above, Enter pressing the first button and Escape answering the last. */
    Answer message(const QString& prompt, Buttons buttons) {
        return message(prompt, buttons, firstAnswer(buttons), lastAnswer(buttons));
    }

    /**
     * Asks a question with buttons of its own, captioned in order. Enter presses the button of
     * index `enter`. Returns the index of the button pressed, or `closed` when the box is closed
     * without one (Escape, the title bar's close box); `closed` may be a button's index.
     */
    virtual int choose(const QString& prompt, const QStringList& captions, int enter, int closed) = 0;
    /** As above, Enter pressing the first button. */
    int choose(const QString& prompt, const QStringList& captions, int closed) {
        return choose(prompt, captions, 0, closed);
    }

    /** Asks for a line of text; Enter gives the text in the field, Cancel or Escape the empty text. */
    virtual QString input(const QString& prompt, const QString& defaultText) = 0;

    /**
     * Asks where to save a file, offering `proposed` (a path), with the chooser's `filter`; the
     * path chosen, or the empty text when cancelled. Replacing a file there is the caller's
     * question, not the chooser's.
     */
    virtual QString saveFileName(const QString& caption, const QString& proposed, const QString& filter) = 0;
};

} // namespace parlevo
