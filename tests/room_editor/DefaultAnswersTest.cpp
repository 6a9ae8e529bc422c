// Enter and Escape on every question of the room editor and the data file picker: each is
// reached through the window, answered by the key alone, and what was written is looked for.
#include "room_editor/EditorTexts.h"
#include "tests/room_editor/PickerTestSupport.h"
#include "tests/support/BoxAnswers.h"

#include <QComboBox>

using namespace parlevo;
using namespace parlevo::test;
using namespace parlevo::editor_texts;

namespace {

using Key = ScriptedDialogs::Key;

struct DefaultAnswers : Picker, ::testing::WithParamInterface<std::tuple<int, Key>> {
    bool enter() const { return std::get<1>(GetParam()) == Key::Enter; }
    /** Scripts the key for the next question. */
    void scriptKey() {
        if (enter())
            dialogs.pressEnter();
        else
            dialogs.pressEscape();
    }
    void retype(QLineEdit* e, const QString& s) const {
        e->setFocus();
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Delete);
        typeText(e, s);
    }
    QStringList dataFiles() const { return QDir(state.DataDir).entryList(QDir::Files, QDir::Name); }
};

struct Question {
    const char* id;
    QString marker;                      // a part of its prompt
    QString enter;                       // the caption of the button Enter presses
    QString escape;                      // the caption Escape and the close box answer as
    void (*ask)(DefaultAnswers&);        // reaches the question, the key scripted just before it
    void (*kept)(const DefaultAnswers&); // what was written is still there
};

const Question kQuestions[] = {
    {"ClearAll", kClearAllQuestion, u"いいえ"_s, u"キャンセル"_s,
     [](DefaultAnswers& t) {
         t.open();
         t.scriptKey();
         t.click("Command3");
     },
     [](const DefaultAnswers& t) { t.expectEditorUnchanged(); }},
    {"AnExtensionWhoseLogIsThere", u"はすでにあります。"_s, u"キャンセル"_s, u"キャンセル"_s,
     [](DefaultAnswers& t) {
         t.dir.write(u"log/20250103.htm"_s, "theirs\r\n");
         t.open();
         t.retype(t.text(3), u"htm"_s);
         t.w<QComboBox>("Combo1")->setCurrentIndex(0); // 何もしない
         t.scriptKey();
         t.click("Command5");
     },
     [](const DefaultAnswers& t) {
         EXPECT_TRUE(t.editor->isVisible()) << "the save is cancelled, the editor stays with its text";
         EXPECT_EQ(t.text(3)->text(), u"htm"_s);
         EXPECT_TRUE(t.chat.logTexts.isEmpty()) << "the chat window's log is not replaced";
         EXPECT_EQ(t.dir.read(u"log/20250103.htm"_s), "theirs\r\n");
         EXPECT_EQ(t.state.LogPath, t.state.LogDir + u"20250103.txt"_s) << "nor taken over at close";
         EXPECT_TRUE(t.dataFiles().isEmpty());
     }},
    {"DeleteADataFile", u"a.datを削除しても良いですか？"_s, u"いいえ"_s, u"キャンセル"_s,
     [](DefaultAnswers& t) {
         t.putData(u"a.dat"_s, "A");
         t.openPicker();
         t.pick(u"a.dat"_s);
         t.scriptKey();
         t.press("Command4");
     },
     [](const DefaultAnswers& t) {
         EXPECT_EQ(t.dir.read(u"data/a.dat"_s), "A");
         EXPECT_EQ(t.names(), QStringList{u"a.dat"_s});
     }},
    {"RenameADataFile", u"a.datの新しい名前を入力してください。"_s, u"OK"_s, u"キャンセル"_s,
     [](DefaultAnswers& t) {
         t.putData(u"a.dat"_s, "A");
         t.openPicker();
         t.pick(u"a.dat"_s);
         t.scriptKey();
         t.press("Command3");
     },
     [](const DefaultAnswers& t) { EXPECT_EQ(t.dataFiles(), QStringList{u"a.dat"_s}); }},
    {"EditAParticipantsName", kNamePrompt, u"OK"_s, u"キャンセル"_s,
     [](DefaultAnswers& t) {
         t.setParticipants({{u"大翔"_s, u"(^^)"_s}, {u"陽菜"_s, u"<b>"_s}});
         t.open();
         t.clickEntry(1);
         t.scriptKey();
         if (t.enter())
             t.dialogs.pressEnter(); // the tag, asked next
         t.click("Command2_0");
     },
     [](const DefaultAnswers& t) {
         EXPECT_EQ(t.entries(), (QStringList{u"大翔    (^^)"_s, u"陽菜    <b>"_s}));
         EXPECT_EQ(t.dialogs.inputPrompts().size(), t.enter() ? 2 : 1) << "Escape at the name asks no tag";
     }},
    // The one exception: Cancel on the tag's box gives the empty tag, as it always has. The room
    // keeps the old tag until OK, and the editor's Cancel brings it back.
    {"EditAParticipantsTag", kTagPrompt, u"OK"_s, u"キャンセル"_s,
     [](DefaultAnswers& t) {
         t.setParticipants({{u"大翔"_s, u"(^^)"_s}, {u"陽菜"_s, u"<b>"_s}});
         t.open();
         t.clickEntry(1);
         t.dialogs.pressEnter(); // the name as it was
         t.scriptKey();
         t.click("Command2_0");
     },
     [](const DefaultAnswers& t) {
         EXPECT_EQ(t.entries()[1], t.enter() ? u"陽菜    <b>"_s : u"陽菜    "_s);
         EXPECT_EQ(t.state.Room.ParticipantTag[1], u"<b>"_s) << "the room is untouched until OK";
     }},
};

TEST_P(DefaultAnswers, EnterAndEscapeLoseNothing) {
    const Question& q = kQuestions[std::get<0>(GetParam())];
    q.ask(*this);
    test::expectBoxAnswers(dialogs, q.marker, q.enter, q.escape);
    if (HasFatalFailure())
        return;
    q.kept(*this);
}

INSTANTIATE_TEST_SUITE_P(EveryQuestion, DefaultAnswers,
                         ::testing::Combine(::testing::Range(0, int(std::size(kQuestions))),
                                            ::testing::Values(Key::Enter, Key::Escape)),
                         [](const auto& info) {
                             return std::string(kQuestions[std::get<0>(info.param)].id) +
                                    (std::get<1>(info.param) == Key::Enter ? "_Enter" : "_Escape");
                         });

} // namespace
