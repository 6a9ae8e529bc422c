#pragma once
#include <QString>
#include <optional>

#include "log_view/KeptText.h"

namespace parlevo {

/**
 * The log view's window on its kept text, without the widget: which display positions
 * [start, end) the document holds, where its edges may fall, what a jump, a scroll or a key takes
 * in, what is dropped when the document outgrows its bounds, and the selection (or caret) that is
 * remembered when the document does not hold it, and how edits move it. Positions in, positions
 * out, at any size; the view (LogView) puts into its document what this says it holds.
 *
 * An edge is 0, the text's length, just after a line end or a line separator, or a cut inside a
 * line longer than kLongLine at a character (grapheme) boundary.
 */
class LogWindow {
public:
    /** A line longer than this may be cut at a window's edge, so Qt lays out no more of it per key. */
    static constexpr qsizetype kLongLine = 1 << 12;
    /** What the document holds at most, unless the screen itself needs more. */
    static constexpr qsizetype kMostChars = 1 << 20;
    static constexpr qsizetype kMostLines = 80000;
    /** What it holds of a text set whole (its end), and what a jump puts around its target. */
    static constexpr qsizetype kWindowChars = 1 << 15;
    static constexpr qsizetype kWindowLines = 20000;
    /** What a scroll to the document's top or bottom, or a key there, takes in more. */
    static constexpr qsizetype kStepChars = 1 << 19;
    static constexpr qsizetype kStepLines = 10000;
    /** A target this close to the window is reached by taking in the text between; further away,
     *  a window around it replaces what the document holds. */
    static constexpr qsizetype kNearChars = kWindowChars / 4;
    /** The first or last block of a window cut inside a long line grows a step at a time; past
     *  this the part away from the screen goes. */
    static constexpr qsizetype kMostEdgeBlock = 4 * kLongLine;

    struct Span {
        qsizetype start = 0;
        qsizetype end = 0;
        bool operator==(const Span&) const = default;
        bool holds(qsizetype pos) const { return pos >= start && pos <= end; }
    };
    /** Display positions of a selection: the anchor stays, the caret moves. */
    struct Selection {
        qsizetype anchor = 0;
        qsizetype caret = 0;
        bool operator==(const Selection&) const = default;
        qsizetype from() const { return std::min(anchor, caret); }
        qsizetype to() const { return std::max(anchor, caret); }
    };

    explicit LogWindow(const KeptText& text) : m_text(text) {}

    Span span() const { return m_span; }
    qsizetype start() const { return m_span.start; }
    qsizetype end() const { return m_span.end; }
    /** The document now holds `span`. */
    void setSpan(Span span) { m_span = span; }
    /** The document's end moved by `delta` (text typed or removed inside it). */
    void moveEnd(qsizetype delta) { m_span.end += delta; }

    /** A start edge at or before pos from which the text up to pos holds at least `chars`
     *  characters or `lines` line ends (0 for both: the start of pos's line), or a cut kLongLine into
     *  a longer line. */
    qsizetype edgeBefore(qsizetype pos, qsizetype chars, qsizetype lines) const;
    /** The same after pos: an end edge (a line end, left out) or a cut. */
    qsizetype edgeAfter(qsizetype pos, qsizetype chars, qsizetype lines) const;
    /** A character (grapheme) boundary next to pos. */
    qsizetype graphemeCut(qsizetype pos) const;

    /** The end of the text, as a text set whole or a post shows it. */
    Span ofEnd() const;
    /** A window around pos, half a window each side. */
    Span around(qsizetype pos) const;
    /** What holds [from, to]: the window grown to it if near (or as it is if it holds it), else a
     *  window around it. */
    Span reaching(qsizetype from, qsizetype to) const;
    /** A step more above, or below. */
    Span stepAbove() const;
    Span stepBelow() const;

    /** True when a document of this many characters and blocks, with first and last blocks this
     *  long, is past the bounds. */
    bool outgrown(qsizetype chars, qsizetype blocks, qsizetype firstBlock, qsizetype lastBlock) const;
    /**
     * What stays of an outgrown document: the lines on screen (if shown) with a window's worth
     * either side, and the selection if it meets them and is no larger than half the bounds
     * (`selectedLines` line ends). A selection or caret left out is remembered, unless one is already.
     */
    Span bounded(Selection selection, qsizetype selectedLines, std::optional<Span> screen);

    /** The selection or caret remembered while the document does not hold it (wholly). */
    std::optional<Selection> remembered() const { return m_away; }
    void remember(Selection selection) { m_away = selection; }
    void forget() { m_away.reset(); }
    /** True when a selection (not a bare caret) is remembered. */
    bool selectionAway() const { return m_away && m_away->anchor != m_away->caret; }
    /** The part of the remembered selection the document holds, in document positions (anchor,
     *  caret); both at the nearer edge when it holds none of it. */
    std::pair<qsizetype, qsizetype> shownPart() const;

    /** Where an edit of display positions [from, to) falls, for the document. */
    enum class EditPlace {
        BeforeWindow, // the document stays as it is, its positions move
        AfterWindow,  // the document stays as it is
        Reset,        // too large for the window, or a post while the window is elsewhere: the end shows
        Far,          // reaching far beyond the window: a window around the changed text replaces it
        Touches,      // the document takes in what it needs and the edit
    };
    /** `added` display characters with `lines` line ends replace [from, to) of a text now `length`
     *  long; `longestLine` is the longest run of them without a line end. A line longer than
     *  kLongLine does not go into the document whole: the window is put anew, cut inside it. */
    EditPlace placeOf(qsizetype from, qsizetype to, qsizetype added, qsizetype lines, qsizetype length,
                      qsizetype longestLine = 0) const;
    /** The kept text changed: [from, to) became `added` characters. The remembered selection
     *  moves with the text (one inside the span goes to its end); an edit before the window moves it. */
    void edited(qsizetype from, qsizetype to, qsizetype added);

private:
    const KeptText& m_text;
    Span m_span;
    std::optional<Selection> m_away;
};

} // namespace parlevo
