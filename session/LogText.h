#pragma once
#include "durability/RecoveryJournal.h"

#include <QString>

namespace parlevo {

/**
 * The day's log as the run's logic reads and changes it, without the widget that shows it.
 * Every change must reach the undo step (UndoStep::logChanged()) and the journal before the
 * changing call returns, as the log view's change notification does.
 */
class LogText {
public:
    virtual ~LogText() = default;
    virtual qsizetype length() const = 0;
    virtual QString mid(qsizetype index, qsizetype count) const = 0;
    /** The whole text (one pass over it). */
    virtual QString text() const = 0;
    /** The text as it stands now, for the journal's thread to read while the log changes. */
    virtual TextSnapshot snapshot() const = 0;
    virtual void append(const QString& tail) = 0;
    virtual void truncate(qsizetype length) = 0;
    virtual void setText(const QString& text) = 0;
    /** Shows the end of the log (a no-op where nothing shows it). */
    virtual void moveCaretToEnd() = 0;
};

} // namespace parlevo
