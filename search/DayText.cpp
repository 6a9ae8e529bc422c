/*
 * Reduces HTML to its searchable words and maps a match in those words back to the markup it came
 * from. Both directions run the same scan, htmlWordsOf, which keeps its place within tags and
 * skipped elements in an HtmlReading, so a later call can carry on where an earlier one stopped.
 * FileDaySource::read uses htmlWords on HTML days. For the way back, htmlSourceSpan finds the
 * match's line, scans the HTML before it for the state alone, then scans that line again recording
 * where each unit came from.
 */
#include "search/DayText.h"

#include "search/SearchFold.h"

namespace parlevo {

namespace {

/** Units an entity may take between & and ; */
constexpr qsizetype kLongestEntity = 10;

/** The character an entity stands for (0 when it is not one known); `length` gets its units. */
char32_t entityAt(QStringView text, qsizetype at, qsizetype to, qsizetype* length) {
    qsizetype end = at + 1;
    while (end < to && end - at <= kLongestEntity && text[end] != u';' && !isLineEnd(text[end].unicode()))
        ++end;
    if (end >= to || text[end] != u';')
        return 0;
    const QStringView name = text.mid(at + 1, end - at - 1);
    *length = end + 1 - at;
    // Compared case-sensitively, so "&LT;" stays as written.
    static const struct {
        const char16_t* name;
        char32_t c;
    } named[] = {{u"lt", U'<'},   {u"gt", U'>'},    {u"amp", U'&'},
                 {u"quot", U'"'}, {u"apos", U'\''}, {u"nbsp", U' '}};
    for (const auto& n : named)
        if (name == QStringView(n.name))
            return n.c;
    if (name.size() >= 2 && name[0] == u'#') {
        bool ok = false;
        const bool hex = name[1] == u'x' || name[1] == u'X';
        // "&#x41;" and "&#65;" both give 65. Zero is refused below because a return of 0 already
        // means no entity.
        const uint value = name.mid(hex ? 2 : 1).toUInt(&ok, hex ? 16 : 10);
        // A reference to a surrogate or past Unicode reads as nothing sensible: leave it as written.
        if (ok && value > 0 && value <= 0x10FFFF && !(value >= 0xD800 && value <= 0xDFFF))
            return value;
    }
    return 0;
}

bool isSkippedElement(const QString& name) {
    return name.compare(QLatin1String("style"), Qt::CaseInsensitive) == 0 ||
           name.compare(QLatin1String("script"), Qt::CaseInsensitive) == 0;
}

} // namespace

// Appends one entry to source for each unit put out, then a closing entry holding `to`. A
// character past U+FFFF takes two units, and both get the same position.
QString htmlWordsOf(QStringView html, qsizetype from, qsizetype to, HtmlReading& state,
                    std::vector<qsizetype>* source) {
    QString out;
    out.reserve(to - from);
    auto put = [&](char32_t c, qsizetype at) {
        if (c > 0xFFFF) {
            out += QChar(QChar::highSurrogate(c));
            out += QChar(QChar::lowSurrogate(c));
            if (source)
                source->insert(source->end(), 2, at);
            return;
        }
        out += QChar(char16_t(c));
        if (source)
            source->push_back(at);
    };
    for (qsizetype i = from; i < to; ++i) {
        const QChar c = html[i];
        if (isLineEnd(c.unicode())) {
            put(c.unicode(), i); // kept, so the lines of the words are the lines of the file
            continue;
        }
        // Tested after line ends, which are therefore kept even inside a tag or a skipped element.
        if (state.inTag) {
            if (c == u'>') {
                state.inTag = false;
                const bool closing = state.tagName.startsWith(u'/');
                const QString name = closing ? state.tagName.mid(1) : state.tagName;
                if (!closing && !state.inSkipped && isSkippedElement(name)) {
                    state.inSkipped = true;
                    state.skippedName = name;
                } else if (closing && state.inSkipped &&
                           name.compare(state.skippedName, Qt::CaseInsensitive) == 0) {
                    state.inSkipped = false;
                }
            } else if (state.namingTag) {
                // A slash counts only as the first character, so "/style" marks an end tag while
                // "br/" is named "br".
                if (c.isLetterOrNumber() || (c == u'/' && state.tagName.isEmpty()))
                    state.tagName += c;
                else
                    state.namingTag = false;
            }
            continue;
        }
        // Inside a style or a script only its end tag is a tag.
        const bool tagStart =
            c == u'<' && i + 1 < to &&
            (state.inSkipped
                 ? html[i + 1] == u'/' &&
                       html.mid(i + 2, to - i - 2).startsWith(state.skippedName, Qt::CaseInsensitive)
                 : html[i + 1].isLetter() || html[i + 1] == u'/' || html[i + 1] == u'!');
        // Within a skipped element only the start of the name has matched so far; "</styles>" gets
        // here too, but the full comparison at ">" keeps the skipping on.
        if (tagStart) {
            state.inTag = true;
            state.namingTag = true;
            state.tagName.clear();
            continue;
        }
        if (state.inSkipped)
            continue;
        if (c == u'&') {
            qsizetype length = 0;
            if (const char32_t e = entityAt(html, i, to, &length)) {
                put(e, i);
                // One less than the length, since the loop's own ++i steps over the ";".
                i += length - 1;
                continue;
            }
        }
        put(c.unicode(), i);
    }
    if (source)
        source->push_back(to);
    return out;
}

QString htmlWords(QStringView html) {
    HtmlReading state;
    return htmlWordsOf(html, 0, html.size(), state);
}

qsizetype lineStartOf(QStringView text, qsizetype line) {
    qsizetype at = 0;
    for (qsizetype n = 0; n < line && at < text.size(); ++at) {
        if (!isLineEnd(text[at].unicode()))
            continue;
        if (text[at] == u'\r' && at + 1 < text.size() && text[at + 1] == u'\n')
            ++at;
        ++n;
    }
    return at;
}

SourceSpan htmlSourceSpan(QStringView html, QStringView words, qsizetype start, qsizetype length) {
    qsizetype line = 0;
    for (qsizetype i = 0; i < start && i < words.size(); ++i) {
        if (!isLineEnd(words[i].unicode()))
            continue;
        if (words[i] == u'\r' && i + 1 < words.size() && words[i + 1] == u'\n')
            ++i;
        ++line;
    }
    const qsizetype wordsLine = lineStartOf(words, line);
    const qsizetype htmlLine = lineStartOf(html, line);
    qsizetype htmlEnd = htmlLine;
    while (htmlEnd < html.size() && !isLineEnd(html[htmlEnd].unicode()))
        ++htmlEnd;
    HtmlReading state;
    htmlWordsOf(html, 0, htmlLine, state);
    std::vector<qsizetype> source;
    htmlWordsOf(html, htmlLine, htmlEnd, state, &source);
    // The closing entry keeps source from being empty, so last is at least 0 and both clamps have
    // valid bounds.
    const qsizetype last = static_cast<qsizetype>(source.size()) - 1;
    const qsizetype from = std::clamp<qsizetype>(start - wordsLine, 0, last);
    const qsizetype to = std::clamp<qsizetype>(start + length - wordsLine, from, last);
    const qsizetype begin = source[static_cast<size_t>(from)];
    // The span ends after the source of its last unit: an entity is taken whole.
    qsizetype end = begin;
    if (to > from) {
        // Using source[to] instead would take in markup following the match. In "<b>a&amp;b</b>"
        // the words are "a&b" and source is 3, 4, 9, 14: matching "b" gives 9 to 10, without
        // "</b>", and matching "&" gives 4 to 5, widened to 9 below.
        end = source[static_cast<size_t>(to - 1)] + 1;
        if (html[end - 1] == u'&') {
            qsizetype entity = 0;
            if (entityAt(html, end - 1, htmlEnd, &entity))
                end += entity - 1;
        }
    }
    return {begin, end - begin};
}

} // namespace parlevo
