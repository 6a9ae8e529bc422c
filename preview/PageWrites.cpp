/*
 * Turns log text into script literals and picks the indices where the text may be cut for the
 * page. The functions hold no state; positions and sizes count UTF-16 units of the view passed in.
 * The window and the head search for line starts from their size limits, one forwards and one
 * backwards, so both cut at whole lines.
 */
#include "preview/PageWrites.h"

namespace parlevo {

namespace {

bool isLineEnd(QChar c) {
    return c == QLatin1Char('\n') || c == QLatin1Char('\r');
}

/** A line starts at `at`: just after a line end, not between the CR and the LF of one. */
bool isLineStart(QStringView text, qsizetype at) {
    // Index 0 starts a line even in empty text; this also keeps text[at - 1] in range.
    if (at <= 0 || at > text.size())
        return at == 0;
    const QChar before = text[at - 1];
    if (before == QLatin1Char('\n'))
        return true;
    return before == QLatin1Char('\r') && (at == text.size() || text[at] != QLatin1Char('\n'));
}

} // namespace

QString jsString(QStringView text) {
    static const char hex[] = "0123456789abcdef";
    QString out;
    out.reserve(text.size() + text.size() / 16 + 2);
    out += QLatin1Char('"');
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        switch (u) {
        case u'"':
            out += QLatin1String("\\\"");
            continue;
        case u'\\':
            out += QLatin1String("\\\\");
            continue;
        case u'\n':
            out += QLatin1String("\\n");
            continue;
        case u'\r':
            out += QLatin1String("\\r");
            continue;
        default:
            break;
        }
        // U+2028 and U+2029 are escaped because older JavaScript ends a line at them, even inside
        // a literal.
        if (u < 0x20 || u == 0x2028 || u == 0x2029 || c.isSurrogate()) {
            const char esc[] = {'\\',       'u', hex[(u >> 12) & 15], hex[(u >> 8) & 15], hex[(u >> 4) & 15],
                                hex[u & 15]};
            out += QLatin1String(esc, 6);
        } else {
            out += c;
        }
    }
    out += QLatin1Char('"');
    return out;
}

qsizetype pieceEnd(QStringView text, qsizetype from, qsizetype units) {
    qsizetype end = std::min(text.size(), from + units);
    // A piece of one unit may split a pair: backing up there would return `from`, and the sending
    // would never advance.
    if (end < text.size() && end > from + 1 && text[end].isLowSurrogate() && text[end - 1].isHighSurrogate())
        --end;
    return end;
}

qsizetype windowStart(QStringView text, qsizetype units) {
    if (text.size() <= units)
        return 0;
    for (qsizetype at = text.size() - units; at < text.size(); ++at)
        if (isLineStart(text, at))
            return at;
    // The last line is longer than the window: it is shown whole.
    qsizetype end = text.size();
    // Without this, lineStartAt would stop at the final line end and give an empty window. For
    // "ab\ncd\n" and 2 units, end drops from 6 to 5 and the result is 3.
    while (end > 0 && isLineEnd(text[end - 1]))
        --end;
    return lineStartAt(text, end);
}

qsizetype headEnd(QStringView text, qsizetype units) {
    for (qsizetype i = std::min(text.size(), units); i > 0; --i)
        if (isLineStart(text, i))
            return i;
    return 0;
}

qsizetype lineStartAt(QStringView text, qsizetype at) {
    at = std::min(at, text.size());
    while (at > 0 && !isLineEnd(text[at - 1]))
        --at;
    return at;
}

} // namespace parlevo
