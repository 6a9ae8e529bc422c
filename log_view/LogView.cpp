#include "log_view/LogView.h"
#include "log_view/KeptMimeData.h"

#include <QAction>
#include <QApplication>
#include <QChildEvent>
#include <QClipboard>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <optional>
#include <string_view>
#include <tuple>

namespace parlevo {

namespace {

constexpr QChar CR = QLatin1Char('\r');
constexpr QChar LF = QLatin1Char('\n');

// A text larger than the window goes into chunks in one pass (see replaceKept).
constexpr qsizetype kWindowChars = LogWindow::kWindowChars;

// A line separator breaks the line as a line end does: a window may start after it (a text of
// nothing else would otherwise be one block, laid out whole).
bool breaksLine(QChar c) {
    return c == KeptText::kSeparator || c == QChar::LineSeparator;
}

// Keys that move the caret or delete next to it: at the document's edge they need the text beyond.
bool movesOrDeletes(int key) {
    switch (key) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
        return true;
    default:
        return false;
    }
}

// A key that takes the selection away and puts what it types, if anything, in its place.
bool deletesSelection(const QKeyEvent* event) {
    return event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete ||
           event->matches(QKeySequence::DeleteStartOfWord) || event->matches(QKeySequence::DeleteEndOfWord) ||
           event->matches(QKeySequence::DeleteEndOfLine) || event->matches(QKeySequence::DeleteCompleteLine);
}

// Text a key puts in, as the widget takes it (Qt's rule for a text edit): a formatting character
// such as ZWJ whatever the modifiers; else, unless Ctrl or Ctrl+Shift makes it a shortcut, a
// printable or private-use character, a pair of surrogates (an emoji), or a tab.
bool typesText(const QKeyEvent* event) {
    const QString text = event->text();
    if (text.isEmpty())
        return false;
    const QChar c = text.front();
    if (c.category() == QChar::Other_Format)
        return true;
    const Qt::KeyboardModifiers mods = event->modifiers();
    if (mods == Qt::ControlModifier || mods == (Qt::ControlModifier | Qt::ShiftModifier))
        return false;
    return c.isPrint() || c.category() == QChar::Other_PrivateUse ||
           (c.isHighSurrogate() && text.size() > 1 && text[1].isLowSurrogate()) || c == QLatin1Char('\t');
}

// A pasted or typed text in kept form: each line end it holds stands for CR LF, as when the widget
// takes it in.
QString typedKept(const QString& text) {
    QString display = KeptText::toDisplay(text).text;
    return display.replace(KeptText::kSeparator, QStringLiteral("\r\n"));
}

// Lengths of the common start and the common end of two texts (not overlapping).
std::pair<qsizetype, qsizetype> commonEnds(QStringView a, QStringView b) {
    const qsizetype limit = std::min(a.size(), b.size());
    const qsizetype prefix = std::mismatch(a.begin(), a.begin() + limit, b.begin()).first - a.begin();
    qsizetype suffix = 0;
    while (suffix < limit - prefix && a[a.size() - 1 - suffix] == b[b.size() - 1 - suffix])
        ++suffix;
    return {prefix, suffix};
}

// The same, with the common end measured first.
std::pair<qsizetype, qsizetype> commonEndsFromTheEnd(QStringView a, QStringView b) {
    const qsizetype limit = std::min(a.size(), b.size());
    qsizetype suffix = 0;
    while (suffix < limit && a[a.size() - 1 - suffix] == b[b.size() - 1 - suffix])
        ++suffix;
    const qsizetype prefix =
        std::mismatch(a.begin(), a.begin() + (limit - suffix), b.begin()).first - a.begin();
    return {suffix, prefix};
}

/**
 * Qt wraps a word longer than the line in time that grows with the square of its length when it
 * may break at word boundaries (1.5 s at 100,000 letters, a minute at 600,000: a base64 image
 * written into a log); breaking anywhere takes linear time.
 */
constexpr qsizetype kLongestWrappedWord = 8192;

bool isHangul(char16_t c) {
    return (c >= 0x1100 && c <= 0x11FF) || (c >= 0x3130 && c <= 0x318F) || (c >= 0xA960 && c <= 0xA97F) ||
           (c >= 0xAC00 && c <= 0xD7FF);
}

/** True when a line holds more than kLongestWrappedWord characters between two places where Qt
 *  may break it. Qt's own line breaker decides, so a run that it keeps whole counts as one word
 *  whatever it is made of (invalid bytes, private-use characters, no-break spaces, a row of
 *  long-vowel marks); its layout also keeps Korean together between spaces. */
bool lineHoldsOverlongWord(QStringView line) {
    // Qt never breaks between ASCII letters and digits: a long run of them (a base64 image) is
    // found without the breaker's pass over the whole line.
    qsizetype run = 0;
    for (const QChar c : line) {
        const char16_t u = c.unicode();
        const bool alnum = (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z');
        run = alnum ? run + 1 : 0;
        if (run > kLongestWrappedWord)
            return true;
    }
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, line);
    qsizetype wordStart = 0;
    for (qsizetype at = breaks.toNextBoundary(); at >= 0; at = breaks.toNextBoundary()) {
        if (at < line.size() && isHangul(line[at - 1].unicode()) && isHangul(line[at].unicode()))
            continue;
        if (at - wordStart > kLongestWrappedWord)
            return true;
        wordStart = at;
    }
    return false;
}

/** True when text (in display form) holds a word too long for Qt to wrap by words in time. */
bool holdsOverlongWord(QStringView text) {
    // Only a line longer than the limit can hold such a word, so only those are broken up. A
    // line separator, a vertical tab and a form feed always end a line too.
    const qsizetype n = text.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i <= n; ++i) {
        if (i < n) {
            const char16_t c = text[i].unicode();
            if (c != KeptText::kSeparator && c != QChar::LineSeparator && c != u'\v' && c != u'\f')
                continue;
        }
        if (i - start > kLongestWrappedWord && lineHoldsOverlongWord(text.mid(start, i - start)))
            return true;
        start = i + 1;
    }
    return false;
}

} // namespace

