// The scripted boxes and the tear-down check every fixture that owns them runs.
#include "tests/support/DialogsSettled.h"

#include <gtest/gtest-spi.h>

using namespace parlevo;
using namespace parlevo::test;

namespace {

// Each scripted answer, pick or text serves one box. A question that finds none gets what Escape
// would give and adds one to unexpected.
TEST(ScriptedDialogs, AnswersFromTheQueuesAndCountsWhatNoScriptAnswered) {
    ScriptedDialogs d;
    EXPECT_EQ(d.message("ok", Buttons::Ok), Answer::Ok) << "OK needs no script";
    d.answer(Answer::Yes);
    EXPECT_EQ(d.message("q", Buttons::YesNo), Answer::Yes);
    // The only answer is used up, so this box falls to its last button, No, and the next one to
    // Cancel.
    EXPECT_EQ(d.message("q", Buttons::YesNo), Answer::No);
    EXPECT_EQ(d.message("q", Buttons::YesNoCancel), Answer::Cancel);
    d.pick(1);
    EXPECT_EQ(d.choose("c", {"a", "b"}, 7), 1);
    EXPECT_EQ(d.choose("c", {"a", "b"}, 7), 7);
    d.type("text");
    EXPECT_EQ(d.input("i", "default"), "text");
    EXPECT_EQ(d.input("i", "default"), "");
    // Four had no script: the second YesNo, the YesNoCancel, the second choice and the second
    // input. The OK box is not counted.
    EXPECT_EQ(d.unexpected, 4);
    // Choices are recorded among the messages, while input prompts have a list of their own.
    EXPECT_EQ(d.messages(), (QStringList{"ok", "q", "q", "q", "c", "c"}));
    EXPECT_EQ(d.inputPrompts(), (QStringList{"i", "i"}));
}

// Six keys serve six boxes, one each: a message, a choice and an input box, first with Enter and
// then with Escape.
TEST(ScriptedDialogs, RecordsWhatEnterAndEscapeGiveAndPressesThem) {
    ScriptedDialogs d;
    d.pressEnter();
    d.pressEscape();
    d.pressEnter();
    d.pressEscape();
    d.pressEnter();
    d.pressEscape();
    EXPECT_EQ(d.message("q", Buttons::YesNoCancel, Answer::No, Answer::Cancel), Answer::No);
    EXPECT_EQ(d.message("q", Buttons::YesNoCancel, Answer::No, Answer::Cancel), Answer::Cancel);
    EXPECT_EQ(d.choose("c", {"a", "b", "c"}, 1, 2), 1);
    // 5 is no index of the two captions. It still comes back as given, and the escape caption
    // recorded for this box is empty.
    EXPECT_EQ(d.choose("c", {"a", "b"}, 0, 5), 5);
    // Enter accepts the text the box opened with; Escape gives the empty text.
    EXPECT_EQ(d.input("i", "as shown"), "as shown");
    EXPECT_EQ(d.input("i", "as shown"), "");
    EXPECT_EQ(d.unexpected, 0);
    const struct {
        QString enter, escape;
    } seen[] = {{"いいえ", "キャンセル"}, {"いいえ", "キャンセル"}, {"b", "c"}, {"a", ""},
                {"OK", "キャンセル"},     {"OK", "キャンセル"}};
    // An ASSERT, because the loop below indexes the list.
    ASSERT_EQ(d.shown.size(), 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(d.shown[i].enterCaption(), seen[i].enter) << i;
        EXPECT_EQ(d.shown[i].escapeCaption(), seen[i].escape) << i;
    }
    EXPECT_EQ(d.shown[0].enter, Answer::No);
    EXPECT_EQ(d.shown[0].escape, Answer::Cancel);
    // For a choice, enterIndex and closed hold the third and fourth arguments of the call.
    EXPECT_EQ(d.shown[2].enterIndex, 1);
    EXPECT_EQ(d.shown[2].closed, 2);

    // The two-argument calls: Enter the first button, Escape the last; a lacking answer falls back.
    d.clear();
    // The recorded boxes are gone after clear(), so the indexes below start at 0 again. No script
    // is queued for these five.
    d.message("q", Buttons::YesNo);
    d.message("q", Buttons::YesNoCancel);
    d.message("m", Buttons::Ok);
    d.choose("c", {"a", "b"}, 1);
    // YesNo has neither Cancel nor Ok, so Enter falls back to はい and Escape to いいえ.
    d.message("q", Buttons::YesNo, Answer::Cancel, Answer::Ok);
    const QStringList enters{"はい", "はい", "OK", "a", "はい"};
    const QStringList escapes{"いいえ", "キャンセル", "OK", "b", "いいえ"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(d.shown[i].enterCaption(), enters[i]) << i;
        EXPECT_EQ(d.shown[i].escapeCaption(), escapes[i]) << i;
    }
    // Five boxes were asked, but the OK box needs no script.
    EXPECT_EQ(d.unexpected, 4) << "answered as Escape would, and counted";
}

// Keys share one order with answers and picks. Once Yes is used, Enter, the pick of 0 and Escape
// remain: the first choice takes Enter and gives 1, the second takes the pick, and Escape passes
// by the OK box to the input box.
TEST(ScriptedDialogs, KeysAndAnswersAreTakenInTheOrderScripted) {
    ScriptedDialogs d;
    d.answer(Answer::Yes);
    d.pressEnter();
    d.pick(0);
    d.pressEscape();
    EXPECT_EQ(d.message("q", Buttons::YesNoCancel, Answer::No, Answer::Cancel), Answer::Yes)
        << "scripted first";
    EXPECT_EQ(d.choose("c", {"a", "b"}, 1, 7), 1) << "Enter came before the pick";
    EXPECT_EQ(d.choose("c", {"a", "b"}, 1, 7), 0);
    EXPECT_EQ(d.message("m", Buttons::Ok), Answer::Ok) << "a box with only OK takes no key";
    EXPECT_EQ(d.input("i", "x"), "") << "Escape on an input box";
    expectDialogsSettled(d);
}

// Each case leaves one thing unmatched, either a question without a script or a script without a
// question, and names the text the check has to report.
TEST(ScriptedDialogs, TheTearDownCheckFailsOnWhatWasLeftOver) {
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
        {"a key never pressed", [](ScriptedDialogs& d) { d.pressEnter(); }, "1 scripted keys left unused"},
    };
    for (const auto& c : cases) {
        // A new script for each case, so that leftovers do not add up.
        ScriptedDialogs d;
        c.leave(d);
        // The macro catches the failure, so it does not fail this test. It wants exactly one
        // non-fatal failure whose text contains says.
        EXPECT_NONFATAL_FAILURE(expectDialogsSettled(d), c.says);
    }
    ScriptedDialogs settled;
    settled.answer(Answer::No);
    settled.message("q", Buttons::YesNo);
    settled.message("ok", Buttons::Ok);
    expectDialogsSettled(settled); // passes: every box was scripted and every answer used
}

} // namespace
