/*
 * Turns text into the form in which search compares it. Each unit is looked up in a table of all
 * 65,536 UTF-16 units, built on first use, and in the loose folding a voiced mark is then merged
 * with the kana before it. foldInto() also records where each folded unit began, which a caller
 * needs to get from a hit back to the text; foldTextInto() leaves that out for speed.
 */
#include "search/SearchFold.h"

#include <QChar>
#include <array>

namespace parlevo {

namespace {

using Table = std::array<char16_t, 0x10000>;

// Half-width katakana U+FF61..U+FF9F as their full-width forms (the two marks as combining marks).
constexpr char16_t kHalfWidthKana[] = {
    u'\u3002', u'\u300C', u'\u300D', u'\u3001', u'\u30FB', u'\u30F2', u'\u30A1', u'\u30A3', u'\u30A5',
    u'\u30A7', u'\u30A9', u'\u30E3', u'\u30E5', u'\u30E7', u'\u30C3', u'\u30FC', u'\u30A2', u'\u30A4',
    u'\u30A6', u'\u30A8', u'\u30AA', u'\u30AB', u'\u30AD', u'\u30AF', u'\u30B1', u'\u30B3', u'\u30B5',
    u'\u30B7', u'\u30B9', u'\u30BB', u'\u30BD', u'\u30BF', u'\u30C1', u'\u30C4', u'\u30C6', u'\u30C8',
    u'\u30CA', u'\u30CB', u'\u30CC', u'\u30CD', u'\u30CE', u'\u30CF', u'\u30D2', u'\u30D5', u'\u30D8',
    u'\u30DB', u'\u30DE', u'\u30DF', u'\u30E0', u'\u30E1', u'\u30E2', u'\u30E4', u'\u30E6', u'\u30E8',
    u'\u30E9', u'\u30EA', u'\u30EB', u'\u30EC', u'\u30ED', u'\u30EF', u'\u30F3', u'\u3099', u'\u309A',
};
// Entries are found by c - 0xFF61, so a missing or extra one would shift the rest: U+FF76 is entry
// 21, U+30AB.
static_assert(std::size(kHalfWidthKana) == 0xFF9F - 0xFF61 + 1);

char16_t caseFold(char16_t c) {
    // Half of a surrogate pair has no case of its own, so letters beyond U+FFFF keep theirs. One
    // unit has to stay one unit for the table to work.
    if (QChar::isSurrogate(c))
        return c;
    const char32_t f = QChar::toCaseFolded(char32_t(c));
    return f <= 0xFFFF ? char16_t(f) : c;
}

// Width goes first because the kana step knows only full-width katakana: U+FF76 becomes U+30AB and
// then U+304B. U+FF21 becomes "A" and then "a".
char16_t looseFold(char16_t c) {
    if (c >= 0xFF01 && c <= 0xFF5E)
        c = char16_t(c - 0xFEE0);
    else if (c == 0x3000)
        c = u' ';
    // What input methods type for the wave dash and the minus, and what CP932 reads back as them.
    else if (c == 0x301C)
        c = u'~';
    else if (c == 0x2212)
        c = u'-';
    else if (c >= 0xFF61 && c <= 0xFF9F)
        c = kHalfWidthKana[c - 0xFF61];
    c = caseFold(c);
    // Lands on U+3041..U+3096 and the iteration marks U+309D and U+309E. The long vowel mark
    // U+30FC is outside the range and stays.
    if ((c >= 0x30A1 && c <= 0x30F6) || c == 0x30FD || c == 0x30FE)
        c = char16_t(c - 0x60); // katakana -> hiragana
    return c;
}

const Table& table(Folding folding) {
    static const Table strict = [] {
        Table t{};
        for (unsigned c = 0; c < 0x10000; ++c)
            t[c] = caseFold(char16_t(c));
        return t;
    }();
    static const Table loose = [] {
        Table t{};
        for (unsigned c = 0; c < 0x10000; ++c)
            t[c] = looseFold(char16_t(c));
        return t;
    }();
    return folding == Folding::CaseOnly ? strict : loose;
}

/** The hiragana that `base` becomes with a voiced (dakuten) or semi-voiced mark, or 0. */
char16_t joined(char16_t base, bool semiVoiced) {
    // This row goes in threes, plain, voiced, semi-voiced: は U+306F, ば U+3070, ぱ U+3071. The base
    // is already folded, so katakana arrives here as hiragana.
    if (semiVoiced)
        return (base >= 0x306F && base <= 0x307B && (base - 0x306F) % 3 == 0) ? char16_t(base + 2) : 0;
    // Plain and voiced kana alternate up to ち, so an odd offset is already voiced and takes no
    // mark. The small っ at U+3063 breaks the pattern, hence the separate test for つ, て and と.
    if (base >= 0x304B && base <= 0x3061 && (base - 0x304B) % 2 == 0)
        return char16_t(base + 1); // か..ち
    if (base == 0x3064 || base == 0x3066 || base == 0x3068)
        return char16_t(base + 1); // つ て と
    if (base >= 0x306F && base <= 0x307B && (base - 0x306F) % 3 == 0)
        return char16_t(base + 1); // は..ほ
    if (base == 0x3046)
        return 0x3094; // う -> ゔ
    if (base == 0x309D)
        return 0x309E; // ゝ -> ゞ
    return 0;
}

} // namespace

bool isJoiningMark(char16_t c) {
    return c == 0xFF9E || c == 0xFF9F || c == 0x3099 || c == 0x309A;
}

namespace {

/** Folds text[from, to) into dst (room for to - from units); where each unit began into src when given. */
template <bool withSource>
qsizetype foldUnits(QStringView text, qsizetype from, qsizetype to, Folding folding, char16_t* dst,
                    qsizetype* src) {
    const Table& t = table(folding);
    const char16_t* in = text.utf16();
    qsizetype w = 0;
    // Marks are not joined here, so the result is as long as the input and unit w began at from +
    // w.
    if (folding == Folding::CaseOnly) {
        for (qsizetype i = from; i < to; ++i, ++w) {
            dst[w] = t[in[i]];
            if constexpr (withSource)
                src[w] = i;
        }
        return w;
    }
    for (qsizetype i = from; i < to; ++i, ++w) {
        char16_t c = t[in[i]];
        // The table has already turned half-width marks into these two, so both kinds end as
        // U+309B or U+309C and match a spacing mark typed in the words.
        if (c == 0x3099 || c == 0x309A) {
            // A mark that could not join the unit before it stands as its spacing form.
            c = char16_t(c + 2);
        } else if (i + 1 < to && (in[i + 1] == 0xFF9E || in[i + 1] == 0xFF9F || in[i + 1] == 0x3099 ||
                                  in[i + 1] == 0x309A)) {
            const bool semi = in[i + 1] == 0xFF9F || in[i + 1] == 0x309A;
            // For ｶﾞ at 10 and 11 this writes one が with source 10 and goes on at 12. A kana that
            // takes no mark, as in ｱﾞ, is written alone and the mark gets its own unit in the next
            // round.
            if (const char16_t j = joined(c, semi)) {
                dst[w] = j;
                if constexpr (withSource)
                    src[w] = i;
                ++i;
                continue;
            }
        }
        dst[w] = c;
        if constexpr (withSource)
            src[w] = i;
    }
    return w;
}

} // namespace

void foldInto(QStringView text, qsizetype from, qsizetype to, Folding folding, FoldedText& out) {
    const qsizetype n = to - from;
    // Folding never lengthens the text, so n units are enough for the unchecked writes; both
    // buffers are cut to the real length afterwards.
    out.text.resize(n);
    out.source.resize(n + 1);
    const qsizetype w = foldUnits<true>(text, from, to, folding, reinterpret_cast<char16_t*>(out.text.data()),
                                        out.source.data());
    out.text.resize(w);
    out.source.resize(w + 1);
    // The closing entry gives a match that ends with the last folded unit its end, so source[i +
    // length] can be read for any hit.
    out.source[w] = to;
}

void foldTextInto(QStringView text, qsizetype from, qsizetype to, Folding folding, QString& out) {
    out.resize(to - from);
    // The argument is evaluated first, so the fold is complete before the string is shortened. The
    // null source is not touched, as that code is compiled out.
    out.resize(foldUnits<false>(text, from, to, folding, reinterpret_cast<char16_t*>(out.data()), nullptr));
}

QString foldText(QStringView text, Folding folding) {
    FoldedText f;
    foldInto(text, 0, text.size(), folding, f);
    return f.text;
}

} // namespace parlevo
