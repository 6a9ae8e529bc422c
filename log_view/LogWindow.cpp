/*
 * Places the edges of the part of the text the document holds by walking line breaks outward from
 * a position. New edges come from edgeBefore() and edgeAfter(), which stop at a break once enough
 * text was passed, or cut a long block through graphemeCut(). Methods that return a Span leave
 * m_span as it is; only setSpan(), moveEnd() and edited() change it. The window and the remembered
 * selection use the same display positions, so edited() has to hear of an edit before either is
 * used again.
 */
#include "log_view/LogWindow.h"

#include <QTextBoundaryFinder>
#include <algorithm>

namespace parlevo {

namespace {

// Read this much of the text at a time when looking for an edge.
constexpr qsizetype kRead = 1 << 16;

// A line separator breaks the line as a line end does: a window may start after it (a text of
// nothing else would otherwise be one block, laid out whole).
bool breaksLine(QChar c) {
    return c == KeptText::kSeparator || c == QChar::LineSeparator;
}

} // namespace

// Looks at no more than 64 code units around pos, so the cost does not depend on the line's
// length. The boundary before pos is preferred to the one after; a cluster that fills the span on
// both sides only has its surrogate pair kept whole.
qsizetype LogWindow::graphemeCut(qsizetype pos) const {
    constexpr qsizetype kAround = 32;
    const qsizetype from = std::max<qsizetype>(0, pos - kAround);
    const QString span = m_text.displayMid(from, 2 * kAround);
    const qsizetype at = pos - from;
    if (at <= 0 || at >= span.size())
        return pos;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, span);
    finder.setPosition(at);
    if (finder.isAtBoundary())
        return pos;
    // The span's own ends prove no boundary, as the text may go on beyond them, so 0 here and
    // span.size() below are refused.
    if (const qsizetype before = finder.toPreviousBoundary(); before > 0)
        return from + before;
    finder.setPosition(at);
    if (const qsizetype after = finder.toNextBoundary(); after > 0 && after < span.size())
        return from + after;
    return span[at - 1].isHighSurrogate() && span[at].isLowSurrogate() ? pos - 1 : pos;
}

qsizetype LogWindow::edgeBefore(qsizetype pos, qsizetype chars, qsizetype lines) const {
    // Both counters live outside the read loop, so a block that crosses two pieces is still
    // measured whole.
    qsizetype ends = 0;
    qsizetype blockStart = pos; // of the block being read, as far as it was read
    for (qsizetype at = pos; at > 0;) {
        const qsizetype from = std::max<qsizetype>(0, at - kRead);
        const QString piece = m_text.displayMid(from, at - from);
        for (qsizetype i = piece.size(); i-- > 0;) {
            // The block grows up to a block separator: a line separator ends a line but not it.
            const QChar c = piece[i];
            // With blockStart at 10000, the character at 5903 is the first more than 4096 away,
            // and the cut falls at 5904.
            if (c == KeptText::kSeparator)
                blockStart = from + i;
            else if (blockStart - (from + i) > kLongLine)
                return graphemeCut(blockStart - kLongLine);
            if (!breaksLine(c))
                continue;
            const qsizetype start = from + i + 1;
            // The break that returns is not counted: with lines = 2 the first two raise ends to 2
            // and the third returns the position after it, leaving two line ends before pos.
            if ((chars <= 0 && lines <= 0) || (chars > 0 && pos - start >= chars) ||
                (lines > 0 && ends >= lines))
                return start;
            ++ends;
        }
        at = from;
    }
    return 0;
}

qsizetype LogWindow::edgeAfter(qsizetype pos, qsizetype chars, qsizetype lines) const {
    const qsizetype length = m_text.displayLength();
    qsizetype ends = 0;
    qsizetype blockStart = pos;
    for (qsizetype at = pos; at < length;) {
        const qsizetype to = std::min(length, at + kRead);
        const QString piece = m_text.displayMid(at, to - at);
        for (qsizetype i = 0; i < piece.size(); ++i) {
            const qsizetype here = at + i;
            const QChar c = piece[i];
            // The separator is exempt, so a line of exactly 4096 characters stays whole; one
            // character more and it is cut at blockStart + 4096.
            if (c != KeptText::kSeparator && here + 1 - blockStart > kLongLine)
                return graphemeCut(blockStart + kLongLine);
            if (!breaksLine(c))
                continue;
            if ((chars <= 0 && lines <= 0) || (chars > 0 && here - pos >= chars) ||
                (lines > 0 && ends >= lines))
                return here;
            ++ends;
            if (c == KeptText::kSeparator)
                blockStart = here + 1;
        }
        at = to;
    }
    return length;
}

LogWindow::Span LogWindow::ofEnd() const {
    const qsizetype length = m_text.displayLength();
    return {edgeBefore(length, kWindowChars, kWindowLines), length};
}

LogWindow::Span LogWindow::around(qsizetype pos) const {
    return {edgeBefore(pos, kWindowChars / 2, kWindowLines / 2),
            edgeAfter(pos, kWindowChars / 2, kWindowLines / 2)};
}

