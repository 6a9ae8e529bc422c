#include "tests/chat_window/ChatTestSupport.h"

#include <array>

using namespace parlevo;
using namespace parlevo::test;

namespace {

using Speaker = ChatTest;

const QString I = QStringLiteral("---"); // the ignore tag

TEST_F(Speaker, ArrowKeysWrapAndStopOnAnyone) {
    struct Case {
        const char* what;
        QList<QStringList> room;
        int from;
        Qt::Key key;
        int to;
    } cases[] = {
        {"down on the last", {{"A", ""}, {"B", ""}, {"C", ""}}, 2, Qt::Key_Down, 0},
        {"up on the first", {{"A", ""}, {"B", ""}, {"C", ""}}, 0, Qt::Key_Up, 2},
        {"down", {{"A", ""}, {"B", ""}, {"C", ""}}, 0, Qt::Key_Down, 1},
        {"up", {{"A", ""}, {"B", ""}, {"C", ""}}, 2, Qt::Key_Up, 1},
        {"down with nobody selected", {{"A", ""}, {"B", ""}}, -1, Qt::Key_Down, 0},
        {"up with nobody selected", {{"A", ""}, {"B", ""}}, -1, Qt::Key_Up, -1},
        {"down with one", {{"A", ""}}, 0, Qt::Key_Down, 0},
        {"up with one", {{"A", ""}}, 0, Qt::Key_Up, 0},
        {"down stops on the ignore tag", {{"A", ""}, {"B", I}, {"C", ""}}, 0, Qt::Key_Down, 1},
        {"up stops on the ignore tag", {{"A", ""}, {"B", I}, {"C", ""}}, 2, Qt::Key_Up, 1},
    };
    open();
    for (const Case& c : cases) {
        setParticipants(c.room);
        select(c.from);
        QTest::keyClick(text2(), c.key);
        EXPECT_EQ(selected(), c.to) << c.what;
    }
    EXPECT_EQ(random.draws, 0) << "the arrow keys draw no random numbers";
}

TEST_F(Speaker, ArrowsOnAnEmptyListDoNothing) {
    open();
    setParticipants({});
    QTest::keyClick(text2(), Qt::Key_Down);
    QTest::keyClick(text2(), Qt::Key_Up);
    form->menu_random_Click();
    EXPECT_EQ(selected(), -1);
}

TEST_F(Speaker, APostWithTheIgnoreTagDoesNothingAfterTheArrowStopsThere) {
    open();
    setParticipants({{"A", ""}, {"B", I}});
    select(0);
    QTest::keyClick(text2(), Qt::Key_Down);
    const QString before = log();
    post(QStringLiteral("words"));
    EXPECT_EQ(log(), before);
    EXPECT_EQ(text2()->text(), "words");
}

TEST_F(Speaker, TheMoveAfterAPostInEachMode) {
    struct Case {
        int mode;
        std::deque<double> draws;
        int to;
    } cases[] = {
        {0, {}, 0},
        {1, {}, 1},
        {2, {0.7}, 2}, // whole part of 0.7 * 3
        {2, {0.0}, 0}, // the one already selected can come up
    };
    open();
    for (const Case& c : cases) {
        state().AutoTageMode = c.mode;
        select(0);
        random.values = c.draws;
        post(QStringLiteral("x"));
        EXPECT_EQ(selected(), c.to) << c.mode;
        EXPECT_TRUE(random.values.empty()) << c.mode;
    }
}

TEST_F(Speaker, ThePassOverTheIgnoreTagWalksBothWaysAndWraps) {
    struct Case {
        const char* what;
        QList<QStringList> room;
        int from;
        std::deque<double> draws; // below 0.2 steps back
        int to;
    } cases[] = {
        {"forwards past one", {{"A", ""}, {"B", I}, {"C", ""}}, 0, {0.5}, 2},
        {"back from the ignored one", {{"A", ""}, {"B", I}, {"C", ""}}, 0, {0.1}, 0},
        {"wraps forwards at the end", {{"A", I}, {"B", ""}, {"C", ""}}, 2, {0.5}, 1},
        {"wraps backwards at the start", {{"A", I}, {"B", ""}, {"C", ""}}, 2, {0.1}, 2},
        {"a walk over several",
         {{"A", ""}, {"B", I}, {"C", I}, {"D", I}, {"E", ""}},
         0,
         {0.9, 0.1, 0.5, 0.5, 0.5},
         4},
    };
    open();
    state().AutoTageMode = 1;
    for (const Case& c : cases) {
        setParticipants(c.room);
        select(c.from);
        random.values = c.draws;
        post(QStringLiteral("x"));
        EXPECT_EQ(selected(), c.to) << c.what;
        EXPECT_TRUE(random.values.empty()) << c.what << ": one draw per step of the walk";
    }
}

TEST_F(Speaker, TheRandomPickPassesOverTheIgnoreTag) {
    open();
    setParticipants({{"A", I}, {"B", ""}, {"C", I}});
    random.values = {0.0, 0.5}; // picks A, then walks on to B
    action(QStringLiteral("menu_random"))->trigger();
    EXPECT_EQ(selected(), 1);
    random.values = {0.99, 0.1}; // picks C, then walks back to B
    clickButton(QStringLiteral("randomchange"));
    EXPECT_EQ(selected(), 1);
}

TEST_F(Speaker, AWalkOverAnAllIgnoredListEnds) {
    open();
    setParticipants({{"A", I}, {"B", I}, {"C", I}});
    // Forwards from A: the walk has stood on all three once it reaches C, and stops there.
    select(0);
    random.values = {0.0, 0.5, 0.5};
    random.draws = 0;
    form->menu_random_Click();
    EXPECT_EQ(selected(), 2);
    EXPECT_EQ(random.draws, 3);
    // From B the move goes to C; every step of the walk then goes back (the scripted generator
    // gives 0 once its queue is empty), over B to A, the last of the three.
    select(1);
    random.draws = 0;
    form->AutoTageChange(1);
    EXPECT_EQ(selected(), 0);
    EXPECT_EQ(random.draws, 2);
}

// Thirty ignored: the pick lands on 15, one step back to 14, then forward over 15 (seen) and
// 16 to 29 and 0 to 13; 13 is the last one not yet stood on, so the walk ends there.
TEST_F(Speaker, AWalkOverThirtyIgnoredEndsOnTheLastNotYetVisited) {
    open();
    QList<QStringList> room;
    for (int i = 0; i < 30; ++i)
        room << QStringList{QStringLiteral("P%1").arg(i), I};
    setParticipants(room);
    random.values = {0.5, 0.1};
    for (int k = 0; k < 29; ++k)
        random.values.push_back(0.5);
    form->menu_random_Click();
    EXPECT_EQ(selected(), 13);
    EXPECT_EQ(random.draws, 31) << "the pick and thirty steps";
    EXPECT_TRUE(random.values.empty());
}

TEST_F(Speaker, TheModeCyclesWithCaptionAndImage) {
    open();
    QAction* item = action(QStringLiteral("menu_autotage"));
    EXPECT_EQ(item->text(), "オートターゲット－オフ");
    EXPECT_EQ(form->toolbarImageSlot(QStringLiteral("atage")), 3);
    struct Step {
        int mode;
        QString caption;
        int image;
    } steps[] = {{1, QStringLiteral("オートターゲット－順番"), 4},
                 {2, QStringLiteral("オートターゲット－乱数"), 5},
                 {0, QStringLiteral("オートターゲット－オフ"), 3}};
    for (const Step& s : steps) {
        item->trigger();
        EXPECT_EQ(state().AutoTageMode, s.mode);
        EXPECT_EQ(item->text(), s.caption);
        EXPECT_EQ(form->toolbarImageSlot(QStringLiteral("atage")), s.image);
    }
    clickButton(QStringLiteral("atage"));
    EXPECT_EQ(state().AutoTageMode, 1);
    EXPECT_EQ(item->text(), "オートターゲット－順番");
    EXPECT_EQ(action(QStringLiteral("atage"))->toolTip(), "オートターゲット") << "the tooltip never changes";
    EXPECT_EQ(selected(), 0) << "changing the mode does not move the selection";
}

TEST_F(Speaker, AHandEditedModeCountsOnAndShowsAsOff) {
    open();
    state().AutoTageMode = 4;
    form->menu_autotage_Click();
    EXPECT_EQ(state().AutoTageMode, 5);
    EXPECT_EQ(action(QStringLiteral("menu_autotage"))->text(), "オートターゲット－オフ");
    EXPECT_EQ(form->toolbarImageSlot(QStringLiteral("atage")), 3);
    state().AutoTageMode = -1;
    form->menu_autotage_Click();
    EXPECT_EQ(state().AutoTageMode, 0);
}

// Each index must come up with chance 1/n: the whole part of r * n. Rounding r * n (index 0
// and n at half the chance) or r * (n - 1) is far outside the tolerance of five deviations.
TEST_F(Speaker, TheRandomPickIsUniform) {
    MtRandom mt;
    rng = &mt;
    open();
    for (int n : {2, 3, 7}) {
        QList<QStringList> room;
        for (int i = 0; i < n; ++i)
            room << QStringList{QStringLiteral("P%1").arg(i), QString()};
        setParticipants(room);
        const int draws = 21000;
        std::array<int, 7> counts{};
        for (int k = 0; k < draws; ++k) {
            form->menu_random_Click();
            ASSERT_GE(selected(), 0);
            ASSERT_LT(selected(), n);
            ++counts[static_cast<size_t>(selected())];
        }
        const double p = 1.0 / n, expected = draws * p;
        const double tolerance = 5 * std::sqrt(draws * p * (1 - p));
        for (int i = 0; i < n; ++i)
            EXPECT_NEAR(counts[static_cast<size_t>(i)], expected, tolerance) << "n " << n << " index " << i;
    }
}

} // namespace
