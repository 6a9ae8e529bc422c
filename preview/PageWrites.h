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

/** Where a piece of at most `units` from `from` may end: not between the halves of a pair. */
qsizetype pieceEnd(QStringView text, qsizetype from, qsizetype units);

/**
 * Where the lines a page shows of a long log start: the first line start at or after
 * `length - units`, so the page holds whole lines (a last line longer than `units` whole);
 * 0 when the log is that short.
 */
qsizetype windowStart(QStringView text, qsizetype units);

/**
 * The end of the log's first lines, shown above the window: the end of the last whole line
 * within the first `units` (0 when the first line is longer), so a room's header that opens a
 * table or a font carries over to the lines after it as in a browser.
 */
qsizetype headEnd(QStringView text, qsizetype units);

/** The start of the line holding index `at` (after the last line end before it). */
qsizetype lineStartAt(QStringView text, qsizetype at);

} // namespace parlevo