LogView::LogView(QWidget* parent) : QPlainTextEdit(parent) {
    setUndoRedoEnabled(false);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    connect(document(), &QTextDocument::contentsChange, this, [this](int position, int removed, int added) {
        if (!m_programmatic && (removed || added))
            onDocumentChanged(position, removed, added);
    });
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &LogView::onScrolled);
    viewport()->installEventFilter(this);
}

void LogView::setWindow(qsizetype start, qsizetype end, bool stale) {
    const qsizetype length = m_kept.displayLength();
    start = std::clamp<qsizetype>(start, 0, length);
    end = std::clamp<qsizetype>(end, start, length);
    if (!stale && start == m_window.start() && end == m_window.end())
        return;
    // The lines on screen stay on screen: the scroll bar counts lines, so the line at the top is
    // found again by the display position it starts at.
    QScrollBar* bar = verticalScrollBar();
    const QTextBlock top = firstVisibleBlock();
    qsizetype topPos = -1;
    if (top.isValid()) {
        const int lineInTop = bar->value() - top.firstLineNumber();
        const QTextLayout* layout = top.layout();
        const int offset = lineInTop > 0 && layout && lineInTop < layout->lineCount()
                               ? layout->lineAt(lineInTop).textStart()
                               : 0;
        topPos = m_window.start() + top.position() + offset;
    }
    // So is the caret: a cursor where text goes in would move with it.
    const QTextCursor caret = textCursor();
    const qsizetype anchorPos = m_window.start() + caret.anchor();
    const qsizetype caretPos = m_window.start() + caret.position();
    // A word cut at an edge is longer than the piece of it that comes in: it is measured across
    // the cut (a word of more than kLongestWrappedWord has that many letters within as many of it).
    for (const qsizetype edge : {start, end}) {
        if (edge > 0 && edge < length && !breaksLine(m_kept.displayMid(edge - 1, 1).front()) &&
            !breaksLine(m_kept.displayMid(edge, 1).front()))
            wrapAnywhereFor(m_kept.displayMid(edge - kLongestWrappedWord - 1, 2 * (kLongestWrappedWord + 1)));
    }
    const bool loading = m_loading;
    m_loading = true;
    m_programmatic = true;
    QTextCursor cursor(document());
    auto put = [&](int at, const QString& text) {
        wrapAnywhereFor(text);
        cursor.setPosition(at);
        cursor.insertText(text);
    };
    auto drop = [&](int from, int to) {
        cursor.setPosition(from);
        cursor.setPosition(to, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    };
    if (stale || start >= m_window.end() || end <= m_window.start()) {
        const QString text = m_kept.displayMid(start, end - start);
        wrapAnywhereFor(text);
        if (document()->isEmpty()) {
            setPlainText(text); // Qt's quicker way into an empty view
        } else {
            cursor.select(QTextCursor::Document);
            if (!text.isEmpty())
                cursor.insertText(text);
            else if (cursor.hasSelection())
                cursor.removeSelectedText();
        }
        topPos = -1;
    } else {
        // The far end first, so the near one's document positions still hold.
        const int docEnd = static_cast<int>(m_window.end() - m_window.start());
        if (end < m_window.end())
            drop(static_cast<int>(end - m_window.start()), docEnd);
        else if (end > m_window.end())
            put(docEnd, m_kept.displayMid(m_window.end(), end - m_window.end()));
        if (start > m_window.start())
            drop(0, static_cast<int>(start - m_window.start()));
        else if (start < m_window.start())
            put(0, m_kept.displayMid(start, m_window.start() - start));
    }
    m_programmatic = false;
    m_window.setSpan({start, end});
    if (selectionAway())
        showSelection();
    else if (!stale && anchorPos >= start && anchorPos <= end && caretPos >= start && caretPos <= end) {
        QTextCursor kept = textCursor();
        if (kept.anchor() != anchorPos - start || kept.position() != caretPos - start) {
            kept.setPosition(static_cast<int>(anchorPos - start));
            kept.setPosition(static_cast<int>(caretPos - start), QTextCursor::KeepAnchor);
            setTextCursor(kept);
        }
    }
    if (topPos >= start && topPos <= end) {
        const int at = static_cast<int>(topPos - start);
        const QTextBlock shown = document()->findBlock(at);
        if (shown.isValid()) {
            document()->documentLayout()->blockBoundingRect(shown); // lays it out
            const QTextLayout* layout = shown.layout();
            const QTextLine line = layout ? layout->lineForTextPosition(at - shown.position()) : QTextLine();
            bar->setValue(shown.firstLineNumber() + (line.isValid() ? line.lineNumber() : 0));
        }
    }
    m_loading = loading;
}

void LogView::reachSpan(qsizetype start, qsizetype end) {
    const LogWindow::Span span = m_window.reaching(start, end);
    setWindow(span.start, span.end);
}

void LogView::resetWindow() {
    const LogWindow::Span end = m_window.ofEnd();
    setWindow(end.start, end.end, true);
    // What shows is the end of the text, where the user goes on; a scroll to the top loads more.
    if (end.start > 0)
        moveCaretToEnd();
}

void LogView::bound() {
    if (m_loading || m_programmatic)
        return;
    const QTextDocument* doc = document();
    if (!m_window.outgrown(doc->characterCount(), doc->blockCount(), doc->firstBlock().length(),
                           doc->lastBlock().length()))
        return;
    // What stays: the lines on screen with a window's worth either side, and the selection (or the
    // caret) if it meets them. One far off the screen goes with the dropped side: its place is
    // remembered, and the next key or input method brings it back first.
    const QTextCursor caret = textCursor();
    const qsizetype start = m_window.start();
    const LogWindow::Selection selection{start + caret.anchor(), start + caret.position()};
    const qsizetype selectedLines = doc->findBlock(caret.selectionEnd()).blockNumber() -
                                    doc->findBlock(caret.selectionStart()).blockNumber();
    std::optional<LogWindow::Span> screen;
    if (isVisible()) {
        const QRect r = viewport()->rect();
        screen = LogWindow::Span{start + cursorForPosition(r.topLeft()).position(),
                                 start + cursorForPosition(r.bottomRight()).position()};
    }
    const LogWindow::Span kept = m_window.bounded(selection, selectedLines, screen);
    setWindow(kept.start, kept.end);
}

void LogView::bringCaretBack() {
    const std::optional<LogWindow::Selection> away = m_window.remembered();
    if (!away)
        return;
    const qsizetype length = m_kept.displayLength();
    const qsizetype anchor = std::min(away->anchor, length);
    const qsizetype position = std::min(away->caret, length);
    m_window.forget();
    reachSpan(std::min(anchor, position), std::max(anchor, position));
    QTextCursor cursor = textCursor();
    cursor.setPosition(static_cast<int>(anchor - m_window.start()));
    cursor.setPosition(static_cast<int>(position - m_window.start()), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

void LogView::showSelection() {
    if (!selectionAway())
        return;
    const auto [anchor, position] = m_window.shownPart();
    QTextCursor cursor = textCursor();
    if (cursor.anchor() == anchor && cursor.position() == position)
        return;
    cursor.setPosition(static_cast<int>(anchor));
    cursor.setPosition(static_cast<int>(position), QTextCursor::KeepAnchor);
    // The screen stays where it is: the caret may be far from it.
    QScrollBar* vertical = verticalScrollBar();
    QScrollBar* horizontal = horizontalScrollBar();
    const int top = vertical->value();
    const int left = horizontal->value();
    const bool loading = m_loading;
    m_loading = true;
    setTextCursor(cursor);
    vertical->setValue(top);
    horizontal->setValue(left);
    m_loading = loading;
}

void LogView::setSelection(qsizetype anchor, qsizetype caret) {
    m_window.forget();
    const LogWindow::Span span = m_window.span();
    if (span.holds(anchor) && span.holds(caret)) {
        QTextCursor cursor = textCursor();
        cursor.setPosition(static_cast<int>(anchor - span.start));
        cursor.setPosition(static_cast<int>(caret - span.start), QTextCursor::KeepAnchor);
        setTextCursor(cursor);
        return;
    }
    m_window.remember({anchor, caret});
    showSelection();
}

qsizetype LogView::selectionDisplayStart() const {
    if (const auto away = m_window.remembered())
        return away->from();
    return m_window.start() + textCursor().selectionStart();
}

qsizetype LogView::selectionDisplayEnd() const {
    if (const auto away = m_window.remembered())
        return away->to();
    return m_window.start() + textCursor().selectionEnd();
}

qsizetype LogView::caretDisplayPosition() const {
    const auto away = m_window.remembered();
    return away ? away->caret : m_window.start() + textCursor().position();
}

void LogView::replaceSelection(const QString& replacement) {
    const qsizetype from = selectionDisplayStart();
    const qsizetype to = selectionDisplayEnd();
    m_window.forget();
    const qsizetype keptFrom = m_kept.keptIndex(from);
    replaceKept(keptFrom, m_kept.keptIndex(to), replacement);
    const qsizetype at = m_kept.displayPosition(std::min(keptFrom + replacement.size(), length()));
    selectDisplay(at, at);
}

std::optional<std::pair<qsizetype, qsizetype>> LogView::selectedLines() const {
    const qsizetype from = selectionDisplayStart();
    const qsizetype to = selectionDisplayEnd();
    if (to <= from)
        return std::nullopt;
    constexpr qsizetype kRead = 1 << 16;
    qsizetype start = 0;
    for (qsizetype at = from; at > 0;) {
        const qsizetype base = std::max<qsizetype>(0, at - kRead);
        const qsizetype found = m_kept.displayMid(base, at - base).lastIndexOf(KeptText::kSeparator);
        if (found >= 0) {
            start = base + found + 1;
            break;
        }
        at = base;
    }
    const qsizetype length = m_kept.displayLength();
    qsizetype end = length;
    if (m_kept.displayMid(to - 1, 1).front() == KeptText::kSeparator) {
        end = to - 1; // the line that begins at the selection's end is not selected
    } else {
        for (qsizetype at = to; at < length; at += kRead) {
            const qsizetype found = m_kept.displayMid(at, kRead).indexOf(KeptText::kSeparator);
            if (found >= 0) {
                end = at + found;
                break;
            }
        }
    }
    return std::pair{m_kept.keptIndex(start), m_kept.keptIndex(end)};
}

QMimeData* LogView::createMimeDataFromSelection() const {
    if (selectionAway())
        return new KeptMimeData(m_kept, selectionDisplayStart(), selectionDisplayEnd());
    return QPlainTextEdit::createMimeDataFromSelection();
}

void LogView::copySelection() {
    if (selectionAway())
        QApplication::clipboard()->setMimeData(createMimeDataFromSelection());
    else
        copy();
}

void LogView::cutSelection() {
    if (isReadOnly())
        return; // as the widget's own cut
    if (selectionAway()) {
        copySelection();
        replaceSelection(QString());
        return;
    }
    cut();
    loadIfAtEdge();
}

void LogView::pasteClipboard() {
    if (isReadOnly())
        return;
    if (!selectionAway())
        bringCaretBack();
    paste(); // the clipboard read as it is now: insertFromMimeData
    loadIfAtEdge();
}

void LogView::deleteSelection() {
    if (isReadOnly())
        return;
    if (selectionAway()) {
        replaceSelection(QString());
        return;
    }
    QTextCursor cursor = textCursor();
    cursor.removeSelectedText();
    loadIfAtEdge();
}

LogView::KeyOver LogView::keyOverSelection(QKeyEvent* event) {
    if (event->matches(QKeySequence::Copy)) {
        copySelection();
        return KeyOver::Taken;
    }
    if (event->matches(QKeySequence::Cut)) {
        cutSelection();
        return KeyOver::Taken;
    }
    if (event->matches(QKeySequence::Paste)) {
        pasteClipboard();
        return KeyOver::Taken;
    }
    if (!isReadOnly()) {
        if (deletesSelection(event)) {
            replaceSelection(QString());
            return KeyOver::Taken;
        }
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            replaceSelection(QStringLiteral("\r\n"));
            return KeyOver::Taken;
        }
        if (typesText(event)) {
            replaceSelection(typedKept(event->text()));
            return KeyOver::Taken;
        }
    }
    if (!movesOrDeletes(event->key()))
        return KeyOver::Pass;
    if (event->modifiers() & Qt::ShiftModifier) {
        // The selection grows or shrinks from its caret: that comes in, the anchor stays remembered.
        const qsizetype caret = m_window.remembered()->caret;
        reachSpan(caret, caret);
        showSelection();
        growAtCaret(); // at the document's edge, the text beyond first
        return KeyOver::Extends;
    }
    // Without Shift the selection ends: Left and Right at its edge, other moves from its caret.
    const qsizetype at = event == QKeySequence::MoveToPreviousChar ? selectionDisplayStart()
                         : event == QKeySequence::MoveToNextChar   ? selectionDisplayEnd()
                                                                   : m_window.remembered()->caret;
    m_window.remember({at, at});
    bringCaretBack();
    return event == QKeySequence::MoveToPreviousChar || event == QKeySequence::MoveToNextChar ? KeyOver::Taken
                                                                                              : KeyOver::Pass;
}

void LogView::reachInputMethodRange(const QInputMethodEvent* event) {
    if (event->replacementStart() == 0 && event->replacementLength() == 0)
        return;
    const qsizetype caret = m_window.start() + textCursor().position();
    const qsizetype length = m_kept.displayLength();
    const qsizetype from = std::clamp<qsizetype>(caret + event->replacementStart(), 0, length);
    const qsizetype to = std::clamp<qsizetype>(from + event->replacementLength(), from, length);
    reachSpan(std::min(from, caret), std::max(to, caret));
}

void LogView::growAtCaret() {
    // Near the document's first or last line (a page or so), so Up and PageUp go on as in one text.
    const QTextCursor caret = textCursor();
    const QTextDocument* doc = document();
    const int first = std::min(caret.anchor(), caret.position());
    const int last = std::max(caret.anchor(), caret.position());
    const int docLength = doc->characterCount() - 1;
    if (m_window.start() > 0 && (first < kLongLine || doc->findBlock(first).blockNumber() < 200)) {
        const LogWindow::Span above = m_window.stepAbove();
        setWindow(above.start, above.end);
    }
    if (m_window.end() < m_kept.displayLength() &&
        (docLength - last < kLongLine || doc->blockCount() - doc->findBlock(last).blockNumber() < 200)) {
        const LogWindow::Span below = m_window.stepBelow();
        setWindow(below.start, below.end);
    }
}

void LogView::onScrolled(int value) {
    if (m_loading || m_programmatic)
        return;
    QScrollBar* bar = verticalScrollBar();
    LogWindow::Span span = m_window.span();
    if (value == bar->minimum() && span.start > 0)
        span = m_window.stepAbove();
    else if (value >= bar->maximum() - bar->pageStep() && span.end < m_kept.displayLength())
        // Within a page of the bottom: the bar's maximum moves as Qt lays out the lines that come
        // into view, so the very bottom may be out of reach for a moment.
        span = m_window.stepBelow();
    setWindow(span.start, span.end);
    bound();
}

void LogView::loadIfAtEdge() {
    // The bar may reach its top or bottom while the program changes the text (no scroll of the
    // user's): a wheel turned there would move nothing, so what is beyond comes in now.
    onScrolled(verticalScrollBar()->value());
}

bool LogView::endsWith(const QString& tail) const {
    const qsizetype n = length();
    return n >= tail.size() && mid(n - tail.size(), tail.size()) == tail;
}

qsizetype LogView::pairStart(qsizetype index) const {
    if (index <= 0 || index >= length())
        return index;
    const QString two = mid(index - 1, 2);
    return two[0].isHighSurrogate() && two[1].isLowSurrogate() ? index - 1 : index;
}

void LogView::replaceKept(qsizetype start, qsizetype end, QString replacement) {
    const qsizetype length = m_kept.keptLength();
    start = std::clamp<qsizetype>(start, 0, length);
    end = std::clamp<qsizetype>(end, start, length);
    // A line end is replaced whole: the part of it outside the span is put back.
    qsizetype inside = 0;
    qsizetype from = m_kept.displayPosition(start, &inside);
    if (inside) {
        start -= inside;
        replacement.prepend(m_kept.keptMid(start, inside));
    }
    qsizetype to = m_kept.displayPosition(end, &inside);
    if (inside) {
        const qsizetype rest = KeptText::lineEndText(m_kept.lineEndAt(to)).size() - inside;
        replacement.append(m_kept.keptMid(end, rest));
        end += rest;
        ++to;
    }
    // A CR and an LF that meet at the edge of the span make one line end, as in a text set whole.
    const qsizetype displayLength = m_kept.displayLength();
    auto endAt = [this](qsizetype pos, KeptText::LineEnd kind) {
        return m_kept.displayMid(pos, 1) == QString(KeptText::kSeparator) && m_kept.lineEndAt(pos) == kind;
    };
    const bool lfNext = to < displayLength && endAt(to, KeptText::Lf);
    if (from > 0 && endAt(from - 1, KeptText::Cr) &&
        (replacement.isEmpty() ? lfNext : replacement.front() == LF)) {
        --from;
        --start;
        replacement.prepend(CR);
    }
    if (lfNext && !replacement.isEmpty() && replacement.back() == CR) {
        ++to;
        ++end;
        replacement.append(LF);
    }

    // A text that may be larger than the window (a log opened) goes into chunks in one pass, and
    // only what the document takes of it is made into one string.
    // Only then: an empty KeptText allocates, and a post or a key comes through here.
    std::optional<KeptText> chunks;
    if (replacement.size() > kWindowChars)
        chunks = KeptText::fromKept(replacement);
    putIn(start, end, from, to, replacement, std::move(chunks));
}

void LogView::setTextInPieces(std::vector<QString> pieces) {
    qsizetype size = 0;
    for (const QString& piece : pieces)
        size += piece.size();
    if (size <= kWindowChars) {
        QString text;
        text.reserve(size);
        for (const QString& piece : pieces)
            text += piece;
        setText(text);
        return;
    }
    KeptText chunks = KeptText::fromKeptPieces(std::move(pieces));
    putIn(0, m_kept.keptLength(), 0, m_kept.displayLength(), QString(), std::move(chunks));
}

void LogView::putIn(qsizetype start, qsizetype end, qsizetype from, qsizetype to, const QString& replacement,
                    std::optional<KeptText> chunks) {
    const bool bulk = chunks.has_value();
    const qsizetype replaced = bulk ? chunks->keptLength() : replacement.size();
    const KeptText::Display display = bulk ? KeptText::Display{} : KeptText::toDisplay(replacement);
    const qsizetype added = bulk ? chunks->displayLength() : display.text.size();
    const qsizetype lines = bulk ? chunks->separatorCount() : static_cast<qsizetype>(display.ends.size());
    const qsizetype displayLength = m_kept.displayLength();
    auto keep = [&] {
        if (bulk)
            m_kept.replace(from, to - from, *chunks);
        else
            m_kept.replace(from, to - from, display);
    };
    auto done = [&] {
        emit displayEdited(from, to - from, added);
        emit edited(start, end - start, replaced);
        emit changed();
        showSelection();
        loadIfAtEdge();
        bound();
    };
    const qsizetype shift = added - (to - from);
    // The longest line the edit puts in (a bulk one goes in by the window's edges anyway).
    qsizetype longestLine = 0;
    if (!bulk) {
        qsizetype run = 0;
        for (const QChar c : display.text) {
            run = c == KeptText::kSeparator || c == QChar::LineSeparator ? 0 : run + 1;
            longestLine = std::max(longestLine, run);
        }
    }
    const LogWindow::EditPlace place = m_window.placeOf(from, to, added, lines, displayLength, longestLine);
    m_window.edited(from, to, added); // the remembered selection moves, and a window after the edit
    switch (place) {
    case LogWindow::EditPlace::BeforeWindow:
    case LogWindow::EditPlace::AfterWindow:
        // The document stays as it is.
        keep();
        done();
        return;
    case LogWindow::EditPlace::Reset:
        // A text too large for the window (a log opened, a text set whole), or a post while the
        // window is elsewhere: the end of it is shown.
        keep();
        resetWindow();
        done();
        return;
    case LogWindow::EditPlace::Far: {
        // A span reaching far beyond the window: a window around the changed text replaces it.
        keep();
        m_window.setSpan({m_window.start(), m_window.start()}); // what the document holds is no longer there
        const qsizetype at = from + added;
        const LogWindow::Span around = m_window.around(at);
        setWindow(around.start, around.end, true);
        QTextCursor caret = textCursor();
        caret.setPosition(static_cast<int>(documentPositionOf(at)));
        setTextCursor(caret);
        done();
        return;
    }
    case LogWindow::EditPlace::Touches:
        break;
    }
    // The edit touches the window: the document takes in the text it needs first.
    const QString shown = bulk ? chunks->displayMid(0, added) : display.text;
    reachSpan(from, to);
    wrapAnywhereFor(shown);
    m_programmatic = true;
    if (m_kept.displayLength() == 0 && document()->isEmpty()) {
        // The first text of an empty view goes in as the widget's own text does: Qt's way for
        // that is a fifth quicker than an edit through a cursor.
        setPlainText(shown);
        m_programmatic = false;
        keep();
        m_window.moveEnd(shift);
        done();
        return;
    }
    QTextCursor cursor(document());
    cursor.beginEditBlock();
    cursor.setPosition(static_cast<int>(from - m_window.start()));
    if (to > from)
        cursor.setPosition(static_cast<int>(to - m_window.start()), QTextCursor::KeepAnchor);
    if (!shown.isEmpty())
        cursor.insertText(shown);
    else if (cursor.hasSelection())
        cursor.removeSelectedText();
    cursor.endEditBlock();
    m_programmatic = false;
    keep();
    m_window.moveEnd(shift);
    done();
}

void LogView::setText(const QString& text) {
    const QString old = m_kept.keptText();
    const auto [prefix, suffix] = commonEnds(old, text);
    if (prefix == old.size() && prefix == text.size())
        return; // nothing differs: no change
    replaceKept(prefix, old.size() - suffix, text.mid(prefix, text.size() - suffix - prefix));
}

void LogView::append(const QString& tail) {
    if (!tail.isEmpty())
        replaceKept(length(), length(), tail);
}

void LogView::truncate(qsizetype length) {
    if (length >= this->length())
        return;
    replaceKept(pairStart(std::max<qsizetype>(length, 0)), this->length(), QString());
}

void LogView::onDocumentChanged(int position, int removed, int added) {
    const qsizetype newLength = document()->characterCount() - 1;
    const qsizetype oldLength = m_window.end() - m_window.start();
    // An edit at the end is reported with the document's closing separator on both sides.
    const qsizetype excess = qsizetype(position) + added - newLength;
    if (excess > 0) {
        added -= static_cast<int>(excess);
        removed -= static_cast<int>(excess);
    }
    qsizetype pos = position, before = removed, after = added;
    if (pos < 0 || before < 0 || after < 0 || pos + before > oldLength ||
        oldLength - before != newLength - after) {
        pos = 0; // a report that does not fit: compare the whole text, keeping what is the same
        before = oldLength;
        after = newLength;
    }
    const QString was = m_kept.displayMid(m_window.start() + pos, before);
    QTextCursor span(document());
    span.setPosition(static_cast<int>(pos));
    span.setPosition(static_cast<int>(pos + after), QTextCursor::KeepAnchor);
    const QString now = span.selectedText();
    // Qt may report more than changed (a whole block for an input method or a new line, the span
    // between the old and the new place for a drop): what is the same was not touched. The common
    // end is taken first, so a line break typed before another one goes in before it.
    const auto [suffix, prefix] = commonEndsFromTheEnd(was, now);
    if (prefix == was.size() && prefix == now.size())
        return; // a change of format only
    const qsizetype at = m_window.start() + pos + prefix;
    const qsizetype gone = was.size() - prefix - suffix;
    const KeptText::Display typed =
        KeptText::typed(QStringView(now).mid(prefix, now.size() - prefix - suffix));
    const qsizetype keptStart = m_kept.keptIndex(at);
    const qsizetype keptEnd = m_kept.keptIndex(at + gone);
    m_kept.replace(at, gone, typed);
    m_window.moveEnd(typed.text.size() - gone);
    m_window.forget(); // an edit by hand is where the caret is
    const qsizetype keptAdded = typed.text.size() + static_cast<qsizetype>(typed.ends.size());
    emit displayEdited(at, gone, typed.text.size());
    emit edited(keptStart, keptEnd - keptStart, keptAdded);
    emit changed();
    // What is beyond the document's edges comes in after the widget is done with the edit (the
    // key, the input method or the paste that made it): not from inside Qt's report of it.
}

void LogView::keyPressEvent(QKeyEvent* event) {
    // A selection the document does not hold is copied, cut and replaced in the kept text.
    const bool away = selectionAway() && !(event == QKeySequence::SelectAll) &&
                      !(event == QKeySequence::SelectStartOfDocument) &&
                      !(event == QKeySequence::SelectEndOfDocument);
    const KeyOver over = away ? keyOverSelection(event) : KeyOver::Pass;
    if (over == KeyOver::Taken) {
        loadIfAtEdge();
        return;
    }
    if (over == KeyOver::Extends) {
        QPlainTextEdit::keyPressEvent(event);
        setSelection(m_window.remembered()->anchor, m_window.start() + textCursor().position());
        loadIfAtEdge();
        return;
    }
    if (event->matches(QKeySequence::Copy) || event->matches(QKeySequence::Cut) ||
        event->matches(QKeySequence::Paste)) {
        event->matches(QKeySequence::Copy)  ? copySelection()
        : event->matches(QKeySequence::Cut) ? cutSelection()
                                            : pasteClipboard();
        return;
    }
    // A key that neither types nor moves leaves a remembered selection where it is: brought back,
    // the whole of it would go into the document.
    if (!selectionAway() && (!event->text().isEmpty() || movesOrDeletes(event->key())))
        bringCaretBack();
    // Shift+Enter would put a line separator inside the paragraph; a log has only line breaks.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        (event->modifiers() & Qt::ShiftModifier) && !isReadOnly()) {
        textCursor().insertBlock();
        ensureCursorVisible();
        bound();
        return;
    }
    // The document's ends are the text's ends: a jump there shows a window at that end; a
    // selection to there is remembered as far as the document does not hold it.
    if (event == QKeySequence::SelectAll) {
        selectAll();
        return;
    }
    if (event == QKeySequence::MoveToStartOfDocument) {
        selectDisplay(0, 0);
        return;
    }
    if (event == QKeySequence::MoveToEndOfDocument) {
        moveCaretToEnd();
        return;
    }
    if (event == QKeySequence::SelectStartOfDocument || event == QKeySequence::SelectEndOfDocument) {
        // The window goes to that end; the anchor stays where it is, remembered if it is left out.
        const auto away = m_window.remembered();
        const qsizetype anchor = away ? away->anchor : m_window.start() + textCursor().anchor();
        const qsizetype to = event == QKeySequence::SelectStartOfDocument ? 0 : m_kept.displayLength();
        m_window.forget();
        reachSpan(to, to);
        setSelection(anchor, to);
        ensureCursorVisible();
        loadIfAtEdge();
        return;
    }
    if (movesOrDeletes(event->key()))
        growAtCaret();
    QPlainTextEdit::keyPressEvent(event);
    loadIfAtEdge();
}

void LogView::wheelEvent(QWheelEvent* event) {
    // At the bar's end a wheel moves nothing, so no scroll would take in what is beyond.
    QPlainTextEdit::wheelEvent(event);
    loadIfAtEdge();
}

void LogView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        QPlainTextEdit::mousePressEvent(event); // the context menu acts on the selection as it is
        return;
    }
    if (selectionAway() && event->button() == Qt::LeftButton && (event->modifiers() & Qt::ShiftModifier)) {
        // Shift+click moves the caret of the selection; its anchor stays remembered.
        const qsizetype anchor = m_window.remembered()->anchor;
        QPlainTextEdit::mousePressEvent(event);
        setSelection(anchor, m_window.start() + textCursor().position());
        return;
    }
    if (selectionAway()) {
        // No drag of the part on screen: the click ends the selection.
        m_window.forget();
        QTextCursor cursor = textCursor();
        cursor.clearSelection();
        const int top = verticalScrollBar()->value();
        const bool loading = m_loading;
        m_loading = true;
        setTextCursor(cursor);
        verticalScrollBar()->setValue(top);
        m_loading = loading;
    }
    m_window.forget(); // a click puts the caret anew
    QPlainTextEdit::mousePressEvent(event);
}

