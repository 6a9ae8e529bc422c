/*
 * Moves the selected speaker with the arrow keys, the random pick and the auto-target mode, and
 * checks where the selection lands. Arrow keys step by one, wrap round and stop on anyone; after a
 * post or a random pick the selection walks on past participants with the ignore tag. The random
 * numbers come from a script in random.values, filled before the action, so each landing can be
 * worked out by hand. An empty queue afterwards shows that the scripted draws were used.
 */
#include "tests/chat_window/ChatTestSupport.h"

using namespace parlevo;
using namespace parlevo::test;

namespace {

using Speaker = ChatTest;

const QString I = QStringLiteral("---"); // the ignore tag

TEST_F(Speaker, ArrowKeysWrapAndStopOnAnyone) {
    // With nobody selected the two keys differ: down goes from -1 to the first row, while up stays
    // at -1 and does not wrap to the last.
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

// With no rows there is nothing to wrap to or pick from, so both arrows and the random pick leave
// the selection at -1.
TEST_F(Speaker, ArrowsOnAnEmptyListDoNothing) {
    open();
    setParticipants({});
    QTest::keyClick(text2(), Qt::Key_Down);
    QTest::keyClick(text2(), Qt::Key_Up);
    action(QStringLiteral("menu_random"))->trigger();
    EXPECT_EQ(selected(), -1);
}

TEST_F(Speaker, APostWithTheIgnoreTagDoesNothingAfterTheArrowStopsThere) {
    open();
    setParticipants({{"A", ""}, {"B", I}});
    select(0);
    QTest::keyClick(text2(), Qt::Key_Down);
    const QString before = log();
    // The ignore tag stops the post without a box, and the words stay in the input line for
    // another speaker.
    post(QStringLiteral("words"));
    EXPECT_EQ(log(), before);
    EXPECT_EQ(text2()->text(), "words");
}

TEST_F(Speaker, TheMoveAfterAPostInEachMode) {
    // Mode 0 leaves the selection, 1 moves to the next row and 2 picks at random from the three
    // participants of the opened room.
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

TEST_F(Speaker, APostInOrderWalksPastTheIgnoreTag) {
    open();
    state().AutoTageMode = 1;
    setParticipants({{"A", ""}, {"B", I}, {"C", I}, {"D", I}, {"E", ""}});
    select(0);
    // The move from A to B draws nothing. From B, 0.9 leads to C, 0.1 is below 0.2 and leads back
    // to B, and the three 0.5 lead over C and D to E: five draws for five steps.
    random.values = {0.9, 0.1, 0.5, 0.5, 0.5}; // on to C, back to B, then on to E
    post(QStringLiteral("x"));
    EXPECT_EQ(selected(), 4);
    EXPECT_TRUE(random.values.empty()) << "one draw per step of the walk";
}

TEST_F(Speaker, TheRandomPickPassesOverTheIgnoreTag) {
    open();
    setParticipants({{"A", I}, {"B", ""}, {"C", I}});
    // With three participants 0.0 * 3 gives row 0, which is ignored, and 0.5 then steps forward.
    // Below, 0.99 * 3 = 2.97 gives row 2, and 0.1 steps back.
    random.values = {0.0, 0.5}; // picks A, then walks on to B
    action(QStringLiteral("menu_random"))->trigger();
    EXPECT_EQ(selected(), 1);
    random.values = {0.99, 0.1}; // picks C, then walks back to B
    clickButton(QStringLiteral("randomchange"));
    EXPECT_EQ(selected(), 1);
}

TEST_F(Speaker, TheModeCyclesWithCaptionAndImage) {
    open();
    QAction* item = action(QStringLiteral("menu_autotage"));
    EXPECT_EQ(item->text(), "オートターゲット－オフ");
    EXPECT_EQ(imageSlot(QStringLiteral("atage")), 3);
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
        EXPECT_EQ(imageSlot(QStringLiteral("atage")), s.image);
    }
    // The toolbar button goes through the same cycle as the menu item and updates its caption too,
    // so the two cannot show different modes.
    clickButton(QStringLiteral("atage"));
    EXPECT_EQ(state().AutoTageMode, 1);
    EXPECT_EQ(item->text(), "オートターゲット－順番");
    EXPECT_EQ(action(QStringLiteral("atage"))->toolTip(), "オートターゲット") << "the tooltip never changes";
    EXPECT_EQ(selected(), 0) << "changing the mode does not move the selection";
}

} // namespace
