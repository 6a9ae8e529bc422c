// Edit, add, delete, move up and down in the editor's participant list.
#include "room_editor/ParticipantEntry.h"
#include "tests/room_editor/EditorTestSupport.h"

using namespace parlevo;
using namespace parlevo::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// Both prompts are compared whole, so they also tell the tests which of the two questions was
// asked, and in which order.
const QString kNamePrompt =
    u"名前。「%C」から置換されます。参加者一覧の表示にも使われます。空白は使用できません。連続した半角スペースは１つになります。「%C」は無限ループになるため削除されます。"_s;
const QString kTagPrompt =
    u"タグ。「%V」から置換されます。顔文字、文字色など。使用しないなら空白でかまいません。キャンセルすると空白になります。「%V」は無限ループになるため削除されます。"_s;
const QString kNothingSelected = u"対象が選択されてません。"_s;
const QString kListFull = u"最大登録可能数を越えています。"_s;

struct ListEditing : EditorTest {
    // Gives names by position and empty tags: numbered(3) is p0, p1, p2, shown as "p0    " and so
    // on. After a move or a delete, the name still tells where a row started.
    QList<Participant> numbered(int n) {
        QList<Participant> ps;
        for (int i = 0; i < n; ++i)
            ps.append({QStringLiteral("p%1").arg(i), QString()});
        return ps;
    }
};

} // namespace

TEST_F(ListEditing, EditAndDeleteWithNothingSelectedOnlyTellSo) {
    open();
    for (const char* button : {"Command2_0", "Command2_2"}) {
        dialogs.clear();
        click(button);
        EXPECT_EQ(dialogs.messages(), QStringList{kNothingSelected}) << button;
        EXPECT_TRUE(dialogs.inputPrompts().isEmpty()) << button;
    }
    EXPECT_EQ(list()->count(), 3);
}

// Cancel at the name ends the edit before the tag question, and the row stays selected.
TEST_F(ListEditing, EditWithCancelAtTheNameLeavesTheListAsItWas) {
    open();
    const QStringList before = entries();
    clickEntry(1);
    dialogs.type(QString()); // Cancel
    click("Command2_0");
    ASSERT_EQ(dialogs.shown.size(), 1) << "no tag is asked";
    EXPECT_EQ(dialogs.shown[0].prompt, kNamePrompt);
    EXPECT_EQ(dialogs.shown[0].defaultText, u"陽菜"_s);
    EXPECT_EQ(entries(), before);
    EXPECT_EQ(editor->selectedParticipant(), 1);
}

// Cancel at the tag does not undo the edit. The name is kept and <b> is replaced by an empty tag,
// as the prompt announces, leaving the row with its four separating spaces.
TEST_F(ListEditing, EditKeepingTheNameWithCancelAtTheTagEmptiesTheTag) {
    setParticipants({{u"大翔"_s, u"(^^)"_s}, {u"陽菜"_s, u"<b>"_s}});
    open();
    clickEntry(1);
    // One answer is supplied for each question, in the order asked: first the name, then the tag.
    dialogs.type(u"陽菜"_s);
    dialogs.type(QString());
    click("Command2_0");
    ASSERT_EQ(dialogs.shown.size(), 2);
    EXPECT_EQ(dialogs.shown[1].prompt, kTagPrompt);
    EXPECT_EQ(dialogs.shown[1].defaultText, u"<b>"_s);
    EXPECT_EQ(entries(), (QStringList{u"大翔    (^^)"_s, u"陽菜    "_s}));
    EXPECT_EQ(editor->selectedParticipant(), 1);
}

TEST_F(ListEditing, EditReplacesTheEntryInPlace) {
    open();
    clickEntry(0);
    dialogs.type(u"新しい名前"_s);
    dialogs.type(u">>>"_s);
    click("Command2_0");
    EXPECT_EQ(entries(), (QStringList{u"新しい名前    >>>"_s, u"陽菜    "_s, u"葵    "_s}));
    EXPECT_EQ(editor->selectedParticipant(), 0);
}

TEST_F(ListEditing, DoubleClickEditsTheEntry) {
    open();
    QListWidget* l = list();
    const QPoint at = l->visualItemRect(l->item(2)).center();
    // The first click selects the row; the double-click that follows then edits this selected row.
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, at);
    dialogs.type(u"葵2"_s);
    dialogs.type(u"tag"_s);
    QTest::mouseDClick(l->viewport(), Qt::LeftButton, {}, at);
    ASSERT_FALSE(dialogs.shown.isEmpty());
    EXPECT_EQ(dialogs.shown[0].prompt, kNamePrompt);
    EXPECT_EQ(dialogs.shown[0].defaultText, u"葵"_s);
    EXPECT_EQ(entries().value(2), u"葵2    tag"_s);
    EXPECT_EQ(editor->selectedParticipant(), 2);
}