void LogView::inputMethodEvent(QInputMethodEvent* event) {
    const bool input = !event->commitString().isEmpty() || !event->preeditString().isEmpty() ||
                       event->replacementLength() > 0;
    if (selectionAway() && input && !isReadOnly()) {
        // Input replaces the selection, in the kept text; a commit alone is the replacement.
        if (event->preeditString().isEmpty() && event->replacementLength() == 0) {
            replaceSelection(typedKept(event->commitString()));
            event->accept();
            return;
        }
        replaceSelection(QString());
    }
    if (!selectionAway()) // an event that puts nothing in leaves a remembered selection where it is
        bringCaretBack();
    reachInputMethodRange(event);
    QPlainTextEdit::inputMethodEvent(event);
    loadIfAtEdge();
}

void LogView::dropEvent(QDropEvent* event) {
    m_window.forget(); // a drop puts the caret where it falls
    QPlainTextEdit::dropEvent(event);
    loadIfAtEdge();
}

void LogView::mouseMoveEvent(QMouseEvent* event) {
    QPlainTextEdit::mouseMoveEvent(event);
    // A drag that goes on after its selection became the kept text's moves that one's caret.
    if (selectionAway() && (event->buttons() & Qt::LeftButton))
        setSelection(m_window.remembered()->anchor, m_window.start() + textCursor().position());
}

