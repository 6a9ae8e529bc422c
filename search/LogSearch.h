#pragma once
#include "search/SearchFold.h"

#include <QString>
#include <QStringView>
#include <functional>

namespace parlevo {

/** A span of the searched text; start is -1 when nothing was found. */
struct SearchMatch {
    qsizetype start = -1;
    qsizetype length = 0;
    bool found() const { return start >= 0; }
    qsizetype end() const { return start + length; }
    friend bool operator==(const SearchMatch&, const SearchMatch&) = default;
};

/** A match and whether the search went past the end (or the start) to find it. */
struct FindResult {
    SearchMatch match;
    bool wrapped = false;
};

/**
 * Search for words in a log, ignoring case and by default width and kana (see Folding).
 * A match never runs across a line end, so words that hold one match nothing. The text is
 * folded a chunk at a time from where the search starts, so finding the next match costs
 * about the distance to it, not the size of the log.
 */
class LogSearch {
public:
    LogSearch() = default;
    LogSearch(const QString& words, Folding folding);

    /** False for empty words and words with a line end: they match nothing. */
    bool searchable() const { return !m_needle.isEmpty(); }

    /** The first match that starts in [from, to). */
    SearchMatch findForward(QStringView text, qsizetype from, qsizetype to) const;
    /** The last match that starts in [from, before). */
    SearchMatch findBackward(QStringView text, qsizetype from, qsizetype before) const;

    /** The first match starting at or after `from`, else the first of the text (wrapped). */
    FindResult findNext(QStringView text, qsizetype from) const;
    /** The last match starting before `before`, else the last of the text (wrapped). */
    FindResult findPrevious(QStringView text, qsizetype before) const;

    /**
     * Counts the matches starting in [from, to), taking each after the end of the one before
     * (so "aa" is found once in "aaa"). `resumeAt` receives where a following count goes on;
     * `startsBefore`, when given, is increased by the matches that start before `mark`.
     */
    qsizetype count(QStringView text, qsizetype from, qsizetype to, qsizetype* resumeAt = nullptr,
                    qsizetype mark = -1, qsizetype* startsBefore = nullptr) const;

    /**
     * Calls visit for each match starting in [from, to), in order, each after the end of the
     * one before (as count() takes them), until visit returns false. Returns the matches visited.
     */
    qsizetype forEach(QStringView text, qsizetype from, qsizetype to,
                      const std::function<bool(const SearchMatch&)>& visit) const;

    /** Units folded at a time. */
    static constexpr qsizetype kChunk = 64 * 1024;

private:
    /** The end of a chunk that starts matches up to `end`: room for a whole match past it. */
    qsizetype foldEnd(QStringView text, qsizetype end) const;

    QString m_needle;
    Folding m_folding = Folding::WidthAndKana;
};

} // namespace parlevo
