/*
 * Declares the dialogs that block in a modal box until the user answers; one dismissed without a
 * choice gives back the caller's fallback answer or index, or, for text, a null string.
 */
#pragma once
#include "platform/Dialogs.h"

namespace parlevo {

/** The real message box (QMessageBox) and input box (QInputDialog). */
class QtDialogs : public Dialogs {
public:
    using Dialogs::choose;
    using Dialogs::message;
    Answer message(const QString& prompt, Buttons buttons, Answer enter, Answer escape) override;
    int choose(const QString& prompt, const QStringList& captions, int enter, int closed) override;
    QString input(const QString& prompt, const QString& defaultText) override;
    QString saveFileName(const QString& caption, const QString& proposed, const QString& filter) override;
};

} // namespace parlevo
