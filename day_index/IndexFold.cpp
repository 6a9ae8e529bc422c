/*
 * Turns text into the coarse form the index is built over, and search words into the query asked
 * of it. Both go through one table of 65536 entries, made at first use, so a text and a word
 * looked for in it are folded alike. indexFold maps a text unit by unit, indexGrams cuts a folded
 * word into overlapping grams, and gramQuery joins the grams of several words with AND.
 */
#include "day_index/IndexFold.h"

#include "search/SearchFold.h"

#include <QSet>
#include <array>

namespace parlevo {

namespace {

/** The hiragana without its mark: が → か, ぱ → は, ゔ → う, ゞ → ゝ (others as they are). */
char16_t unvoiced(char16_t c) {
    // From か on, the voiced letters stand at odd distances: が is 1 and gives か, ぢ is 23 and gives
    // ち. The small っ then shifts the pairs, so づ, で and ど are tested one by one.
    if (c >= 0x304C && c <= 0x3062 && (c - 0x304B) % 2 == 1)
        return char16_t(c - 1); // が..ぢ
    if (c == 0x3065 || c == 0x3067 || c == 0x3069)
        return char16_t(c - 1); // づ で ど
    // Here the letters go in threes: ぱ is 2 past は, so it steps back by 2 % 3 = 2.
    if (c >= 0x3070 && c <= 0x307D && (c - 0x306F) % 3 != 0)
        return char16_t(c - (c - 0x306F) % 3); // ば ぱ .. ぼ ぽ
    if (c == 0x3094)
        return 0x3046;
    if (c == 0x309E)
        return 0x309D;
    if (c == 0x30F4)
        return 0x30A6; // ヴ
    if (c >= 0x30F7 && c <= 0x30FA)
        return char16_t(c - 0x30F7 + 0x30EF); // ヷ..ヺ → ワ..ヲ
    return c;
}

bool isMark(char16_t c) {
    return c == 0x3099 || c == 0x309A || c == 0x309B || c == 0x309C || c == 0xFF9E || c == 0xFF9F;
}

/** Each unit's index form; 0 for a unit left out. */
const std::array<char16_t, 0x10000>& indexTable() {
    static const std::array<char16_t, 0x10000> table = [] {
        std::array<char16_t, 0x10000> t{};
        QString one;
        for (unsigned c = 1; c < 0x10000; ++c) {
            if (QChar::isSurrogate(char32_t(c))) {
                t[c] = 0xFFFD;
                continue;
            }
            const char16_t unit = char16_t(c);
            foldTextInto(QStringView(&unit, 1), 0, 1, Folding::WidthAndKana, one);
            const char16_t f = one.isEmpty() ? unit : one[0].unicode();
            // A mark is looked for both before and after the fold, so that it is left out in
            // either form.
            t[c] = isMark(f) || isMark(unit) ? 0 : unvoiced(f);
        }
        // A NUL in the text keeps a place of its own, as 0 in the table means left out.
        t[0] = 0xFFFD;
        return t;
    }();
    return table;
}

} // namespace

QString indexFold(QStringView text) {
    const auto& t = indexTable();
    QString out(text.size(), Qt::Uninitialized);
    char16_t* dst = reinterpret_cast<char16_t*>(out.data());
    const char16_t* src = text.utf16();
    qsizetype w = 0;
    for (qsizetype i = 0; i < text.size(); ++i)
        if (const char16_t c = t[src[i]])
            dst[w++] = c;
    out.truncate(w);
    return out;
}

QStringList indexGrams(const QString& word) {
    const QString folded = indexFold(word);
    QStringList grams;
    QSet<QString> seen;
    // Four folded units give the grams at 0 and 1; two give none.
    for (qsizetype i = 0; i + kGramUnits <= folded.size(); ++i) {
        const QString g = folded.mid(i, kGramUnits);
        if (!seen.contains(g)) {
            seen.insert(g);
            grams << g;
        }
    }
    return grams;
}

QString gramQuery(const QStringList& words) {
    QStringList parts;
    QSet<QString> seen;
    for (const QString& w : words) {
        for (QString g : indexGrams(w)) {
            if (seen.contains(g))
                continue;
            seen.insert(g);
            g.replace(u'"', QStringLiteral("\"\""));
            parts << u'"' + g + u'"';
        }
    }
    return parts.join(QStringLiteral(" AND "));
}

} // namespace parlevo