TEST_F(ListEditing, NamesAndTagsAreCleaned) {
    // Cleaning a name removes %C and joins runs of spaces across the gap: 山田%C   %C 太郎 loses both
    // marks, which leaves four spaces in a row, and these become one. Full-width spaces are kept.
    // A tag loses only %V, so its %C and its double spaces stay.
    struct Case {
        QString name, tag;
        QString entry; // empty: counts as no name, nothing added
    } const cases[] = {
        {u"山田%C   %C 太郎"_s, u"t"_s, u"山田 太郎    t"_s},
        {u"%C%C%C"_s, u"t"_s, QString()},
        {u"  前後  "_s, QString(), u" 前後    "_s}, // a leading space stays, trailing ones go
        {u" "_s, u"t"_s, QString()},                // a lone space is no name
        {u"a%C "_s, u"t"_s, u"a    t"_s},
        {u"全角\u3000\u3000"_s, QString(), u"全角\u3000\u3000    "_s},
        {u"名"_s, u"%V%V"_s, u"名    "_s},
        {u"名"_s, u"a  %C  b%V"_s, u"名    a  %C  b"_s},
    };
    for (const Case& c : cases) {
        // Reopening brings back the three sample entries, because nothing was saved. An added
        // entry is therefore at index 3 in each round.
        open();
        dialogs.clear();
        dialogs.type(c.name);
        dialogs.type(c.tag);
        click("Command2_1");
        if (c.entry.isEmpty()) {
            EXPECT_EQ(list()->count(), 3) << c.name.toStdString();
            // A name that is empty after cleaning ends the command like Cancel: the tag is never
            // asked, although an answer for it was supplied.
            EXPECT_EQ(dialogs.inputPrompts(), QStringList{kNamePrompt});
        } else {
            EXPECT_EQ(entries().value(3), c.entry) << c.name.toStdString();
            const Participant p = entryParticipant(list()->item(3));
            // The row's stored participant must agree with what its visible text splits into, so
            // cleaning must not leave a name that would shift the separator.
            EXPECT_EQ(p, splitEntry(c.entry)) << "the entry splits back into the name and tag";
        }
    }
}

// A full list is refused before the first question. With 29 entries one more is accepted, which
// makes 30, and the next attempt is refused.
TEST_F(ListEditing, AddStopsAtThirtyEntries) {
    setParticipants(numbered(30));
    open();
    click("Command2_1");
    EXPECT_EQ(dialogs.messages(), QStringList{kListFull});
    EXPECT_TRUE(dialogs.inputPrompts().isEmpty());
    EXPECT_EQ(list()->count(), 30);

    setParticipants(numbered(29));
    open();
    dialogs.clear();
    dialogs.type(u"最後"_s);
    dialogs.type(QString());
    click("Command2_1");
    EXPECT_EQ(list()->count(), 30);
    EXPECT_EQ(entries().last(), u"最後    "_s);
    dialogs.clear();
    click("Command2_1");
    EXPECT_EQ(dialogs.messages(), QStringList{kListFull});
}

// The new entry takes the selected index and becomes the selection: with row 2 selected it lands
// at 2 and 葵 moves to 3. Without a selection it goes behind the three entries, at index 3.
TEST_F(ListEditing, AddGoesBeforeTheSelectionOrAtTheEnd) {
    open();
    clickEntry(2);
    dialogs.type(u"新"_s);
    dialogs.type(u"t"_s);
    click("Command2_1");
    EXPECT_EQ(entries(), (QStringList{u"大翔    "_s, u"陽菜    "_s, u"新    t"_s, u"葵    "_s}));
    EXPECT_EQ(editor->selectedParticipant(), 2);
    ASSERT_EQ(dialogs.shown.size(), 2);
    EXPECT_TRUE(dialogs.shown[0].defaultText.isEmpty());
    EXPECT_TRUE(dialogs.shown[1].defaultText.isEmpty());

    open();
    dialogs.type(u"末尾"_s);
    dialogs.type(QString());
    click("Command2_1");
    EXPECT_EQ(entries().last(), u"末尾    "_s);
    EXPECT_EQ(editor->selectedParticipant(), 3);
}