LogWindow::Span LogWindow::reaching(qsizetype from, qsizetype to) const {
    if (from >= m_span.start && to <= m_span.end)
        return m_span;
    // With a window of [20000, 50000], a target of [15000, 16000] misses 5000 characters, within
    // the 8192 allowed: the start moves back to the target's line and the end stays.
    const qsizetype missing =
        std::max<qsizetype>(0, m_span.start - from) + std::max<qsizetype>(0, to - m_span.end);
    if (missing <= kNearChars)
        return {std::min(m_span.start, edgeBefore(from, 0, 0)), std::max(m_span.end, edgeAfter(to, 0, 0))};
    return {edgeBefore(from, kWindowChars / 2, kWindowLines / 2),
            edgeAfter(to, kWindowChars / 2, kWindowLines / 2)};
}

// In a long line this may gain only about kLongLine characters, since the cut comes before
// kStepChars is reached.
LogWindow::Span LogWindow::stepAbove() const {
    return {edgeBefore(m_span.start, kStepChars, kStepLines), m_span.end};
}

LogWindow::Span LogWindow::stepBelow() const {
    return {m_span.start, edgeAfter(m_span.end, kStepChars, kStepLines)};
}

bool LogWindow::outgrown(qsizetype chars, qsizetype blocks, qsizetype firstBlock, qsizetype lastBlock) const {
    // An edge block counts only where text is left out beyond it; at the text's own start or end
    // its length is no reason to drop anything.
    const bool longEdge = (m_span.start > 0 && firstBlock > kMostEdgeBlock) ||
                          (m_span.end < m_text.displayLength() && lastBlock > kMostEdgeBlock);
    return chars > kMostChars || blocks > kMostLines || longEdge;
}

LogWindow::Span LogWindow::bounded(Selection selection, qsizetype selectedLines, std::optional<Span> screen) {
    // A selection larger than half the bounds is the kept text's: remembered, the document showing
    // the part of it on screen.
    const bool wide = selectionAway() || selection.to() - selection.from() > kMostChars / 2 ||
                      selectedLines > kMostLines / 2;
    // Clamped to the present window, so bounding can only shrink what the document holds.
    auto windowAround = [this](qsizetype from, qsizetype to) {
        return Span{std::max(m_span.start, edgeBefore(from, kWindowChars, kWindowLines)),
                    std::min(m_span.end, edgeAfter(to, kWindowChars, kWindowLines))};
    };
    Span kept = wide ? windowAround(selection.caret, selection.caret)
                     : windowAround(selection.from(), selection.to());
    bool dropsSelection = wide;
    if (screen) {
        kept = windowAround(screen->start, screen->end);
        // Strict comparisons: a selection or caret that just touches the kept part still meets it
        // and stays in the document.
        dropsSelection = wide || selection.to() < kept.start || selection.from() > kept.end;
        if (!dropsSelection)
            kept = windowAround(std::min(screen->start, selection.from()),
                                std::max(screen->end, selection.to()));
    }
    // An earlier remembered selection wins, because what the document has selected by then may be
    // only the clipped part of it.
    if (dropsSelection && !m_away)
        m_away = selection;
    return kept;
}

std::pair<qsizetype, qsizetype> LogWindow::shownPart() const {
    if (!m_away)
        return {0, 0};
    // With a window of [1000, 5000], an anchor at 200 and a caret at 3000 give 0 and 2000.
    const auto clip = [this](qsizetype pos) {
        return std::clamp(pos, m_span.start, m_span.end) - m_span.start;
    };
    return {clip(m_away->anchor), clip(m_away->caret)};
}

LogWindow::EditPlace LogWindow::placeOf(qsizetype from, qsizetype to, qsizetype added, qsizetype lines,
                                        qsizetype length, qsizetype longestLine) const {
    if (to < m_span.start)
        return EditPlace::BeforeWindow; // the line end in front of the window untouched
    // (A post that makes one line end with a CR at the text's end begins before the end.)
    const bool post = to >= length && m_span.end < length;
    // Tested before AfterWindow, which a post starting behind the window would otherwise match,
    // leaving the end unshown.
    if (added > kWindowChars || lines > kWindowLines || post)
        return EditPlace::Reset;
    if (from > m_span.end)
        return EditPlace::AfterWindow; // the line end behind the window untouched
    if (longestLine > kLongLine)
        return to >= length ? EditPlace::Reset : EditPlace::Far;
    const qsizetype missing =
        std::max<qsizetype>(0, m_span.start - from) + std::max<qsizetype>(0, to - m_span.end);
    return missing > kNearChars ? EditPlace::Far : EditPlace::Touches;
}

// Replacing [100, 110) by 4 characters gives a shift of -6: a remembered position of 120 becomes
// 114, one of 105 becomes 104, and one of 100 stays. For a pure insertion at 100, a position of
// 100 moves behind the new text.
void LogWindow::edited(qsizetype from, qsizetype to, qsizetype added) {
    const qsizetype shift = added - (to - from);
    if (m_away) {
        for (qsizetype* away : {&m_away->anchor, &m_away->caret}) {
            if (*away >= to)
                *away += shift;
            else if (*away > from)
                *away = from + added;
        }
    }
    // The same strict test as BeforeWindow in placeOf(). For an edit that touches the window the
    // span is left to setSpan() or moveEnd().
    if (to < m_span.start) {
        m_span.start += shift;
        m_span.end += shift;
    }
}

} // namespace parlevo
