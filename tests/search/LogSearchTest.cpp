/*
 * Checks search over log text at three levels: folding text into a comparable form, finding single
 * matches forward, backward and with wrap-around, and counting matches. The tables hold UTF-8
 * literals that u() turns into QString, so positions are UTF-16 units of the unfolded log, and the
 * source list of a FoldedText leads from folded units back to them. The last test puts matches
 * around multiples of LogSearch::kChunk, where a search done in pieces could miss or repeat one,
 * and carries resume from one count() into the next.
 */
#include "search/LogSearch.h"

#include <gtest/gtest.h>

using namespace parlevo;

namespace {

QString u(const char* s) {
    return QString::fromUtf8(s);
}

// A half-width kana and its mark become one unit where a voiced kana exists (ｶﾞ to が); ｱﾞ has none
// in the table, so its mark stays as a separate ゛. ①㍻ must pass unchanged, since spelling ㍻ out as
// two characters would break the one-to-one mapping.
TEST(SearchFold, FoldsCaseWidthAndKanaOneToOneAndJoinsVoicedMarks) {
    struct Case {
        const char* text;
        Folding folding;
        const char* folded;
    } cases[] = {
        {"AbC", Folding::CaseOnly, "abc"},
        {"ＡＢＣ１！", Folding::CaseOnly, "ａｂｃ１！"},
        {"ＡＢＣ１！", Folding::WidthAndKana, "abc1!"},
        {"カタカナ", Folding::CaseOnly, "カタカナ"},
        {"カタカナ", Folding::WidthAndKana, "かたかな"},
        {"ｶﾀｶﾅ", Folding::WidthAndKana, "かたかな"},
        {"ｶﾞｯｺｳ", Folding::WidthAndKana, "がっこう"},
        {"ﾊﾟﾋﾞｳﾞ", Folding::WidthAndKana, "ぱびゔ"},
        {"か\u3099", Folding::WidthAndKana, "が"},
        {"ｱﾞ", Folding::WidthAndKana, "あ゛"},
        {"ﾞ", Folding::WidthAndKana, "゛"},
        {"a\u3000b", Folding::WidthAndKana, "a b"},
        {"①㍻", Folding::WidthAndKana, "①㍻"},
        {"ヴァ", Folding::WidthAndKana, "ゔぁ"},
        {"ｰ", Folding::WidthAndKana, "ー"},
        {"朝〜夜 a−b", Folding::WidthAndKana, "朝~夜 a-b"},
        {"朝～夜 a－b", Folding::WidthAndKana, "朝~夜 a-b"},
        {"朝〜夜 a−b", Folding::CaseOnly, "朝〜夜 a−b"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(foldText(u(c.text), c.folding), u(c.folded)) << c.text;
}

TEST(SearchFold, MapsEachFoldedUnitToWhereItBegan) {
    const QString text = u("xｶﾞyﾊﾟ");
    FoldedText f;
    foldInto(text, 0, text.size(), Folding::WidthAndKana, f);
    EXPECT_EQ(f.text, u("xがyぱ"));
    // Half-width ｶﾞ fills units 1 and 2, so が points to 1 and y to 3. The fifth entry, 6, is the
    // end of the text, so the last unit has a length too: ぱ covers 6 - 4 = 2 units.
    EXPECT_EQ(f.source, (std::vector<qsizetype>{0, 1, 3, 4, 6}));
}

struct FindCase {
    const char* text;
    const char* words;
    Folding folding;
    // Measured in the log's own units, not the folded ones: ｶﾞｯｺｳ is five units long though it
    // matches the four of がっこう.
    qsizetype start, length; // -1: not found
};

TEST(LogSearch, FindsFromTheStartWithFolding) {
    // The rows with line breaks require a match to stay within one line, even when the words hold
    // \r\n themselves. U+2028 and U+2029 divide lines too: in the last row bc is passed over
    // around unit 2 and found at 6.
    const FindCase cases[] = {
        {"Hello World", "world", Folding::CaseOnly, 6, 5},
        {"HELLO", "hello", Folding::WidthAndKana, 0, 5},
        {"名前はＴＡＲＯ", "taro", Folding::WidthAndKana, 3, 4},
        {"名前はＴＡＲＯ", "taro", Folding::CaseOnly, -1, 0},
        {"名前はtaro", "ＴＡＲＯ", Folding::WidthAndKana, 3, 4},
        {"ひろと > こんにちは", "ヒロト", Folding::WidthAndKana, 0, 3},
        {"ひろと > こんにちは", "ヒロト", Folding::CaseOnly, -1, 0},
        {"ｶﾞｯｺｳへ行く", "がっこう", Folding::WidthAndKana, 0, 5},
        {"学校: ガッコウ", "ｶﾞｯｺｳ", Folding::WidthAndKana, 4, 4},
        {"ガ", "カ", Folding::WidthAndKana, -1, 0},
        {"abc", "abcd", Folding::WidthAndKana, -1, 0},
        {"abc", "", Folding::WidthAndKana, -1, 0},
        {"ab\r\ncd", "b\r\nc", Folding::WidthAndKana, -1, 0},
        {"ab\r\ncd", "bc", Folding::WidthAndKana, -1, 0},
        {"ab\ncd", "b c", Folding::WidthAndKana, -1, 0},
        {"ab\u2028cd", "bc", Folding::WidthAndKana, -1, 0},
        {"ab\u2029cd bc", "bc", Folding::WidthAndKana, 6, 2},
    };
    for (const auto& c : cases) {
        const QString text = u(c.text);
        const LogSearch s(u(c.words), c.folding);
        const SearchMatch m = s.findForward(text, 0, text.size());
        EXPECT_EQ(m.start, c.start) << c.text << " / " << c.words;
        if (c.start >= 0) {
            EXPECT_EQ(m.length, c.length) << c.text << " / " << c.words;
        }
    }
}

TEST(LogSearch, NextAndPreviousWrapAndSayWhenTheyDid) {
    //                       0123456789012345
    const QString text = u("aXb\r\nx\r\naxc\r\nend");
    const LogSearch s(u("x"), Folding::WidthAndKana);
    struct Case {
        bool next;
        // Matches start at 1, 5 and 9. Going back from 9 gives 5, so a match starting at from is
        // left out; back from 1 nothing remains and the search wraps to 9. A from of 99, past the
        // 16 units of text, wraps to 1.
        qsizetype from, start;
        bool wrapped;
    } cases[] = {
        {true, 0, 1, false}, {true, 2, 5, false},  {true, 6, 9, false},
        {true, 10, 1, true}, {false, 9, 5, false}, {false, 5, 1, false},
        {false, 1, 9, true}, {false, 0, 9, true},  {true, 99, 1, true},
    };
    for (const auto& c : cases) {
        const FindResult r = c.next ? s.findNext(text, c.from) : s.findPrevious(text, c.from);
        EXPECT_EQ(r.match.start, c.start) << (c.next ? "next from " : "previous before ") << c.from;
        EXPECT_EQ(r.wrapped, c.wrapped) << (c.next ? "next from " : "previous before ") << c.from;
    }
    const FindResult none = LogSearch(u("zz"), Folding::WidthAndKana).findNext(text, 3);
    EXPECT_FALSE(none.match.found());
}

TEST(LogSearch, CountsWithoutOverlapAndGivesTheIndexOfAMatch) {
    struct Case {
        const char* text;
        const char* words;
        qsizetype count;
        // before is the number of counted matches that start ahead of mark: aaaa has them at 0 and
        // 2, so mark 2 gives 1, without the match at the mark itself.
        qsizetype mark, before;
    } cases[] = {
        {"", "a", 0, 0, 0},
        {"aaa", "aa", 1, 1, 1},
        {"aaaa", "aa", 2, 2, 1},
        {"ヒロト ひろと ﾋﾛﾄ", "ひろと", 3, 8, 2},
        {"ab\r\nab\r\na\r\nb", "ab", 2, 4, 1},
        {"x", "x\r\n", 0, 0, 0},
    };
    for (const auto& c : cases) {
        const QString text = u(c.text);
        const LogSearch s(u(c.words), Folding::WidthAndKana);
        qsizetype before = 0;
        EXPECT_EQ(s.count(text, 0, text.size(), nullptr, c.mark, &before), c.count) << c.text;
        EXPECT_EQ(before, c.before) << c.text;
    }
}

// A log far longer than one chunk, with matches placed on both sides of chunk borders.
TEST(LogSearch, MatchesAcrossChunkBordersAreFoundOnceAndCountsResume) {
    const qsizetype k = LogSearch::kChunk;
    QString text(3 * k + 100, QLatin1Char('.'));
    // The match at k - 2 ends with unit k and the one at 2k - 1 with unit 2k + 1, so both straddle
    // a border.
    const qsizetype at[] = {10, k - 2, 2 * k - 1, 2 * k + 5, 3 * k + 90};
    // Four units replace four dots, so the text keeps its length and the later positions stay
    // valid.
    for (qsizetype p : at)
        text.replace(p, 4, u("ﾋﾛﾄ!"));
    const LogSearch s(u("ひろと"), Folding::WidthAndKana);
    qsizetype from = 0;
    for (qsizetype p : at) {
        const SearchMatch m = s.findForward(text, from, text.size());
        EXPECT_EQ(m, (SearchMatch{p, 3}));
        from = m.end();
    }
    EXPECT_FALSE(s.findForward(text, from, text.size()).found());
    // A match starting at the end of the range is outside it: 2k + 5 leaves the one at 2k - 1 as
    // the nearest, and an end of 10 leaves nothing.
    EXPECT_EQ(s.findBackward(text, 0, 2 * k + 5), (SearchMatch{2 * k - 1, 3}));
    EXPECT_EQ(s.findBackward(text, 0, 10), SearchMatch{});
    // In two pieces, split inside a match: the second goes on after it.
    qsizetype resume = 0;
    // The match at k - 2 starts inside the range and is counted whole, though it ends at k + 1.
    // Resuming at k - 1 instead would begin in the middle of it.
    const qsizetype first = s.count(text, 0, k - 1, &resume);
    EXPECT_EQ(first, 2);
    EXPECT_EQ(resume, k + 1);
    EXPECT_EQ(s.count(text, resume, text.size()), 3);
}

} // namespace
