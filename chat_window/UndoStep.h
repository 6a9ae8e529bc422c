#pragma once
#include "core/AppState.h"
#include "session/LogText.h"

#include <QString>
#include <optional>

namespace parlevo {

/**
 * The one step of undo that alternates with redo, over AppState's UndoInput and UndoLog.
 * The log view's text is kept as a length and a tail (UndoLogText), so neither a post nor an
 * undo copies the whole log.
 */
class UndoStep {
public:
    explicit UndoStep(AppState& state) : m_state(state) {}

    bool available() const { return !m_state.UndoLog.isEmpty(); }
    /** Any change of the log view ends the undo; called inside the change. */
    void logChanged();
    /**
     * After an operation that appended to the log view, whose length before was oldLength:
     * the next undo takes the log back to that length and puts `input` into the input line.
     * An empty old log leaves no undo.
     */
    void afterAppend(const QString& input, qsizetype oldLength);
    /**
     * Swaps the log and the input line with the buffers. `input` is the input line's text now;
     * the result is the text to put into it, or nothing when no undo is available.
     */
    std::optional<QString> undo(LogText& log, const QString& input);

private:
    AppState& m_state;
};

} // namespace parlevo
