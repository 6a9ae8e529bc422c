/*
 * Checks the path from an HTML day to search results: the markup is reduced to the words a reader
 * sees, a match in those words is mapped back to its span in the file, and lines that hold all
 * words of a query are found and counted. The first tests call these steps directly on short
 * texts. The last one runs a whole search, which reports through signals, so it waits in the event
 * loop for the finished signal before it looks at the total and the hits.
 */
#include "search/DayText.h"
#include "search/DaySearch.h"

#include <QTest>
#include <gtest/gtest.h>

using namespace parlevo;

namespace {

// Positions and lengths in these tests count the QString's UTF-16 units, not the bytes of the
// literal: 大翔 is 2, though 6 bytes in UTF-8.
QString u(const char* s) {
    return QString::fromUtf8(s);
}

TEST(HtmlWords, ReadsAsTheDayReadsLineForLine) {
    // Line ends survive even where the text around them goes, inside a style block or a tag, so
    // line numbers agree with the file. Entities are decoded once: &amp;lt; gives &lt;, not <.
    // Unknown names, a lone surrogate and a number beyond Unicode stay as written.
    struct Case {
        const char* html;
        const char* words;
    } cases[] = {
        {"<b>大翔</b> &gt; おやすみ<br>", "大翔 > おやすみ"},
        {"<font color=\"#ff0000\">葵</font>&nbsp;&lt;3", "葵 <3"},
        {"a &amp;lt; b &quot;c&quot; &apos;d&apos;", "a &lt; b \"c\" 'd'"},
        {"&#12354;&#x3042;&#X3044;", "ああい"},
        {"&unknown; & x &; &#xD800; &#99999999;", "&unknown; & x &; &#xD800; &#99999999;"},
        {"1 < 2 and 3 > 2", "1 < 2 and 3 > 2"},
        {"a<br>\r\nb<br>\nc\rd", "a\r\nb\nc\rd"},
        {"<style>\r\np { color: red }\r\n</style>\r\nok<script>x<y</script>!", "\r\n\r\n\r\nok!"},
        {"<b\rclass=x>y</b>", "\ry"},
        {"<!-- a note -->z", "z"},
        {"&#128512;", "😀"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.html);
        EXPECT_EQ(htmlWords(u(c.html)), u(c.words));
    }
}

TEST(HtmlWords, AMatchInTheWordsIsTheSpanOfTheFileItWasReadFrom) {
    const QString html =
        u("<html><style>\r\nb{}\r\n</style>\r\n<p><b>大翔</b> &gt; おやすみ</p>\r\n<p>x &amp; y&#x3042;</p>");
    const QString words = htmlWords(html);
    struct Case {
        const char* find;
        const char* span;
    } cases[] = {
        {"大翔 > おや", "大翔</b> &gt; おや"},
        {">", "&gt;"},
        {"&", "&amp;"},
        {"y"
         "\xe3\x81\x82",
         "y&#x3042;"},
        {"すみ", "すみ"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.find);
        const qsizetype at = words.indexOf(u(c.find));
        ASSERT_GE(at, 0);
        // The span starts and ends at the matched characters: tags between them are taken in,
        // those outside are not, and an entity counts whole. The one unit & in the words gives the
        // five of &amp;.
        const SourceSpan s = htmlSourceSpan(html, words, at, u(c.find).size());
        EXPECT_EQ(html.mid(s.start, s.length), u(c.span));
    }
}

TEST(DaySearchLines, SeveralWordsAllInOneLineGiveOneResultPerLine) {
    const QString text = u("猫と犬\r\n犬だけ\r\n犬と猫と猫\r\n猫\n犬");
    const QList<LogSearch> words{LogSearch(u("ねこ"), Folding::WidthAndKana),
                                 LogSearch(u("犬"), Folding::WidthAndKana)};
    const QList<LogSearch> cats{LogSearch(u("猫"), Folding::WidthAndKana),
                                LogSearch(u("犬"), Folding::WidthAndKana)};
    std::vector<std::pair<qsizetype, qsizetype>> where;
    DaySearch::searchLines(text, cats, [&](DayHit&& h) {
        where.emplace_back(h.line, h.match.start);
        return true;
    });
    EXPECT_EQ(where, (std::vector<std::pair<qsizetype, qsizetype>>{{0, 0}, {2, 12}}));
    EXPECT_EQ(DaySearch::countLines(text, 0, cats), 2);
    // 3 is an offset, just past 犬 in the first line, so that line no longer counts.
    EXPECT_EQ(DaySearch::countLines(text, 3, cats), 1);
    // A word no line holds with the others: nothing.
    EXPECT_EQ(DaySearch::countLines(text, 0, words), 0);
    // The ideographic space separates words as well.
    EXPECT_EQ(DayQuery::wordsOf(u(" 猫　犬  ねこ\t")), (QStringList{u("猫"), u("犬"), u("ねこ")}));
    // Quotes make a phrase of words; one not closed runs to the end.
    EXPECT_EQ(DayQuery::wordsOf(u("\"大翔 > おや\" 猫")), (QStringList{u("大翔 > おや"), u("猫")}));
    // A quote inside a word ends it and begins the phrase.
    EXPECT_EQ(DayQuery::wordsOf(u("a\"b c")), (QStringList{u("a"), u("b c")}));
    EXPECT_EQ(DayQuery::wordsOf(u("\"\" x")), (QStringList{u("x")}));
}

TEST(DaySearchLines, AnHtmlDayHeldIsSearchedByItsWords) {
    DaySearch search;
    std::vector<DayHit> hits;
    // -1 means not finished, since 0 is a valid total; it is set again before the second search,
    // or that wait would end at once.
    qsizetype total = -1;
    QObject::connect(&search, &DaySearch::found,
                     [&](const QList<DayHit>& h, qsizetype) { hits.insert(hits.end(), h.begin(), h.end()); });
    QObject::connect(&search, &DaySearch::finished, [&](qsizetype t, bool) { total = t; });
    const QString html = u("<p><b>大翔</b> &gt; おやすみ</p>\r\n<p>b &gt; x</p>");
    DayQuery query{{u("大翔 > おや")}, Folding::WidthAndKana, {}};
    SearchDay day{u("today.html"), html, true, 0};
    // The source gives back an empty read, so the hit can only come from the text held in the day.
    search.start({day}, query, std::make_shared<FileDaySource>([](const QString&) { return DayRead{}; }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return total >= 0; }, 10000));
    ASSERT_EQ(total, 1);
    EXPECT_EQ(hits[0].context, u("大翔 > おやすみ"));
    // 大翔 > おや is 7 units, counted in the words without their tags.
    EXPECT_EQ(hits[0].inContext, (SearchMatch{0, 7}));
    // Markup is not searched.
    total = -1;
    search.start({day}, DayQuery{{u("<b>")}, Folding::WidthAndKana, {}},
                 std::make_shared<FileDaySource>([](const QString&) { return DayRead{}; }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return total >= 0; }, 10000));
    EXPECT_EQ(total, 0);
}

} // namespace
