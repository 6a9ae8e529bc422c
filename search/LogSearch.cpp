/*
 * Finds words by folding both them and the text with the same rules and comparing the results unit
 * by unit. The text is folded in windows of kChunk units that reach a little past their end, so a
 * match across the border is seen whole; a match belongs to the chunk it starts in. Hits in folded
 * text are turned back into positions of the original through FoldedText::source.
 */
#include "search/LogSearch.h"

#include <algorithm>

namespace parlevo {

LogSearch::LogSearch(const QString& words, Folding folding) : m_folding(folding) {
    const bool hasLineEnd =
        std::any_of(words.cbegin(), words.cend(), [](QChar c) { return isLineEnd(c.unicode()); });
    // Otherwise the needle stays empty and searchable() is false. Folding leaves line ends as they
    // are, so a needle without one cannot match across one.
    if (!hasLineEnd)
        m_needle = foldText(words, folding);
}

qsizetype LogSearch::foldEnd(QStringView text, qsizetype end) const {
    // A folded unit stands for at most two units of the text.
    qsizetype e = std::min(text.size(), end + 2 * m_needle.size());
    if (e < text.size() && isJoiningMark(text[e].unicode()))
        ++e; // keep a kana and its voiced mark together
    return e;
}

SearchMatch LogSearch::findForward(QStringView text, qsizetype from, qsizetype to) const {
    if (!searchable())
        return {};
    from = std::max<qsizetype>(0, from);
    to = std::min(to, text.size());
    FoldedText f;
    for (qsizetype s = from; s < to; s += kChunk) {
        const qsizetype e = std::min(to, s + kChunk);
        foldInto(text, s, foldEnd(text, e), m_folding, f);
        const qsizetype i = f.text.indexOf(m_needle);
        // The first hit is enough: if it starts at or after e, so do the rest, and the next chunk
        // finds them. The length comes from the map because it can differ from the needle's: が
        // found in ｶﾞ has source {0, 2}, so its length is 2.
        if (i >= 0 && f.source[i] < e)
            return {f.source[i], f.source[i + m_needle.size()] - f.source[i]};
    }
    return {};
}

SearchMatch LogSearch::findBackward(QStringView text, qsizetype from, qsizetype before) const {
    if (!searchable())
        return {};
    from = std::max<qsizetype>(0, from);
    before = std::min(before, text.size());
    FoldedText f;
    for (qsizetype e = before; e > from; e -= kChunk) {
        const qsizetype s = std::max(from, e - kChunk);
        foldInto(text, s, foldEnd(text, e), m_folding, f);
        // The last folded unit that begins before e.
        const auto firstAtEnd = std::lower_bound(f.source.begin(), f.source.end(), e) - f.source.begin();
        if (firstAtEnd == 0)
            continue;
        // The start is limited, not the end, so a match may run past e. For "a" in "aXaXa" before
        // 4, firstAtEnd is 4, the search goes back from 3 and the match is at 2.
        const qsizetype i = f.text.lastIndexOf(m_needle, firstAtEnd - 1);
        if (i >= 0)
            return {f.source[i], f.source[i + m_needle.size()] - f.source[i]};
    }
    return {};
}

FindResult LogSearch::findNext(QStringView text, qsizetype from) const {
    if (SearchMatch m = findForward(text, from, text.size()); m.found())
        return {m, false};
    // Covers only the starts the first pass left out. wrapped is true even when nothing is found,
    // so test the match first.
    return {findForward(text, 0, std::min(from, text.size())), true};
}

FindResult LogSearch::findPrevious(QStringView text, qsizetype before) const {
    if (SearchMatch m = findBackward(text, 0, before); m.found())
        return {m, false};
    return {findBackward(text, std::max<qsizetype>(0, before), text.size()), true};
}

qsizetype LogSearch::count(QStringView text, qsizetype from, qsizetype to, qsizetype* resumeAt,
                           qsizetype mark, qsizetype* startsBefore) const {
    qsizetype n = 0;
    from = std::max<qsizetype>(0, from);
    to = std::min(to, text.size());
    qsizetype s = from;
    if (searchable()) {
        FoldedText f;
        while (s < to) {
            const qsizetype e = std::min(to, s + kChunk);
            foldInto(text, s, foldEnd(text, e), m_folding, f);
            qsizetype next = e;
            for (qsizetype i = f.text.indexOf(m_needle); i >= 0 && f.source[i] < e;
                 i = f.text.indexOf(m_needle, i + m_needle.size())) {
                ++n;
                if (startsBefore && f.source[i] < mark)
                    ++*startsBefore;
                // A match may end in the next chunk, which must then begin after it. With "aa" at
                // 65535 and e at 65536, the next chunk starts at 65537, so the second "a" is not
                // used twice.
                next = std::max(e, f.source[i + m_needle.size()]);
            }
            s = next;
        }
    }
    // Never less than to, even for words that match nothing, so a caller counting in steps moves
    // on.
    if (resumeAt)
        *resumeAt = std::max(s, to);
    return n;
}

qsizetype LogSearch::forEach(QStringView text, qsizetype from, qsizetype to,
                             const std::function<bool(const SearchMatch&)>& visit) const {
    if (!searchable())
        return 0;
    qsizetype n = 0;
    to = std::min(to, text.size());
    FoldedText f;
    QString quick;
    for (qsizetype s = std::max<qsizetype>(0, from); s < to;) {
        const qsizetype e = std::min(to, s + kChunk);
        // Most chunks of most days hold no match: those are folded without the map back.
        foldTextInto(text, s, foldEnd(text, e), m_folding, quick);
        // The window reaches past e, so a hit here may belong to the next chunk; the loop below
        // then visits nothing.
        if (!quick.contains(m_needle)) {
            s = e;
            continue;
        }
        foldInto(text, s, foldEnd(text, e), m_folding, f);
        qsizetype next = e;
        for (qsizetype i = f.text.indexOf(m_needle); i >= 0 && f.source[i] < e;
             i = f.text.indexOf(m_needle, i + m_needle.size())) {
            const qsizetype end = f.source[i + m_needle.size()];
            ++n;
            if (!visit({f.source[i], end - f.source[i]}))
                return n;
            next = std::max(e, end);
        }
        s = next;
    }
    return n;
}

} // namespace parlevo