void LogView::mouseReleaseEvent(QMouseEvent* event) {
    QPlainTextEdit::mouseReleaseEvent(event);
    bound();
}

void LogView::childEvent(QChildEvent* event) {
    QPlainTextEdit::childEvent(event);
    if (event->polished())
        watchMenu(event->child());
}

bool LogView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == viewport() && event->type() == QEvent::ChildPolished)
        watchMenu(static_cast<QChildEvent*>(event)->child());
    return QPlainTextEdit::eventFilter(watched, event);
}

void LogView::watchMenu(QObject* child) {
    // The standard menu is a child of this widget or of its viewport (as the right click makes it):
    // its entries are there when it is about to show.
    auto* menu = qobject_cast<QMenu*>(child);
    if (!menu || menu->property("parlevoWhole").toBool())
        return;
    menu->setProperty("parlevoWhole", true);
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
        const bool selected = selectionDisplayEnd() > selectionDisplayStart();
        const std::pair<const char*, void (LogView::*)()> entries[] = {
            {"select-all", &LogView::selectAll},
            {"edit-copy", &LogView::copySelection},
            {"edit-cut", &LogView::cutSelection},
            {"edit-paste", &LogView::pasteClipboard},
            {"edit-delete", &LogView::deleteSelection}};
        for (QAction* a : menu->actions()) {
            for (const auto& [name, slot] : entries) {
                if (a->objectName() != QLatin1String(name))
                    continue;
                disconnect(a, &QAction::triggered, nullptr, nullptr);
                connect(a, &QAction::triggered, this, slot);
                if (std::string_view(name) == "edit-copy")
                    a->setEnabled(selected);
                else if (std::string_view(name) == "edit-cut" || std::string_view(name) == "edit-delete")
                    a->setEnabled(selected && !isReadOnly());
            }
        }
    });
}

