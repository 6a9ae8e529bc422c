#pragma once
#include <QString>
#include <QStringView>
#include <vector>

namespace parlevo {

/** How loosely search compares text. Case is always ignored. */
enum class Folding {
    CaseOnly,
    /** Also full-width = half-width (ＡＢＣ = ABC, ｶﾞ = ガ) and katakana = hiragana. */
    WidthAndKana,
};

/** CR, LF, U+2028 and U+2029: no match runs across one of these. */
inline bool isLineEnd(char16_t c) {
    return c == u'\r' || c == u'\n' || c == u'\u2028' || c == u'\u2029';
}

/**
 * A stretch of text in folded form. `source[i]` is the index, in the text that was folded, where
 * the folded unit i began; `source` has one entry more than `text`, the end of the stretch.
 * Folding is one unit to one unit, except that a half-width or combining voiced mark after a
 * kana that takes it joins that kana (ｶﾞ and か + U+3099 both fold to the one unit が).
 */
struct FoldedText {
    QString text;
    std::vector<qsizetype> source;
};

/** Folds text[from, to) into out (replacing what it held); indices in out.source are of text. */
void foldInto(QStringView text, qsizetype from, qsizetype to, Folding folding, FoldedText& out);

/** The same fold without the map back to the text: to see quickly whether a stretch can match at all. */
void foldTextInto(QStringView text, qsizetype from, qsizetype to, Folding folding, QString& out);

/** The folded form of a whole text (for the words searched for). */
QString foldText(QStringView text, Folding folding);

/** True when c is a voiced or semi-voiced mark that may join the unit before it. */
bool isJoiningMark(char16_t c);

} // namespace parlevo
