#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace parlevo {

/**
 * The text the index of days holds: coarser than either folding of the search, so that a
 * stretch that matches words under either folding holds every gram of the words here too. Each
 * unit on its own is folded as the loose search folds it (case, width, katakana → hiragana),
 * then a voiced or semi-voiced kana loses its mark (が → か), the marks themselves are left out
 * and surrogates (bytes that were not CP932 among them) are all U+FFFD. A unit maps to one unit
 * or none, so no gram of a match is lost to where the text was cut.
 */
QString indexFold(QStringView text);

/** The index's version of its folding: an index made with another is made anew. */
inline constexpr int kIndexFoldVersion = 1;

/** Units of a gram of the index (its tokenizer's trigrams). */
inline constexpr qsizetype kGramUnits = 3;

/** The different grams of the index that every match of word holds (none for a short word). */
QStringList indexGrams(const QString& word);

/**
 * The full-text query for days holding the grams of every word, each gram a quoted string of
 * its own; empty when no word has a gram (then every day may match).
 */
QString gramQuery(const QStringList& words);

} // namespace parlevo
