// Once quiet, each box gets the answer its own Escape gives: the one that loses nothing.
#include "platform/QuietDialogs.h"
#include "tests/doubles/ScriptedDialogs.h"

#include <gtest/gtest.h>

using namespace parlevo;

namespace {

// Drives one wrapper around a scripted double from passing on to quiet and back; the double's
// record of what it was shown tells whether a call reached it or was answered by the wrapper
// alone.
TEST(QuietDialogs, AnswersEachBoxWithItsOwnEscapeAnswer) {
    ScriptedDialogs shown;
    QuietDialogs d(shown);
    shown.pressEnter();
    EXPECT_EQ(d.message("q", Buttons::YesNoCancel, Answer::No, Answer::Cancel), Answer::No)
        << "passed on, with its keys, until quiet";
    ASSERT_EQ(shown.shown.size(), 1);
    EXPECT_EQ(shown.shown[0].escape, Answer::Cancel);
    d.setQuiet(true);
    EXPECT_EQ(d.message("q", Buttons::YesNoCancel, Answer::No, Answer::Cancel), Answer::Cancel);
    EXPECT_EQ(d.message("q", Buttons::YesNo, Answer::Yes, Answer::Yes), Answer::Yes);
    // Cancel is no button of a YesNo box, so the answer falls to No.
    EXPECT_EQ(d.message("q", Buttons::YesNo, Answer::No, Answer::Cancel), Answer::No)
        << "one it lacks: the last";
    // Choices count from 0, so escape 2 is the third label.
    EXPECT_EQ(d.choose("c", {"上書きする", "両方残す", "キャンセル"}, 1, 2), 2);
    EXPECT_EQ(d.choose("c", {"はい", "いいえ"}, 0, 1), 1);
    EXPECT_EQ(shown.shown.size(), 1) << "nothing more is shown";
    // This script would accept the proposed name, so an empty result shows the chooser was never
    // asked.
    shown.saveAs = [](const QString& proposed) { return proposed; };
    EXPECT_EQ(d.saveFileName("c", "/tmp/a.png", "*.png"), QString()) << "the chooser, quiet: cancelled";
    EXPECT_TRUE(shown.savesOffered.isEmpty());
    d.setQuiet(false);
    EXPECT_EQ(d.saveFileName("c", "/tmp/a.png", "*.png"), "/tmp/a.png") << "passed on until quiet";
}

} // namespace
