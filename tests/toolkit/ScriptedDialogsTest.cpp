// The scripted boxes and the tear-down check every fixture that owns them runs.
#include "tests/support/DialogsSettled.h"

#include <gtest/gtest-spi.h>

using namespace parlevo;
using namespace parlevo::test;

namespace {

TEST(ScriptedDialogs, AnswersFromTheQueuesAndCountsWhatNoScriptAnswered) {
    ScriptedDialogs d;
    EXPECT_EQ(d.message("ok", Buttons::Ok), Answer::Ok) << "OK needs no script";
    d.answer(Answer::Yes);
    EXPECT_EQ(d.message("q", Buttons::YesNo), Answer::Yes);
    // The one scripted Yes is used up, so this question falls back to No and counts as unexpected.
    EXPECT_EQ(d.message("q", Buttons::YesNo), Answer::No);
    EXPECT_EQ(d.message("q", Buttons::YesNoCancel), Answer::Cancel);
    d.pick(1);
    EXPECT_EQ(d.choose("c", {"a", "b"}, 7), 1);
    // With no pick left, the result is the closed value, 7.
    EXPECT_EQ(d.choose("c", {"a", "b"}, 7), 7);
    d.type("text");
    EXPECT_EQ(d.input("i", "default"), "text");
    EXPECT_EQ(d.input("i", "default"), "");
    // The four are the second Yes-No, the Yes-No-Cancel, the second choice and the second input.
    // The OK box doesn't count.
    EXPECT_EQ(d.unexpected, 4);
    // Choices are listed with the messages, while input boxes have their own list.
    EXPECT_EQ(d.messages(), (QStringList{"ok", "q", "q", "q", "c", "c"}));
    EXPECT_EQ(d.inputPrompts(), (QStringList{"i", "i"}));
}

TEST(ScriptedDialogs, TheTearDownCheckFailsOnWhatWasLeftOver) {
    // Each entry leaves exactly one thing unsettled, and its lambda captures nothing so that it
    // converts to a plain function pointer.
    const struct {
        const char* what;
        void (*leave)(ScriptedDialogs&);
        const char* says;
    } cases[] = {
        {"a question nobody scripted", [](ScriptedDialogs& d) { d.message("q", Buttons::YesNo); },
         "questions without a scripted answer"},
        {"an input box nobody scripted", [](ScriptedDialogs& d) { d.input("i", ""); },
         "questions without a scripted answer"},
        {"an answer never asked for", [](ScriptedDialogs& d) { d.answer(Answer::Yes); },
         "1 scripted answers left unused"},
        {"a pick never asked for", [](ScriptedDialogs& d) { d.pick(0); }, "1 scripted picks left unused"},
        {"an input never asked for", [](ScriptedDialogs& d) { d.type("x"); },
         "1 scripted inputs left unused"},
    };
    for (const auto& c : cases) {
        ScriptedDialogs d;
        c.leave(d);
        // Expects exactly one non-fatal failure containing the given words, so a leftover that
        // also tripped another check would fail here.
        EXPECT_NONFATAL_FAILURE(expectDialogsSettled(d), c.says);
    }
    ScriptedDialogs settled;
    // No is also the fallback for Yes-No, but without this script the question would raise
    // unexpected to 1.
    settled.answer(Answer::No);
    settled.message("q", Buttons::YesNo);
    settled.message("ok", Buttons::Ok);
    expectDialogsSettled(settled); // passes: every box was scripted and every answer used
}

} // namespace
