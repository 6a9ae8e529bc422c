#pragma once
#include <QString>
#include <QStringView>

namespace parlevo {

/**
 * The text as a JavaScript string literal (quoted): quotes, backslashes, line ends and
 * control characters escaped, and every surrogate as \u escape, so a lone one (a byte CP932
 * could not decode) reaches the page as it stands in the log.
 */
QString jsString(QStringView text);

/** The text of a plain-text log as HTML text: `&`, `<` and `>` escaped, the rest as it stands. */
QString textAsHtml(QStringView text);

/**
 * Where a piece of at most `units` from `from` may end: not between the halves of a pair, nor
 * between the CR and the LF of a line end (written apart, they would make two line breaks).
 */
qsizetype pieceEnd(QStringView text, qsizetype from, qsizetype units);

/** A line longer than this may be cut where a window of the log starts or ends. */
inline constexpr qsizetype kLongLine = 4096;

/**
 * Where the lines a page shows of a long log start: the first line start at or after
 * `length - units`, so the page holds whole lines; inside a line longer than kLongLine that
 * holds `length - units`, a cut there (cutAt); 0 when the log is that short.
 */
qsizetype windowStart(QStringView text, qsizetype units);

/**
 * Where a window starting near `at` starts: the start of at's line, or within a line longer
 * than kLongLine a cut at `at` itself (cutAt).
 */
qsizetype snapStart(QStringView text, qsizetype at);
/** Where a window ending near `at` ends: after the line end of at's line, or a cut at `at`. */
qsizetype snapEnd(QStringView text, qsizetype at);
/**
 * A cut inside a line at about `at`: never between the halves of a pair, and not inside a tag
 * (after the `>` of a tag the cut would fall in, when it closes within a short way).
 */
qsizetype cutAt(QStringView text, qsizetype at);
/** `at` is where a line starts. */
bool isLineStart(QStringView text, qsizetype at);
/** How many line ends (CR LF, CR or LF) [from, to) holds. */
qsizetype lineEndsIn(QStringView text, qsizetype from, qsizetype to);

/**
 * The end of the log's first lines, shown above the window: the end of the last whole line
 * within the first `units` (0 when the first line is longer), so a room's header that opens a
 * table or a font carries over to the lines after it as in a browser.
 */
qsizetype headEnd(QStringView text, qsizetype units);

/** The start of the line holding index `at` (after the last line end before it). */
qsizetype lineStartAt(QStringView text, qsizetype at);

} // namespace parlevo
