#include "log_view/LogView.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

namespace parlevo {

namespace {

constexpr QChar CR = QLatin1Char('\r');
constexpr QChar LF = QLatin1Char('\n');

// What the document holds of a text set whole, and what a scroll to its top loads in more: Qt's
// cost of putting a text in (a block per line) and of laying it out grows with these.
constexpr qsizetype kWindowChars = 1 << 18;
constexpr qsizetype kWindowLines = 20000;
constexpr qsizetype kStepChars = 1 << 19;
constexpr qsizetype kStepLines = 10000;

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
}

qsizetype LogView::lineStartBefore(qsizetype pos, qsizetype chars, qsizetype lines) const {
    constexpr qsizetype kRead = 1 << 16;
    qsizetype ends = 0;
    for (qsizetype at = pos; at > 0;) {
        const qsizetype from = std::max<qsizetype>(0, at - kRead);
        const QString piece = m_kept.displayMid(from, at - from);
        for (qsizetype i = piece.size(); i-- > 0;) {
            // A line separator breaks the line as a line end does: a window may start after it
            // (a text of nothing else would otherwise be one block, laid out whole).
            if (piece[i] != KeptText::kSeparator && piece[i] != QChar::LineSeparator)
                continue;
            const qsizetype start = from + i + 1;
            if ((chars <= 0 && lines <= 0) || (chars > 0 && pos - start >= chars) ||
                (lines > 0 && ends >= lines))
                return start;
            ++ends;
        }
        at = from;
    }
    return 0;
}

void LogView::loadBefore(qsizetype start) {
    if (start >= m_windowStart)
        return;
    const QString text = m_kept.displayMid(start, m_windowStart - start);
    wrapAnywhereFor(text);
    // The lines on screen stay on screen: the scroll bar counts lines, and the text comes in
    // above them (a scroll to the top calls this with the bar at its top already).
    QScrollBar* bar = verticalScrollBar();
    const int oldBlocks = document()->blockCount();
    const QTextBlock top = firstVisibleBlock();
    const int topNumber = top.isValid() ? top.blockNumber() : 0;
    const int lineInTop = top.isValid() ? bar->value() - top.firstLineNumber() : 0;
    m_loading = true;
    m_programmatic = true;
    QTextCursor cursor(document());
    cursor.setPosition(0);
    cursor.insertText(text);
    m_programmatic = false;
    m_windowStart = start;
    const QTextBlock shown = document()->findBlockByNumber(topNumber + document()->blockCount() - oldBlocks);
    if (shown.isValid())
        bar->setValue(shown.firstLineNumber() + std::max(0, lineInTop));
    m_loading = false;
}

void LogView::reach(qsizetype pos) {
    // At the window's very start the line above comes in too, so a backspace there joins them.
    if (pos < m_windowStart)
        loadBefore(lineStartBefore(pos, 0, 0));
    else if (pos == m_windowStart && pos > 0)
        loadBefore(lineStartBefore(pos - 1, 0, 0));
}

void LogView::resetWindow() {
    const qsizetype length = m_kept.displayLength();
    const qsizetype start = lineStartBefore(length, kWindowChars, kWindowLines);
    const QString text = m_kept.displayMid(start, length - start);
    wrapAnywhereFor(text);
    m_programmatic = true;
    if (document()->isEmpty()) {
        setPlainText(text); // Qt's quicker way into an empty view
    } else {
        QTextCursor cursor(document());
        cursor.select(QTextCursor::Document);
        if (!text.isEmpty())
            cursor.insertText(text);
        else if (cursor.hasSelection())
            cursor.removeSelectedText();
    }
    m_programmatic = false;
    m_windowStart = start;
    // What shows is the end of the text, where the user goes on; a scroll to the top loads more.
    if (start > 0)
        moveCaretToEnd();
}

void LogView::onScrolled(int value) {
    if (value == verticalScrollBar()->minimum() && m_windowStart > 0 && !m_loading && !m_programmatic)
        loadBefore(lineStartBefore(m_windowStart, kStepChars, kStepLines));
}

void LogView::loadIfAtTop() {
    // The bar may reach its top while the program changes the text (no scroll of the user's): a
    // wheel turned up there would move nothing, so what is above comes in now.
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
    const bool bulk = replacement.size() > kWindowLines;
    const KeptText chunks = bulk ? KeptText::fromKept(replacement) : KeptText();
    const KeptText::Display display = bulk ? KeptText::Display{} : KeptText::toDisplay(replacement);
    const qsizetype added = bulk ? chunks.displayLength() : display.text.size();
    const qsizetype lines = bulk ? chunks.separatorCount() : static_cast<qsizetype>(display.ends.size());
    auto keep = [&] {
        if (bulk)
            m_kept.replace(from, to - from, chunks);
        else
            m_kept.replace(from, to - from, display);
    };
    auto done = [&] {
        emit displayEdited(from, to - from, added);
        emit edited(start, end - start, replacement.size());
        emit changed();
        loadIfAtTop();
    };
    if (to < m_windowStart) {
        // Before the window, the line end in front of it untouched: the document stays as it is.
        keep();
        m_windowStart += added - (to - from);
        done();
        return;
    }
    if (added > kWindowChars || lines > kWindowLines) {
        // A text too large for the window (a log opened, a text set whole): the end of it is shown.
        keep();
        resetWindow();
        done();
        return;
    }
    const QString shown = bulk ? chunks.displayMid(0, added) : display.text;
    reach(from);
    wrapAnywhereFor(shown);
    m_programmatic = true;
    if (document()->isEmpty() && m_windowStart == 0) {
        // The first text of an empty view goes in as the widget's own text does: Qt's way for
        // that is a fifth quicker than an edit through a cursor.
        setPlainText(shown);
        m_programmatic = false;
        keep();
        done();
        return;
    }
    QTextCursor cursor(document());
    cursor.beginEditBlock();
    cursor.setPosition(static_cast<int>(from - m_windowStart));
    if (to > from)
        cursor.setPosition(static_cast<int>(to - m_windowStart), QTextCursor::KeepAnchor);
    if (!shown.isEmpty())
        cursor.insertText(shown);
    else if (cursor.hasSelection())
        cursor.removeSelectedText();
    cursor.endEditBlock();
    m_programmatic = false;
    keep();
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
    const qsizetype oldLength = m_kept.displayLength() - m_windowStart;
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
    const QString was = m_kept.displayMid(m_windowStart + pos, before);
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
    const qsizetype at = m_windowStart + pos + prefix;
    const qsizetype gone = was.size() - prefix - suffix;
    const KeptText::Display typed =
        KeptText::typed(QStringView(now).mid(prefix, now.size() - prefix - suffix));
    const qsizetype keptStart = m_kept.keptIndex(at);
    const qsizetype keptEnd = m_kept.keptIndex(at + gone);
    m_kept.replace(at, gone, typed);
    const qsizetype keptAdded = typed.text.size() + static_cast<qsizetype>(typed.ends.size());
    emit displayEdited(at, gone, typed.text.size());
    emit edited(keptStart, keptEnd - keptStart, keptAdded);
    emit changed();
    loadIfAtTop();
}

void LogView::keyPressEvent(QKeyEvent* event) {
    // Shift+Enter would put a line separator inside the paragraph; a log has only line breaks.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        (event->modifiers() & Qt::ShiftModifier) && !isReadOnly()) {
        textCursor().insertBlock();
        ensureCursorVisible();
        return;
    }
    // The start of the document is the start of the log: all of it comes in first.
    if (event == QKeySequence::MoveToStartOfDocument || event == QKeySequence::SelectStartOfDocument)
        reach(0);
    QPlainTextEdit::keyPressEvent(event);
}

void LogView::insertFromMimeData(const QMimeData* source) {
    if (!source || !source->hasText() || isReadOnly())
        return;
    QString text = source->text();
    text.replace(QChar::LineSeparator, LF);
    text.replace(QChar::ParagraphSeparator, LF);
    wrapAnywhereFor(text);
    insertPlainText(text);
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
    const qsizetype length = m_kept.displayLength();
    start = std::clamp<qsizetype>(start, 0, length);
    end = std::clamp<qsizetype>(end, start, length);
    reach(start);
    QTextCursor cursor = textCursor();
    cursor.setPosition(static_cast<int>(start - m_windowStart));
    if (end > start)
        cursor.setPosition(static_cast<int>(end - m_windowStart), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
    ensureCursorVisible();
    loadIfAtTop();
}

void LogView::moveCaretToEnd() {
    QTextCursor cursor = textCursor();
    cursor.movePosition(QTextCursor::End);
    setTextCursor(cursor);
    ensureCursorVisible();
    loadIfAtTop();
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
