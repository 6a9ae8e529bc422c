#pragma once
#include "toolkit/core/Dialogs.h"

namespace parlevo {

/** The real message box (QMessageBox) and input box (QInputDialog). */
class QtDialogs : public Dialogs {
public:
    Answer message(const QString& prompt, Buttons buttons) override;
    int choose(const QString& prompt, const QStringList& captions, int closed) override;
    QString input(const QString& prompt, const QString& defaultText) override;
};

} // namespace parlevo