void LogView::selectAll() {
    // The document takes in nothing: a text it does not hold whole is selected in the kept text.
    m_window.forget();
    const qsizetype length = m_kept.displayLength();
    if (m_window.start() > 0 || m_window.end() < length) {
        m_window.remember({0, length});
        showSelection();
        return;
    }
    QTextCursor cursor = textCursor();
    cursor.select(QTextCursor::Document);
    setTextCursor(cursor);
}

void LogView::insertFromMimeData(const QMimeData* source) {
    if (!source || !source->hasText() || isReadOnly())
        return;
    QString text = source->text();
    // Each of these is a line end of the kept text: the widget takes them as line breaks.
    text.replace(QChar::LineSeparator, LF);
    text.replace(QChar::ParagraphSeparator, LF);
    text.replace(QChar(0x0085), LF);
    if (selectionAway()) {
        replaceSelection(typedKept(text));
        return;
    }
    wrapAnywhereFor(text);
    insertPlainText(text); // a drop may be inside the widget's edit block: no window change here
}

void LogView::wrapAnywhereFor(QStringView text) {
    // Set before the text goes in, so the widget lays it out once, the fast way; kept for the
    // rest of the run (a word that long came once and may come back with an undo).
    if (wordWrapMode() != QTextOption::WrapAnywhere && holdsOverlongWord(text))
        setWordWrapMode(QTextOption::WrapAnywhere);
}

