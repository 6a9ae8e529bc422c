#pragma once
#include "platform/Dialogs.h"

namespace parlevo {

/**
 * Passes every box on to another Dialogs until it is made quiet; from then on each box is
 * answered as Escape would answer it, without being shown (the box's escape answer; `closed`
 * for a choice; the empty text). Used once the program is asked to end by a signal or the
 * session manager, when nobody is there to answer. Every question that can lose text names
 * the answer that keeps it as its escape answer, so a quiet answer never loses any.
 */
class QuietDialogs : public Dialogs {
public:
    explicit QuietDialogs(Dialogs& shown) : m_shown(shown) {}

    void setQuiet(bool quiet) { m_quiet = quiet; }

    using Dialogs::choose;
    using Dialogs::message;
    Answer message(const QString& prompt, Buttons buttons, Answer enter, Answer escape) override {
        if (!m_quiet)
            return m_shown.message(prompt, buttons, enter, escape);
        return offers(buttons, escape) ? escape : lastAnswer(buttons);
    }
    int choose(const QString& prompt, const QStringList& captions, int enter, int closed) override {
        return m_quiet ? closed : m_shown.choose(prompt, captions, enter, closed);
    }
    QString input(const QString& prompt, const QString& defaultText) override {
        return m_quiet ? QString() : m_shown.input(prompt, defaultText);
    }
    QString saveFileName(const QString& caption, const QString& proposed, const QString& filter) override {
        return m_quiet ? QString() : m_shown.saveFileName(caption, proposed, filter);
    }

private:
    Dialogs& m_shown;
    bool m_quiet = false;
};

} // namespace parlevo
