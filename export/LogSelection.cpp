/*
 * Widens the view's selection to whole text blocks, then has the view turn their document
 * positions into indices of its kept text.
 */
#include "export/LogSelection.h"

#include "log_view/LogView.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace parlevo {

std::optional<TextSpan> selectedLines(const LogView& view) {
    const QTextCursor cursor = view.textCursor();
    if (!cursor.hasSelection())
        return std::nullopt;
    const int start = cursor.selectionStart();
    const int end = cursor.selectionEnd();
    const QTextDocument* doc = view.document();
    const QTextBlock first = doc->findBlock(start);
    QTextBlock last = doc->findBlock(end);
    // For lines "ab" and "cd", selecting 0 to 3 ends where "cd" begins, so only "ab" is taken.
    if (end == last.position() && last != first)
        last = last.previous();
    return TextSpan{view.keptIndexAt(first.position()),
                    view.keptIndexAt(last.position() + last.length() - 1)};
}

} // namespace parlevo
