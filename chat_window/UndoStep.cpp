#include "chat_window/UndoStep.h"

#include <algorithm>

namespace parlevo {

void UndoStep::logChanged() {
    if (!s.UndoLog.isEmpty()) {
        s.UndoInput.clear();
        s.UndoLog.clear();
    }
}

void UndoStep::afterAppend(const QString& input, qsizetype oldLength) {
    // The view is the old text with something appended: its first oldLength characters are
    // the old text.
    s.UndoInput = input;
    s.UndoLog.keep = oldLength;
    s.UndoLog.tail.clear();
}

std::optional<QString> UndoStep::undo(LogText& log, const QString& input) {
    if (s.UndoLog.isEmpty())
        return std::nullopt;
    const QString putBack = s.UndoInput;
    // The log to put back is the view's first `keep` characters and `tail`; what the view holds
    // beyond `keep` becomes the next undo's tail. Only the ends of the text are touched. The
    // change empties the buffers (logChanged), so they are copied first and written after.
    const UndoLogText back = s.UndoLog;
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
    s.UndoLog = redo;
    s.UndoInput = input;
    return putBack;
}

} // namespace parlevo
