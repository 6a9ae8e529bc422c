/*
 * Pins down the text replacement, the date parts and the template codes of Module1 against exact
 * expected strings. The tests share a fixture whose engine writes its results into the room state
 * or into the string it is given, while scripted dialogs record each message, so a test can check
 * both the text and whether the replacement cap was reported. Replacement is also compared with a
 * deliberately literal reference that restarts from the first character after each match. Template
 * expansion rests on both other parts: it fills in the date parts and reports the same cap when a
 * title contains its own code.
 */
#include "core/Module1.h"
#include "tests/doubles/ScriptedDialogs.h"
#include "tests/support/EngineTest.h"

#include <gtest/gtest.h>
#include <random>

using namespace parlevo;

namespace {

// gtest builds a new fixture for each test, so a changed title, clock or dialog list does not leak
// into the next one. Rows inside one test do share it, which is why the loops clear the dialogs
// themselves.
struct Engine : parlevo::test::EngineTest {
    void SetUp() override {
        setConstants(state);
        makeSampleRoom(state);
    }
};

TEST_F(Engine, ReplaceAllWithoutOccurrenceLeavesTextAndShowsNothing) {
    QString t = QStringLiteral("abc");
    m.ReplaceAll(t, QStringLiteral("%Q"), QStringLiteral("x"));
    EXPECT_EQ(t, "abc");
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

// Three spaces become two, and the space just inserted then pairs with the one after it, so a
// single space is left. A search resuming after the inserted text would stop at two.
TEST_F(Engine, ReplaceAllSearchesInsertedTextAgain) {
    QString t = QStringLiteral("a   b");
    m.ReplaceAll(t, QStringLiteral("  "), QStringLiteral(" "));
    EXPECT_EQ(t, "a b");
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

// Matches that a replacement makes with the text before it, inside it, or across it and the rest.
TEST_F(Engine, ReplaceAllFindsEveryMatchThatRestartingWouldFind) {
    // In "%%%CCC" each removal joins a new %C from both sides: "%%CC", then "%C", then nothing. In
    // "ababab" the first match leaves "bbab", which has no further "aba", so the second
    // overlapping match is lost.
    struct Case {
        const char* text;
        const char* find;
        const char* replacement;
        const char* expected;
    } cases[] = {
        {"aaa", "aa", "a", "a"},
        {"%%CC", "%C", "", ""},
        {"%%%CCC", "%C", "", ""},
        {"aab", "ab", "b", "b"},
        {"xxyy", "xy", "x", "xx"},
        {"ab%C%CD", "%C", "%", "ab%%D"},
        {"abcabc", "bca", "", "abc"},
        {"ababab", "aba", "b", "bbab"},
        {"&quot;a&quot;", "&quot;", "\"", "\"a\""},
        {"a%Nb%N", "%N", "\r\n", "a\r\nb\r\n"},
        {"", "x", "y", ""},
    };
    for (const auto& c : cases) {
        QString t = QString::fromUtf8(c.text);
        m.ReplaceAll(t, QString::fromUtf8(c.find), QString::fromUtf8(c.replacement));
        EXPECT_EQ(t, QString::fromUtf8(c.expected)) << c.text << " " << c.find;
    }
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(Engine, ReplaceAllInALongField) {
    // 999 entities, each after 10,000 letters: every one replaced, nothing else touched.
    QString t;
    // 999 matches stay one below the cap, so the text is replaced in full and no message may
    // appear.
    for (int i = 0; i < 999; ++i)
        t += QString(10000, QLatin1Char('a')) + "&quot;";
    m.ReplaceAll(t, QStringLiteral("&quot;"), QStringLiteral("\""));
    EXPECT_EQ(t.size(), 999 * 10001);
    EXPECT_EQ(t.count(QLatin1Char('"')), 999);
    EXPECT_EQ(t.mid(10000, 1), "\"");
    EXPECT_EQ(t.right(2), "a\"");
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(Engine, ReplaceAllCapsAtThousandReplacements) {
    // The message depends on the count reaching 1000, not on matches being left over: 1000 slashes
    // are all replaced and it is still shown, while 1001 leave one slash behind.
    struct Case {
        int occurrences;
        int left;
    } cases[] = {{999, 0}, {1000, 0}, {1001, 1}};
    for (const auto& c : cases) {
        dialogs.clear();
        QString t = QString(c.occurrences, QLatin1Char('/'));
        m.ReplaceAll(t, QStringLiteral("/"), QStringLiteral("x"));
        EXPECT_EQ(t.count(QLatin1Char('/')), c.left) << c.occurrences;
        EXPECT_EQ(t.count(QLatin1Char('x')), std::min(c.occurrences, 1000)) << c.occurrences;
        QStringList expected;
        if (c.occurrences >= 1000)
            expected << kReplaceCapMessage;
        EXPECT_EQ(dialogs.messages(), expected) << c.occurrences;
    }
}

// Each replacement puts one more A before the code and one more B after it, so the cap leaves 1000
// of each around a surviving %C.
TEST_F(Engine, ReplacementHoldingItsOwnCodeStopsAtTheCap) {
    QString t = QStringLiteral("%C");
    m.ReplaceAll(t, QStringLiteral("%C"), QStringLiteral("A%CB"));
    EXPECT_EQ(t, QString(1000, QLatin1Char('A')) + "%C" + QString(1000, QLatin1Char('B')));
    EXPECT_EQ(dialogs.messages(), QStringList{kReplaceCapMessage});
}

// The rule read literally: replace the first match, search again from the first character.
QString restartingEachTime(QString t, const QString& find, const QString& replacement, bool* capped) {
    *capped = false;
    for (int count = 0;;) {
        const qsizetype p = t.indexOf(find);
        if (p < 0)
            break;
        t = t.left(p) + replacement + t.mid(p + find.size());
        // Counted after the replacement is made, so the 1000th one stays in the text and sets the
        // flag even when no match remains.
        if (++count >= 1000) {
            *capped = true;
            break;
        }
    }
    return t;
}

// Replacements that hold their search text run into the cap with the result that restarting
// each time gives, whichever part of the replacement the next match begins in.
TEST_F(Engine, CappedReplacementsGiveTheRestartingResult) {
    // Long filler makes the text grow with each round: "%T" followed by 300 letters ends at
    // 300,002 characters.
    const QString letters(300, QLatin1Char('x'));
    // The next match may begin at the start, middle or end of the replacement, or appear twice in
    // it. In "a%Tb%T" the first code keeps coming back ahead of the second, which is therefore
    // never reached.
    struct Case {
        QString text, find, replacement;
    } cases[] = {
        {"%T", "%T", "%T" + letters}, {"a%Tb%T", "%T", letters + "%T"},
        {"<%T>", "%T", "x%Ty"},       {"%T%T", "%T", "%T%T"},
        {"%%T", "%T", "%%T"},         {"aab", "ab", "aab"},
        {"aaa", "aa", "aaa"},         {"abcab", "abcab", "xabcabcaby"},
        {"x%T", "%T", "%%TT"},        {"ab", "ab", "b" + letters + "a" + letters + "ab"},
    };
    for (const auto& c : cases) {
        dialogs.clear();
        bool capped = false;
        const QString expected = restartingEachTime(c.text, c.find, c.replacement, &capped);
        QString t = c.text;
        m.ReplaceAll(t, c.find, c.replacement);
        EXPECT_TRUE(capped) << c.text.toStdString() << " " << c.replacement.left(20).toStdString();
        EXPECT_EQ(t, expected) << c.text.toStdString() << " " << c.replacement.left(20).toStdString();
        EXPECT_EQ(dialogs.messages(), QStringList{kReplaceCapMessage});
    }
}

// Small texts of two letters, capped or not, against the rule read literally.
TEST_F(Engine, ReplaceAllAgreesWithRestartingOnSmallTexts) {
    // The fixed seed gives the same words on each run, so a failing case can be repeated.
    std::mt19937 random(24);
    auto word = [&](int most) {
        QString w;
        for (int i = int(random() % (most + 1)); i > 0; --i)
            w += QLatin1Char(random() % 2 ? 'a' : 'b');
        return w;
    };
    int cappedCases = 0;
    for (int i = 0; i < 400; ++i) {
        const QString text = word(12), find = word(3), replacement = word(6);
        // indexOf finds an empty string at position 0, so the reference would run to the cap
        // whatever the text.
        if (find.isEmpty())
            continue;
        dialogs.clear();
        bool capped = false;
        const QString expected = restartingEachTime(text, find, replacement, &capped);
        cappedCases += capped;
        QString t = text;
        m.ReplaceAll(t, find, replacement);
        ASSERT_EQ(t, expected) << text.toStdString() << " " << find.toStdString() << " "
                               << replacement.toStdString();
        EXPECT_EQ(dialogs.messages().size(), capped ? 1 : 0);
    }
    EXPECT_GT(cappedCases, 20); // the table reaches the cap often
}

// One string is both the text and the search text. If the search text turned into "x" along with
// it, "x" would go on matching its own replacement up to the cap, hence the check for no message.
TEST_F(Engine, ReplaceAllGivenItsTextAsTheSearchedText) {
    QString t = QStringLiteral("a%Cb");
    m.ReplaceAll(t, t, QStringLiteral("x"));
    EXPECT_EQ(t, "x");
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(Engine, DatePartsOfOneMoment) {
    m.GetDateParts();
    EXPECT_EQ(state.DateYear, "2025");
    EXPECT_EQ(state.DateMonth, "01");
    EXPECT_EQ(state.DateDay, "03");
    EXPECT_EQ(state.DateWeekday, "金");
    EXPECT_EQ(state.TimeHour, "09");
    EXPECT_EQ(state.TimeMinute, "05");
    EXPECT_EQ(state.TimeSecond, "07");
}

TEST_F(Engine, DatePartsPaddingAndWeekdays) {
    struct Case {
        QDateTime at;
        const char* parts; // Y M D W H I S
    } cases[] = {
        {QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59)), "2024 12 31 火 23 59 59"},
        {QDateTime(QDate(2025, 1, 5), QTime(0, 0, 0)), "2025 01 05 日 00 00 00"},
        {QDateTime(QDate(2025, 10, 11), QTime(10, 10, 10)), "2025 10 11 土 10 10 10"},
        {QDateTime(QDate(2025, 11, 17), QTime(1, 2, 3)), "2025 11 17 月 01 02 03"},
    };
    for (const auto& c : cases) {
        clock.time = c.at;
        m.GetDateParts();
        QString got = QStringList{state.DateYear, state.DateMonth,  state.DateDay,   state.DateWeekday,
                                  state.TimeHour, state.TimeMinute, state.TimeSecond}
                          .join(' ');
        EXPECT_EQ(got, QString::fromUtf8(c.parts));
    }
}

// A clock that moves on by one second each time it is read: parts from separate readings
// would disagree at midnight (old day, hour 00).
struct TickingClock : Clock {
    mutable QDateTime t = QDateTime(QDate(2025, 1, 3), QTime(23, 59, 59));
    // Returns the time before moving on: the first reading is 23:59:59 on the 3rd, the second
    // 00:00:00 on the 4th.
    QDateTime now() const override {
        QDateTime r = t;
        t = t.addSecs(1);
        return r;
    }
};

TEST(DateParts, ReadTheClockOnceAtMidnight) {
    AppState state;
    ScriptedDialogs dialogs;
    TickingClock clock;
    Module1 m(state, dialogs, clock);
    m.GetDateParts();
    EXPECT_EQ(state.DateDay + state.TimeHour + state.TimeMinute + state.TimeSecond, "03235959");
}

// The date codes are expanded for every kind here, and %Q for none. %T needs HEADER, FOOTER, LINE
// or NAMESAVE, and %N needs HEADER, FOOTER or COMMENT. Kinds are case-sensitive: "header" gets the
// date codes only.
TEST_F(Engine, ExpandTemplateByKind) {
    state.Room.RoomTitle = QStringLiteral("T");
    const QString all = QStringLiteral("%T|%N|%Y%M%D%W%H%I%S|%Q");
    struct Case {
        const char* kind;
        QString expected;
    } cases[] = {
        {"HEADER", "T|\r\n|2025010309:05:07|%Q"},   {"FOOTER", "T|\r\n|2025010309:05:07|%Q"},
        {"COMMENT", "%T|\r\n|2025010309:05:07|%Q"}, {"LINE", "T|%N|2025010309:05:07|%Q"},
        {"NAMESAVE", "T|%N|2025010309:05:07|%Q"},   {"header", "%T|%N|2025010309:05:07|%Q"},
        {"OTHER", "%T|%N|2025010309:05:07|%Q"},
    };
    for (auto& c : cases) {
        c.expected.replace(QStringLiteral("2025010309:05:07"), QStringLiteral("20250103金090507"));
        QString t = all;
        // The text is expanded in place and also returned, and both must agree.
        QString r = m.ExpandTemplate(QString::fromLatin1(c.kind), t);
        EXPECT_EQ(t, c.expected) << c.kind;
        EXPECT_EQ(r, t) << c.kind;
    }
}

TEST_F(Engine, SampleHeaderAndCodesInsideTheTitle) {
    QString h = state.Room.HeaderTemplate;
    m.ExpandTemplate(QStringLiteral("HEADER"), h);
    EXPECT_EQ(h, "【チャット 初心者 ルーム - 2025/01/03(金)】");

    // The title's own codes are expanded too: %T becomes "%Y%N", then "2025" and a line end. This
    // holds only while %Y and %N are still handled after the title has gone in.
    state.Room.RoomTitle = QStringLiteral("%Y%N");
    QString t = QStringLiteral("%T");
    m.ExpandTemplate(QStringLiteral("FOOTER"), t);
    EXPECT_EQ(t, "2025\r\n");
}

// Replacing %T with %T leaves the text as it was, so only the cap ends the search. The kind must
// be one that expands %T.
TEST_F(Engine, TitleHoldingItsOwnCodeReachesTheCap) {
    state.Room.RoomTitle = QStringLiteral("%T");
    QString t = QStringLiteral("%T");
    m.ExpandTemplate(QStringLiteral("LINE"), t);
    EXPECT_EQ(dialogs.messages(), QStringList{kReplaceCapMessage});
}

} // namespace