TEST_F(ListEditing, AddWithCancelAtTheNameAddsNothing) {
    open();
    clickEntry(1);
    dialogs.type(QString());
    click("Command2_1");
    EXPECT_EQ(list()->count(), 3);
    EXPECT_EQ(editor->selectedParticipant(), 1);
    EXPECT_EQ(dialogs.inputPrompts(), QStringList{kNamePrompt});
}

TEST_F(ListEditing, DeleteSelectsTheFollowingOrTheNewLastEntry) {
    // The index stays where it was if a row still follows: of three, deleting 1 selects 1, the
    // former p2. Deleting the last, 2, falls back to 1, and deleting the only entry leaves -1, no
    // selection.
    struct Case {
        int entries, deleted;
        int selectedAfter;
    } const cases[] = {{3, 2, 1}, {3, 0, 0}, {3, 1, 1}, {1, 0, -1}};
    for (const Case& c : cases) {
        setParticipants(numbered(c.entries));
        open();
        dialogs.clear();
        clickEntry(c.deleted);
        click("Command2_2");
        EXPECT_TRUE(dialogs.shown.isEmpty()) << "no confirmation";
        EXPECT_EQ(list()->count(), c.entries - 1);
        // The four spaces belong to the text searched for, since a row without a tag still carries
        // its separator.
        EXPECT_FALSE(entries().contains(QStringLiteral("p%1    ").arg(c.deleted)));
        EXPECT_EQ(editor->selectedParticipant(), c.selectedAfter) << c.entries << "/" << c.deleted;
    }
}

TEST_F(ListEditing, MovesUpAndDown) {
    // Moving up from the top, down from the bottom, or with nothing selected changes nothing and
    // shows no message, unlike edit and delete, which complain about a missing selection.
    // Otherwise the selection follows the row: p2 moved up from 2 is still selected at 1.
    struct Case {
        const char* button;
        int selected; // -1 none
        QStringList order;
        int selectedAfter;
    } const cases[] = {
        {"Command2_3", 0, {u"p0"_s, u"p1"_s, u"p2"_s}, 0},
        {"Command2_4", 2, {u"p0"_s, u"p1"_s, u"p2"_s}, 2},
        {"Command2_3", -1, {u"p0"_s, u"p1"_s, u"p2"_s}, -1},
        {"Command2_4", -1, {u"p0"_s, u"p1"_s, u"p2"_s}, -1},
        {"Command2_3", 2, {u"p0"_s, u"p2"_s, u"p1"_s}, 1},
        {"Command2_4", 0, {u"p1"_s, u"p0"_s, u"p2"_s}, 1},
    };
    for (const Case& c : cases) {
        setParticipants(numbered(3));
        open();
        dialogs.clear();
        if (c.selected >= 0)
            clickEntry(c.selected);
        click(c.button);
        QStringList names;
        for (const QString& e : entries())
            names << splitEntry(e).name;
        EXPECT_EQ(names, c.order) << c.button << " " << c.selected;
        EXPECT_EQ(editor->selectedParticipant(), c.selectedAfter) << c.button << " " << c.selected;
        EXPECT_TRUE(dialogs.shown.isEmpty());
    }
}

// Names read from a file are not cleaned like typed ones, so a trailing space or a double space
// inside must survive moving and a cancelled edit.
TEST_F(ListEditing, ANameFromTheFileThatEndsInASpaceSurvivesListOperations) {
    setParticipants({{u"a "_s, u"x"_s}, {u"b  c"_s, QString()}});
    open();
    clickEntry(0);
    // Moving down takes the selection along to row 1, so the edit that follows works on the same
    // participant.
    click("Command2_4");
    dialogs.type(QString());
    click("Command2_0"); // Cancel at the name: put back as it was
    EXPECT_EQ(entryParticipant(list()->item(1)), (Participant{u"a "_s, u"x"_s}));
    EXPECT_EQ(entryParticipant(list()->item(0)), (Participant{u"b  c"_s, QString()}));
    // Five spaces: one ends the name and four separate it from the tag. The text alone could be
    // split in another place, hence the check of the stored participant above.
    EXPECT_EQ(entries().value(1), u"a     x"_s);
}

// Receiving the focus by Tab selects nothing; the first Down must then reach row 0 and not skip to
// row 1.
TEST_F(ListEditing, TheKeyboardReachesTheFirstEntry) {
    open();
    QListWidget* l = list();
    l->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(editor->selectedParticipant(), -1);
    QTest::keyClick(l, Qt::Key_Down);
    EXPECT_EQ(editor->selectedParticipant(), 0);
    QTest::keyClick(l, Qt::Key_Down);
    EXPECT_EQ(editor->selectedParticipant(), 1);
}
