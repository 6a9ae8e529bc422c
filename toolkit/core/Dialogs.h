#pragma once
#include <QString>
#include <QStringList>

namespace parlevo {

/** Buttons of a message box. */
enum class Buttons { Ok, YesNo, YesNoCancel };

/** What the user answered. */
enum class Answer { Ok, Yes, No, Cancel };

/**
 * The message box and the input box. Every box the program shows goes through one
 * instance of this, so tests can answer it from a script and never block.
 */
class Dialogs {
public:
    virtual ~Dialogs() = default;
    /** Shows a message or a question and returns the answer. */
    virtual Answer message(const QString& prompt, Buttons buttons) = 0;
    /**
     * Asks a question with buttons of its own, captioned in order; the first is the default
     * (Enter presses it). Returns the index of the button pressed, or `closed` when the box is
     * closed without one (Escape, the title bar's close box).
     */
    virtual int choose(const QString& prompt, const QStringList& captions, int closed) = 0;
    /** Asks for a line of text; Cancel gives the empty text. */
    virtual QString input(const QString& prompt, const QString& defaultText) = 0;
};

} // namespace parlevo
