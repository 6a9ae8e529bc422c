/*
 * Tests the search through the logs of several days on two levels. The first group runs the
 * matching on a single text and checks positions, line numbers and the surrounding words. The
 * second runs whole searches in the background: a day either brings its text or is fetched through
 * a reader called on the search's thread, and the results come back as signals gathered into one
 * struct. Those tests wait, with events running, until the finished signal replaces the initial
 * total of -1, and use promises to hold a read at a known point.
 */
#include "search/DaySearch.h"

#include <QSignalSpy>
#include <QTest>
#include <future>
#include <gtest/gtest.h>

using namespace parlevo;

namespace {

// Makes the expected positions count UTF-16 units of a QString, not bytes of the UTF-8 literal.
QString u(const char* s) {
    return QString::fromUtf8(s);
}

/** The hits of one text, as (line, start, length, context, place in context). */
std::vector<DayHit> hitsOf(const QString& text, const QString& words, Folding folding) {
    std::vector<DayHit> hits;
    // The callback returns true to ask for the next hit, so the whole text is searched.
    DaySearch::searchText(text, LogSearch(words, folding), [&](DayHit&& h) {
        hits.push_back(std::move(h));
        return true;
    });
    return hits;
}

TEST(DaySearchText, FoldsAsTheFindBarAndNeverRunsAcrossALineEnd) {
    struct Case {
        const char* text;
        const char* words;
        Folding folding;
        // Positions in the text as written, not in its folded form: in half-width ｶﾞ two units
        // fold into one character, yet the match still starts at 0. Matches do not overlap, so
        // "aa" in "aaaa" gives 0 and 2. A circled ① is not folded to 1, which leaves only the
        // plain digit at 2.
        std::vector<qsizetype> starts;
    } cases[] = {
        {"Hello hELLo", "hello", Folding::CaseOnly, {0, 6}},
        {"ＡＢＣ abc", "abc", Folding::CaseOnly, {4}},
        {"ＡＢＣ abc", "abc", Folding::WidthAndKana, {0, 4}},
        {"ヒロト ひろと ﾋﾛﾄ", "ひろと", Folding::WidthAndKana, {0, 4, 8}},
        {"ヒロト ひろと", "ひろと", Folding::CaseOnly, {4}},
        {"ｶﾞｯｺｳ", "がっこう", Folding::WidthAndKana, {0}},
        {"朝〜夜 朝～夜", "朝～夜", Folding::WidthAndKana, {0, 4}},
        {"ab\r\ncd", "bc", Folding::CaseOnly, {}},
        {"ab\r\ncd", "b\r\nc", Folding::CaseOnly, {}},
        {"ab\u2028cd ab\u2029cd", "bc", Folding::CaseOnly, {}},
        {"aaaa", "aa", Folding::CaseOnly, {0, 2}},
        {"①と1", "1", Folding::WidthAndKana, {2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<qsizetype> starts;
        for (const DayHit& h : hitsOf(u(c.text), u(c.words), c.folding))
            starts.push_back(h.match.start);
        EXPECT_EQ(starts, c.starts);
    }
}

TEST(DaySearchText, GivesTheLineAndTheWordsAroundTheMatchFromItsLineOnly) {
    // Both runs must be longer than the context kept on their side; otherwise nothing would be cut
    // and no "…" would appear.
    const QString longLine = QString(30, u'x') + u("猫") + QString(50, u'y');
    const QString text = u("猫\r\n\r\nb\rc\nd\u2028e 猫です\r\n") + longLine;
    const std::vector<DayHit> hits = hitsOf(text, u("猫"), Folding::WidthAndKana);
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].line, 0);
    EXPECT_EQ(hits[0].context, u("猫"));
    EXPECT_EQ(hits[1].line, 5); // CR LF, CR LF, CR, LF, U+2028
    EXPECT_EQ(hits[1].context, u("e 猫です"));
    // Two units, "e" and the space, come before the match in its own line; the lines above add
    // nothing to the context.
    EXPECT_EQ(hits[1].inContext, (SearchMatch{2, 1}));
    EXPECT_EQ(text.mid(hits[1].match.start, hits[1].match.length), u("猫"));
    EXPECT_EQ(hits[2].line, 6);
    const QString expected = u("…") + QString(DaySearch::kContextBefore, u'x') + u("猫") +
                             QString(DaySearch::kContextAfter, u'y') + u("…");
    EXPECT_EQ(hits[2].context, expected);
    // The place in the context counts the leading "…" as well, so here the match starts at
    // kContextBefore + 1.
    EXPECT_EQ(hits[2].context.mid(hits[2].inContext.start, hits[2].inContext.length), u("猫"));
}

TEST(DaySearchText, TheWordsAroundAMatchNeverCutACharacterInTwo) {
    const QString pair = u("😀");
    for (int lead = 0; lead < 2; ++lead) {
        // An emoji takes two UTF-16 units. The single "b" and "c" put the borders between emoji at
        // odd distances from the match, so a plain cut at an even distance would fall inside one.
        const QString text = QString(lead, u'a') + pair.repeated(12) + u("b猫c") + pair.repeated(30);
        const std::vector<DayHit> hits = hitsOf(text, u("猫"), Folding::CaseOnly);
        ASSERT_EQ(hits.size(), 1u);
        const QString& c = hits[0].context;
        SCOPED_TRACE(c.toStdString());
        for (qsizetype i = 0; i < c.size(); ++i) {
            // Each half of a pair must have its partner beside it, which also catches a lone half
            // at either end of the context.
            const bool whole = c[i].isHighSurrogate()  ? i + 1 < c.size() && c[i + 1].isLowSurrogate()
                               : c[i].isLowSurrogate() ? i > 0 && c[i - 1].isHighSurrogate()
                                                       : true;
            EXPECT_TRUE(whole) << i;
        }
        EXPECT_EQ(c.mid(hits[0].inContext.start, hits[0].inContext.length), u("猫"));
    }
}

/** Runs a search over days to its end and gathers what it said. */
struct Gathered {
    std::vector<DayHit> hits;
    // The running total sent with the latest batch of hits, to be compared with the final one.
    qsizetype lastTotal = -1;
    std::vector<std::pair<int, int>> skipped;
    std::vector<int> progress;
    // Stays at -1 until the search reports its end, so a finished search without hits can be told
    // from one still running.
    qsizetype total = -1;
    bool cancelled = false;
};

// The lambdas have no context object and run directly in the thread that emits. Nothing here is
// locked, so the signals must come on the test's own thread, and `g` must live as long as they can
// arrive. Connect before start() so that no signal is missed.
void gather(DaySearch& search, Gathered& g) {
    QObject::connect(&search, &DaySearch::found, [&g](const QList<DayHit>& hits, qsizetype total) {
        g.hits.insert(g.hits.end(), hits.begin(), hits.end());
        g.lastTotal = total;
    });
    QObject::connect(&search, &DaySearch::skipped,
                     [&g](int day, int error) { g.skipped.emplace_back(day, error); });
    QObject::connect(&search, &DaySearch::progress, [&g](int done, int) { g.progress.push_back(done); });
    QObject::connect(&search, &DaySearch::finished, [&g](qsizetype total, bool cancelled) {
        g.total = total;
        g.cancelled = cancelled;
    });
}

TEST(DaySearchDays, StreamsTheDaysInTheirOrderAndLeavesOutThoseNotRead) {
    const QMap<QString, QString> files{{"new", u("ねこ\r\n犬 ネコ")}, {"old", u("ねこ")}, {"bad", QString()}};
    DaySearch search;
    Gathered g;
    gather(search, g);
    QStringList read;
    search.start(
        {{"new", std::nullopt}, {"today", u("今日のねこ")}, {"bad", std::nullopt}, {"old", std::nullopt}},
        u("ねこ"), Folding::WidthAndKana, [&](const QString& path) {
            read << path; // on the search's thread, one at a time
            return path == "bad" ? DayRead{70, {}} : DayRead{0, files[path]};
        });
    ASSERT_TRUE(QTest::qWaitFor([&] { return g.total >= 0; }, 10000));
    EXPECT_FALSE(search.running());
    EXPECT_EQ(read, QStringList({"new", "bad", "old"})); // today's text is not read from anywhere
    std::vector<std::pair<int, qsizetype>> where;
    for (const DayHit& h : g.hits)
        where.emplace_back(h.day, h.line);
    // Pairs of day and line. A day is numbered by its place in the list passed in, so the
    // unreadable one keeps number 2 and "old" stays 3.
    EXPECT_EQ(where, (std::vector<std::pair<int, qsizetype>>{{0, 0}, {0, 1}, {1, 0}, {3, 0}}));
    EXPECT_EQ(g.skipped, (std::vector<std::pair<int, int>>{{2, 70}}));
    // Progress counts the skipped day too, so it still reaches the number of days.
    EXPECT_EQ(g.progress, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(g.total, 4);
    EXPECT_EQ(g.lastTotal, 4);
    EXPECT_FALSE(g.cancelled);
}

TEST(DaySearchDays, ACancelledSearchStopsAfterTheDayItIsOn) {
    DaySearch search;
    Gathered g;
    gather(search, g);
    std::promise<void> cancelled;
    // Holds the first read until cancel() has been called. Without it the search might run through
    // all fifty days first.
    std::shared_future<void> go = cancelled.get_future().share();
    std::atomic<int> reads = 0;
    QList<SearchDay> days;
    for (int i = 0; i < 50; ++i)
        days.append({QString::number(i), std::nullopt});
    search.start(days, u("a"), Folding::CaseOnly, [&](const QString&) {
        if (reads++ == 0)
            go.wait(); // the first day is read when the cancel has come
        return DayRead{0, u("a a")};
    });
    EXPECT_TRUE(search.running());
    // Cancelling only after the reader has been entered makes sure the search is in the middle of
    // a day and not still waiting to begin.
    ASSERT_TRUE(QTest::qWaitFor([&] { return reads == 1; }, 10000));
    search.cancel();
    cancelled.set_value();
    ASSERT_TRUE(QTest::qWaitFor([&] { return g.total >= 0; }, 10000));
    EXPECT_TRUE(g.cancelled);
    EXPECT_EQ(reads.load(), 1);
    // The day being read holds two matches. Whether they are still counted is left open, but no
    // later day may add to them.
    EXPECT_LE(g.total, 2);
    EXPECT_FALSE(search.running());
}

TEST(DaySearchDays, KeepsAtMostItsLimitOfResultsAndCountsThemAll) {
    DaySearch search;
    Gathered g;
    gather(search, g);
    // One match per character: this day gives kMaxHits + 500 and the second day one more, hence
    // the total of kMaxHits + 501. The second day is counted although the limit was already passed
    // on the first.
    const QString many(DaySearch::kMaxHits + 500, u'z');
    search.start({{"one", many}, {"two", u("z")}}, u("z"), Folding::CaseOnly,
                 [](const QString&) { return DayRead{}; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return g.total >= 0; }, 10000));
    EXPECT_EQ(g.total, DaySearch::kMaxHits + 501);
    EXPECT_EQ(g.lastTotal, g.total);
    EXPECT_EQ(qsizetype(g.hits.size()), DaySearch::kMaxHits);
}

TEST(DaySearchDays, ANewSearchReplacesTheOneRunningWithoutWaitingForIt) {
    // Held by pointer so that the test can destroy the search at a chosen moment and check what
    // arrives afterwards.
    auto search = std::make_unique<DaySearch>();
    Gathered g;
    gather(*search, g);
    std::promise<void> release;
    std::shared_future<void> go = release.get_future().share();
    std::atomic<bool> reading = false;
    search->start({{"slow", std::nullopt}}, u("old"), Folding::CaseOnly, [&](const QString&) {
        reading = true;
        go.wait(); // a long file: it ends only after the new search has
        return DayRead{0, u("old old old")};
    });
    // The old search must be inside its reader before the new one starts, or the two would not
    // overlap.
    ASSERT_TRUE(QTest::qWaitFor([&] { return reading.load(); }, 10000));
    // No reader is needed, since the only day brings its text along.
    search->start({{"today", u("new new")}}, u("new"), Folding::CaseOnly, {});
    ASSERT_TRUE(QTest::qWaitFor([&] { return g.total >= 0; }, 10000));
    // Must come before the reset below: destroying the search waits for the old read, which is
    // itself blocked until this release.
    release.set_value();
    search.reset(); // waits for the search replaced; nothing it found is told
    QCoreApplication::processEvents();
    // Two matches of "new"; the three of "old" must not be added, even though that read has ended
    // by now.
    EXPECT_EQ(g.total, 2);
    ASSERT_EQ(g.hits.size(), 2u);
    EXPECT_EQ(g.hits[0].match, (SearchMatch{0, 3}));
    EXPECT_EQ(g.progress, std::vector<int>{1});
    EXPECT_FALSE(g.cancelled);
}

} // namespace