void LogView::setSelStart(qsizetype index) {
    index = pairStart(std::clamp<qsizetype>(index, 0, length()));
    const qsizetype at = m_kept.displayPosition(index);
    selectDisplay(at, at);
}

void LogView::select(qsizetype index, qsizetype count) {
    const qsizetype start = pairStart(std::clamp<qsizetype>(index, 0, length()));
    const qsizetype end = pairStart(std::clamp<qsizetype>(index + count, start, length()));
    selectDisplay(m_kept.displayPosition(start), m_kept.displayPosition(end));
}

void LogView::selectDisplay(qsizetype start, qsizetype end) {
    m_window.forget();
    const qsizetype length = m_kept.displayLength();
    start = std::clamp<qsizetype>(start, 0, length);
    end = std::clamp<qsizetype>(end, start, length);
    reachSpan(start, end);
    QTextCursor cursor = textCursor();
    cursor.setPosition(static_cast<int>(start - m_window.start()));
    if (end > start)
        cursor.setPosition(static_cast<int>(end - m_window.start()), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
    ensureCursorVisible();
    loadIfAtEdge();
    bound();
}

void LogView::moveCaretToEnd() {
    m_window.forget();
    const qsizetype length = m_kept.displayLength();
    if (m_window.end() < length) {
        const LogWindow::Span end = m_window.ofEnd();
        setWindow(end.start, end.end);
    }
    QTextCursor cursor = textCursor();
    cursor.movePosition(QTextCursor::End);
    setTextCursor(cursor);
    ensureCursorVisible();
    loadIfAtEdge();
    bound();
}

double LogView::fontSize() const {
    return font().pointSizeF();
}

void LogView::setFontSize(double points) {
    if (!(points > 0))
        return;
    QFont f = font();
    f.setPointSizeF(points);
    setFont(f);
}

} // namespace parlevo
