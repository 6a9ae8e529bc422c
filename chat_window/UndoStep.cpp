#include "chat_window/UndoStep.h"

#include <algorithm>

namespace parlevo {

void UndoStep::logChanged() {
    if (!m_state.UndoLog.isEmpty()) {
        m_state.UndoInput.clear();
        m_state.UndoLog.clear();
    }
}

void UndoStep::afterAppend(const QString& input, qsizetype oldLength) {
    // The view is the old text with something appended: its first oldLength characters are
    // the old text.
    m_state.UndoInput = input;
    m_state.UndoLog.keep = oldLength;
    m_state.UndoLog.tail.clear();
}

std::optional<QString> UndoStep::undo(LogText& log, const QString& input) {
    if (m_state.UndoLog.isEmpty())
        return std::nullopt;
    const QString putBack = m_state.UndoInput;
    // The log to put back is the view's first `keep` characters and `tail`; what the view holds
    // beyond `keep` becomes the next undo's tail. Only the ends of the text are touched. The
    // change empties the buffers (logChanged), so they are copied first and written after.
    const UndoLogText back = m_state.UndoLog;
    const qsizetype length = log.length();
    UndoLogText redo;
    redo.keep = std::min(back.keep, length);
    redo.tail = log.mid(redo.keep, length - redo.keep);
    if (back.tail.isEmpty() && length >= back.keep)
        log.truncate(back.keep);
    else if (length == back.keep)
        log.append(back.tail);
    else
        log.setText(log.mid(0, back.keep) + back.tail);
    m_state.UndoLog = redo;
    m_state.UndoInput = input;
    return putBack;
}

} // namespace parlevo
