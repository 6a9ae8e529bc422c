#pragma once
#include "toolkit/core/Dialogs.h"

namespace parlevo {

/**
 * Passes every box on to another Dialogs until it is made quiet; from then on each box is
 * answered as Escape would answer it, without being shown (Cancel, or No where there is no
 * Cancel; `closed` for a choice; the empty text). Used once the program is asked to end by a
 * signal or the session manager, when nobody is there to answer.
 */
class QuietDialogs : public Dialogs {
public:
    explicit QuietDialogs(Dialogs& shown) : m_shown(shown) {}

    void setQuiet(bool quiet) { m_quiet = quiet; }

    Answer message(const QString& prompt, Buttons buttons) override {
        if (!m_quiet)
            return m_shown.message(prompt, buttons);
        return buttons == Buttons::Ok ? Answer::Ok : buttons == Buttons::YesNo ? Answer::No : Answer::Cancel;
    }
    int choose(const QString& prompt, const QStringList& captions, int closed) override {
        return m_quiet ? closed : m_shown.choose(prompt, captions, closed);
    }
    QString input(const QString& prompt, const QString& defaultText) override {
        return m_quiet ? QString() : m_shown.input(prompt, defaultText);
    }

private:
    Dialogs& m_shown;
    bool m_quiet = false;
};

} // namespace parlevo
