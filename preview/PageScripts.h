#pragma once
#include <QString>

namespace parlevo {

/**
 * The scripts the preview runs in its page's own world (the page's scripts stay off). They
 * keep the page's state in that world: whether the page sticks to its end, the observer that
 * keeps the place through later layout changes, the guard of script links.
 */
namespace page_scripts {

/**
 * Run right after document.open(): the page's listeners anew (the open erased them): a click
 * on a `javascript:` link goes as a click on a refused address (refusedLinkScheme), and a
 * scroll by the reader decides whether the page sticks to its end. collect: the page let go of
 * a document worth collecting at once (gc, where the engine gives it).
 */
QString afterOpen(bool collect);
/**
 * Run after each write: the page observes its own size, and while it sticks to its end it goes
 * there again whenever its layout changes (style sheets, pictures and fonts arriving).
 */
QString observe();
/** Sets whether the page sticks to its end from now on (a script statement). */
QString stick(bool atEnd);
/** An expression: the page sticks to its end (or is there now). */
QString sticks();

/**
 * Writes a mark of the gap in the log at the parser's place: one line of the page's own (its
 * words in generated content, so they are no text of the document: a copy, a find or the
 * page's innerText never holds them). side is "above" or "below".
 */
QString writeMark(const QString& side, const QString& words);
/** An expression: the bottom (above) or the top (below) of the mark, in page coordinates (-1). */
QString markEdge(const QString& side);

/** The scheme a refused script link is reported as: its address follows, percent-encoded. */
inline constexpr char kRefusedLinkScheme[] = "parlevo-refused";

} // namespace page_scripts

/** The words of a gap's mark: how many lines (and, inside a cut line, characters) it leaves out. */
QString gapWords(bool above, qsizetype lines, qsizetype units, qsizetype cutUnits);

} // namespace parlevo
