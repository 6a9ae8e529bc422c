/*
 * Works on the log's text by position, in UTF-16 units: finds where a window, a head or a piece of
 * it may begin and end, and turns text into a script literal or into HTML. Cuts prefer line starts
 * as isLineStart defines them, with LF, CR and CR LF each ending one line. Where a line is too
 * long for that, windowStart, snapStart and snapEnd fall back on cutAt, which keeps clear of
 * nearby tags and surrogate pairs.
 */
#include "preview/PageWrites.h"

#include <algorithm>

namespace parlevo {

namespace {

bool isLineEnd(QChar c) {
    return c == QLatin1Char('\n') || c == QLatin1Char('\r');
}

} // namespace

// Position 0 is a line start even in an empty text, and the position after a final line end is one
// too; positions outside the text are not.
bool isLineStart(QStringView text, qsizetype at) {
    if (at <= 0 || at > text.size())
        return at == 0;
    const QChar before = text[at - 1];
    if (before == QLatin1Char('\n'))
        return true;
    // Between CR and LF no line starts: in "a\r\nb" position 2 is refused and 3 accepted. The size
    // is tested first so that nothing is read past the end.
    return before == QLatin1Char('\r') && (at == text.size() || text[at] != QLatin1Char('\n'));
}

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
        if (u < 0x20 || u == 0x2028 || u == 0x2029 || c.isSurrogate()) {
            const char esc[] = {'\\',       'u', hex[(u >> 12) & 15], hex[(u >> 8) & 15], hex[(u >> 4) & 15],
                                hex[u & 15]};
            // The array has no terminating zero, hence the explicit length.
            out += QLatin1String(esc, 6);
        } else {
            out += c;
        }
    }
    out += QLatin1Char('"');
    return out;
}

// Quotes stay as they are, so the result suits element content, not attribute values.
QString textAsHtml(QStringView text) {
    QString out;
    out.reserve(text.size() + text.size() / 8);
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'&':
            out += QLatin1String("&amp;");
            break;
        case u'<':
            out += QLatin1String("&lt;");
            break;
        case u'>':
            out += QLatin1String("&gt;");
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Steps back one unit rather than split a surrogate pair or a CR LF: "abc\r\nd" from 0 with 4
// units ends at 3. A piece of one unit is not shortened, since an empty piece would never advance.
qsizetype pieceEnd(QStringView text, qsizetype from, qsizetype units) {
    qsizetype end = std::min(text.size(), from + units);
    if (end < text.size() && end > from + 1 &&
        ((text[end].isLowSurrogate() && text[end - 1].isHighSurrogate()) ||
         (text[end] == QLatin1Char('\n') && text[end - 1] == QLatin1Char('\r'))))
        --end;
    return end;
}

qsizetype windowStart(QStringView text, qsizetype units) {
    if (text.size() <= units)
        return 0;
    const qsizetype from = text.size() - units;
    // Searching forward keeps the window within its units: with 1000 units of text and 300 wanted,
    // a line start at 740 leaves 260.
    for (qsizetype at = from; at < text.size() && at <= from + kLongLine; ++at)
        if (isLineStart(text, at))
            return at;
    // Inside a line longer than kLongLine: a cut inside it.
    return cutAt(text, from);
}

// Looks back for an open tag on the same line and, if its end is near, moves past it; a cut right
// before a tag stays. The result is never before the clamped position.
qsizetype cutAt(QStringView text, qsizetype at) {
    constexpr qsizetype kTagReach = 512;
    at = std::clamp<qsizetype>(at, 0, text.size());
    // Inside a tag: after its end, when that is near.
    for (qsizetype i = at - 1; i >= 0 && i >= at - kTagReach; --i) {
        if (text[i] == QLatin1Char('>') || isLineEnd(text[i]))
            break;
        if (text[i] == QLatin1Char('<')) {
            for (qsizetype j = at; j < text.size() && j < at + kTagReach && !isLineEnd(text[j]); ++j)
                if (text[j] == QLatin1Char('>'))
                    return j + 1;
            break;
        }
    }
    if (at > 0 && at < text.size() && text[at].isLowSurrogate() && text[at - 1].isHighSurrogate())
        ++at;
    return at;
}

// Moves back to the line's start, so the line holding the position is taken whole unless that lies
// more than kLongLine away.
qsizetype snapStart(QStringView text, qsizetype at) {
    at = std::clamp<qsizetype>(at, 0, text.size());
    const qsizetype line = lineStartAt(text, at);
    return at - line > kLongLine ? cutAt(text, at) : line;
}

qsizetype snapEnd(QStringView text, qsizetype at) {
    at = std::clamp<qsizetype>(at, 0, text.size());
    if (isLineStart(text, at))
        return at;
    for (qsizetype i = at; i < text.size() && i <= at + kLongLine; ++i)
        if (isLineStart(text, i + 1) && isLineEnd(text[i]))
            return i + 1;
    // No line end within reach: a short remainder is taken whole, a longer one is cut.
    return at + kLongLine >= text.size() ? text.size() : cutAt(text, at);
}

qsizetype lineEndsIn(QStringView text, qsizetype from, qsizetype to) {
    to = std::min(to, text.size());
    from = std::clamp<qsizetype>(from, 0, to);
    const QStringView span = text.sliced(from, to - from);
    // Every LF, and every CR but those of a CR LF (one whose LF lies past the span included).
    qsizetype n = span.count(QLatin1Char('\n'));
    const qsizetype crs = span.count(QLatin1Char('\r'));
    if (crs > 0) {
        n += crs - span.count(QLatin1String("\r\n"));
        // The pair is counted where its LF lies, so neighbouring spans add up: "a\r\nb" split at 2
        // gives 0 and 1.
        if (span.endsWith(QLatin1Char('\r')) && to < text.size() && text[to] == QLatin1Char('\n'))
            --n;
    }
    return n;
}

// Returns 0, an empty head, when the first line does not fit; a head is never cut inside a line.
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
