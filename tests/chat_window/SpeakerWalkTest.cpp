// The speaker walk and the auto-target mode without a window.
#include "chat_window/SpeakerWalk.h"
#include "session/StartupLoad.h"
#include "tests/doubles/ScriptedRandom.h"
#include "tests/support/QtPrinting.h"

#include <array>
#include <climits>
#include <cmath>
#include <deque>
#include <gtest/gtest.h>

using namespace parlevo;

namespace {

const QString I = QStringLiteral("---"); // the ignore tag
const QString D = QStringLiteral(">>>"); // the direct tag

QStringList ignored(int n) {
    QStringList tags;
    for (int i = 0; i < n; ++i)
        tags << I;
    return tags;
}

struct WalkCase {
    const char* what;
    int step;
    QStringList tags; // one per participant
    int from;
    std::deque<double> draws; // for the walk, below 0.2 steps back
    int to;
    int drawn; // how many numbers the move drew
};

TEST(SpeakerWalk, MovesAsEachStepSays) {
    const QStringList abc{"", "", ""};
    const WalkCase cases[] = {
        // The arrow keys wrap, draw nothing and stop on anyone.
        {"down on the last", 2, abc, 2, {}, 0, 0},
        {"up on the first", -2, abc, 0, {}, 2, 0},
        {"down", 2, abc, 0, {}, 1, 0},
        {"up", -2, abc, 2, {}, 1, 0},
        {"down with nobody selected", 2, {"", ""}, -1, {}, 0, 0},
        {"up with nobody selected", -2, {"", ""}, -1, {}, -1, 0},
        {"down with one", 2, {""}, 0, {}, 0, 0},
        {"up with one", -2, {""}, 0, {}, 0, 0},
        {"down stops on the ignore tag", 2, {"", I, ""}, 0, {}, 1, 0},
        {"up stops on the ignore tag", -2, {"", I, ""}, 2, {}, 1, 0},
        // The move after a post in order, and its walk over the ignore tag.
        {"next", 1, abc, 0, {}, 1, 0},
        {"next from the last", 1, abc, 2, {}, 0, 0},
        {"next with nobody selected", 1, abc, -1, {}, 0, 0},
        {"back with nobody selected", -1, abc, -1, {}, -1, 0},
        {"forwards past one", 1, {"", I, ""}, 0, {0.5}, 2, 1},
        {"back from the ignored one", 1, {"", I, ""}, 0, {0.1}, 0, 1},
        {"a draw of 0.2 (a product of 1) goes forwards", 1, {"", I, ""}, 0, {0.2}, 2, 1},
        {"just below 0.2 goes back", 1, {"", I, ""}, 0, {0.1999}, 0, 1},
        {"wraps forwards at the end", 1, {I, "", ""}, 2, {0.5}, 1, 1},
        {"wraps backwards at the start", 1, {I, "", ""}, 2, {0.1}, 2, 1},
        {"a walk over several", 1, {"", I, I, I, ""}, 0, {0.9, 0.1, 0.5, 0.5, 0.5}, 4, 5},
        {"the direct tag may post", 1, {"", D, ""}, 0, {}, 1, 0},
        // The random pick: the whole part of r * n, the one selected included, then the walk.
        {"random", 0, abc, 0, {0.7}, 2, 1},
        {"random, the one already selected", 0, abc, 0, {0.0}, 0, 1},
        {"random, just below 1", 0, abc, 0, {0.9999}, 2, 1},
        {"random onto the ignored, walks on", 0, {I, "", I}, 1, {0.0, 0.5}, 1, 2},
        {"random onto the ignored, walks back", 0, {I, "", I}, 1, {0.99, 0.1}, 1, 2},
        // All ignored: the walk ends once it has stood on each.
        {"all ignored, forwards", 0, ignored(3), 0, {0.0, 0.5, 0.5}, 2, 3},
        // The scripted generator gives 0 once its queue is empty: every step goes back.
        {"all ignored, backwards", 1, ignored(3), 1, {}, 0, 2},
    };
    for (const WalkCase& c : cases) {
        ScriptedRandom random;
        random.values = c.draws;
        SpeakerWalk walk(random);
        EXPECT_EQ(walk.move(c.step, static_cast<int>(c.tags.size()), c.from, c.tags), c.to) << c.what;
        EXPECT_EQ(random.draws, c.drawn) << c.what;
        EXPECT_TRUE(random.values.empty()) << c.what;
    }
}

TEST(SpeakerWalk, AnEmptyListMovesNothingAndDrawsNothing) {
    for (int step : {2, -2, 1, -1, 0}) {
        ScriptedRandom random;
        SpeakerWalk walk(random);
        EXPECT_EQ(walk.move(step, 0, -1, {}), -1) << step;
        EXPECT_EQ(random.draws, 0) << step;
    }
}

TEST(SpeakerWalk, AParticipantWithoutATagMayPost) {
    ScriptedRandom random;
    random.values = {0.5};
    SpeakerWalk walk(random);
    // Three in the list, one tag known: the first is passed over, the second has no tag.
    EXPECT_EQ(walk.move(1, 3, -1, {I}), 1);
    EXPECT_EQ(random.draws, 1);
}

// Thirty ignored: the pick lands on 15, one step back to 14, then forward over 15 (seen) and
// 16 to 29 and 0 to 13; 13 is the last one not yet stood on, so the walk ends there.
TEST(SpeakerWalk, AWalkOverThirtyIgnoredEndsOnTheLastNotYetVisited) {
    ScriptedRandom random;
    random.values = {0.5, 0.1};
    for (int k = 0; k < 29; ++k)
        random.values.push_back(0.5);
    SpeakerWalk walk(random);
    EXPECT_EQ(walk.move(0, 30, 0, ignored(30)), 13);
    EXPECT_EQ(random.draws, 31) << "the pick and thirty steps";
    EXPECT_TRUE(random.values.empty());
}

// Each index must come up with chance 1/n: the whole part of r * n. Rounding r * n (index 0
// and n at half the chance) or r * (n - 1) is far outside the tolerance of five deviations.
TEST(SpeakerWalk, TheRandomPickIsUniform) {
    MtRandom mt;
    mt.seed(20250103);
    SpeakerWalk walk(mt);
    for (int n : {2, 3, 7}) {
        const QStringList tags(n, QString());
        const int draws = 21000;
        std::array<int, 7> counts{};
        int at = 0;
        for (int k = 0; k < draws; ++k) {
            at = walk.move(0, n, at, tags);
            ASSERT_GE(at, 0);
            ASSERT_LT(at, n);
            ++counts[static_cast<size_t>(at)];
        }
        const double p = 1.0 / n, expected = draws * p;
        const double tolerance = 5 * std::sqrt(draws * p * (1 - p));
        for (int i = 0; i < n; ++i)
            EXPECT_NEAR(counts[static_cast<size_t>(i)], expected, tolerance) << "n " << n << " index " << i;
    }
}

TEST(AutoTageMode, StepsWrapOnlyAtThree) {
    const struct {
        int mode, next;
    } cases[] = {{0, 1}, {1, 2}, {2, 0}, {3, 4}, {4, 5}, {-1, 0}, {-7, -6}, {INT_MAX, INT_MIN}};
    for (const auto& c : cases)
        EXPECT_EQ(nextAutoTageMode(c.mode), c.next) << c.mode;
}

TEST(AutoTageMode, TheStoredModeComesBackAsTheToggleGivesIt) {
    const struct {
        int stored, restored;
    } cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 0}, {4, 4}, {-1, -1}, {INT_MIN, INT_MIN}, {INT_MAX, INT_MAX}};
    for (const auto& c : cases)
        EXPECT_EQ(restoredAutoTageMode(c.stored), c.restored) << c.stored;
}

TEST(AutoTageMode, ShowsOnlyOneAndTwoAsOn) {
    const struct {
        int mode;
        const char* caption;
        int slot;
    } cases[] = {{0, "オートターゲット－オフ", 3}, {1, "オートターゲット－順番", 4},
                 {2, "オートターゲット－乱数", 5}, {3, "オートターゲット－オフ", 3},
                 {5, "オートターゲット－オフ", 3}, {-1, "オートターゲット－オフ", 3}};
    for (const auto& c : cases) {
        const AutoTageLook look = autoTageLook(c.mode);
        EXPECT_EQ(look.caption, QString::fromUtf8(c.caption)) << c.mode;
        EXPECT_EQ(look.slot, c.slot) << c.mode;
    }
}

} // namespace
