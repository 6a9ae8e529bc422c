/*
 * Posts words through the chat window with keys, clicks and menu actions, and checks what reaches
 * the log, the input line, the dialogs and the undo step. Words typed in text2() pass a chain of
 * checks, have their % codes expanded and are appended to text1(), after which the input is
 * emptied. The room's state holds a single undo step in UndoLog and UndoInput: Ctrl+Z swaps log
 * and input with it, so the next Ctrl+Z redoes. A test therefore has to open() the window first
 * and take its snapshots of log() before the action it checks.
 */
#include "tests/chat_window/ChatTestSupport.h"

using namespace parlevo;
using namespace parlevo::test;

namespace {

using Posting = ChatTest;

// What the log holds right after open() when no log file exists yet: the header and one line
// break. Later expectations are built on it, so text added ahead of a post would show up as a
// mismatch.
const QString kHeaderLog = kSampleHeader + NL;
const QString kHelloLine = QStringLiteral("大翔 > こんにちは(01/03 金 09:05:07)");

TEST_F(Posting, EnterAppendsTheExpandedCommentAndEmptiesTheInput) {
    open();
    ASSERT_EQ(log(), kHeaderLog);
    typeText(text2(), QStringLiteral("こんにちは"));
    EXPECT_EQ(text2()->text(), "こんにちは");
    QTest::keyClick(text2(), Qt::Key_Return);
    EXPECT_EQ(log(), kHeaderLog + kHelloLine + NL);
    EXPECT_EQ(text2()->text(), "");
    // characterCount() also counts the end of the last block, so the last caret position is one
    // less: an empty document has a count of 1 and the caret at 0.
    EXPECT_EQ(text1()->textCursor().position(), text1()->document()->characterCount() - 1)
        << "caret at the end";
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(Posting, SendButtonPostsLikeEnter) {
    open();
    typeText(text2(), QStringLiteral("やあ"));
    QTest::mouseClick(w<QPushButton>(QStringLiteral("Command1")), Qt::LeftButton);
    EXPECT_EQ(log(), kHeaderLog + QStringLiteral("大翔 > やあ(01/03 金 09:05:07)") + NL);
}

TEST_F(Posting, ChecksStopThePostInTheirOrder) {
    // Cases with two faults fix the order of the checks: nobody selected comes before empty words,
    // the ignore tag before %Q in the words, and %C in the name before %V in the tag. Empty words
    // and the ignore tag stop the post silently.
    struct Case {
        const char* what;
        QString name, tag, words;
        bool selectNobody;
        QString message; // empty: no box at all
    } cases[] = {
        {"nobody selected", "大翔", "", "こんにちは", true, QStringLiteral("発言者が選択されていません。")},
        {"nobody selected, empty words", "大翔", "", "", true,
         QStringLiteral("発言者が選択されていません。")},
        {"empty words", "大翔", "", "", false, ""},
        {"ignore tag", "大翔", "---", "こんにちは", false, ""},
        {"ignore tag before %Q", "大翔", "---", "a%Qb", false, ""},
        {"%Q in the words", "大翔", "", "a%Qb", false,
         QStringLiteral("発言に「%Q」が含まれていると書き込みできません。")},
        {"%C in the name", "大%C翔", "", "hi", false,
         QStringLiteral(
             "名前に「%C」が含まれていると書き込みできません。参加者設定をやりなおしてください。")},
        {"%C in the name before %V in the tag", "%C", "%V", "hi", false,
         QStringLiteral(
             "名前に「%C」が含まれていると書き込みできません。参加者設定をやりなおしてください。")},
        {"%V in the tag", "大翔", "<%V>", "hi", false,
         QStringLiteral(
             "タグに「%V」が含まれていると書き込みできません。参加者設定をやりなおしてください。")},
    };
    open();
    for (const Case& c : cases) {
        // The second participant is plain and unselected, so a refusal can come only from the
        // first one's name or tag, from the words or from the selection.
        setParticipants({{c.name, c.tag}, {QStringLiteral("陽菜"), QString()}});
        select(c.selectNobody ? -1 : 0);
        text2()->setText(c.words);
        dialogs.clear();
        const QString before = log();
        QTest::keyClick(text2(), Qt::Key_Return);
        EXPECT_EQ(log(), before) << c.what;
        EXPECT_EQ(text2()->text(), c.words) << c.what;
        EXPECT_EQ(dialogs.messages(), c.message.isEmpty() ? QStringList() : QStringList{c.message}) << c.what;
        // No post has succeeded in this test, so a step found here would come from a refused post,
        // and Ctrl+Z would then change a log that had gained nothing.
        EXPECT_TRUE(state().UndoLog.isEmpty()) << c.what;
    }
}

// Codes are case-sensitive, so %q stays as typed. %N in the words breaks the line, while %T is
// left alone. With the tag >>> the words are the whole line, without the template: "%C: hello"
// becomes "大翔: hello", with no time after it.
TEST_F(Posting, CodesInTheWords) {
    struct Case {
        QString tag, words, line;
    } cases[] = {
        {"", "%q stays", QStringLiteral("大翔 > %q stays(01/03 金 09:05:07)")},
        {"", "%H時です", QStringLiteral("大翔 > 09時です(01/03 金 09:05:07)")},
        {"", "a%Nb", QStringLiteral("大翔 > a") + NL + QStringLiteral("b(01/03 金 09:05:07)")},
        {"", "%T", QStringLiteral("大翔 > %T(01/03 金 09:05:07)")},
        {">>>", "%C: hello", QStringLiteral("大翔: hello")},
        {">>>", "%V and %Y", QStringLiteral(">>> and 2025")},
    };
    open();
    for (const Case& c : cases) {
        // The tag is written straight into the room's state without refilling the list. The post
        // reads it from there, and index 0 is the selected participant.
        state().Room.ParticipantTag[0] = c.tag;
        const QString before = log();
        text2()->setText(c.words);
        QTest::keyClick(text2(), Qt::Key_Return);
        EXPECT_EQ(log(), before + c.line + NL) << c.words.toStdString();
    }
}

TEST_F(Posting, TemplateWithoutWordsAndEmptyTemplate) {
    open();
    // A template without %Q drops the words: %C gives 大翔 and %V gives ★, so "unused" appears
    // nowhere in the line.
    state().Room.CommentTemplate = QStringLiteral("[%C%V]");
    state().Room.ParticipantTag[0] = QStringLiteral("★");
    post(QStringLiteral("unused"));
    EXPECT_TRUE(log().endsWith(QStringLiteral("[大翔★]") + NL));
    state().Room.CommentTemplate.clear();
    const QString before = log();
    post(QStringLiteral("x"));
    // With an empty template the post still goes through and adds its line break alone.
    EXPECT_EQ(log(), before + NL);
}

TEST_F(Posting, UndoAndRedoAlternate) {
    open();
    post(QStringLiteral("こんにちは"));
    const QString posted = log();
    ctrlZ(text2());
    EXPECT_EQ(log(), kHeaderLog);
    EXPECT_EQ(text2()->text(), "こんにちは");
    // Selected in full, the returned words are replaced by the next key typed, or kept if the user
    // moves the caret.
    EXPECT_EQ(text2()->selectedText(), "こんにちは") << "the words come back selected in full";
    ctrlZ(text2());
    EXPECT_EQ(log(), posted);
    EXPECT_EQ(text2()->text(), "");
    // The third Ctrl+Z undoes again, since each one exchanges the current state with the stored
    // one instead of walking down a history.
    ctrlZ(text2());
    EXPECT_EQ(log(), kHeaderLog);
    EXPECT_EQ(text2()->text(), "こんにちは");
}

// The list, the menu item and the toolbar button work on the same step, so used in turn they undo,
// redo and undo again.
TEST_F(Posting, UndoFromTheListTheMenuAndTheToolbar) {
    open();
    post(QStringLiteral("一"));
    const QString posted = log();
    ctrlZ(list1());
    EXPECT_EQ(log(), kHeaderLog);
    action(QStringLiteral("menu_undo"))->trigger();
    EXPECT_EQ(log(), posted);
    clickButton(QStringLiteral("undo"));
    EXPECT_EQ(log(), kHeaderLog);
    EXPECT_EQ(text2()->text(), "一");
}

TEST_F(Posting, CtrlWithShiftOrAltDoesNothing) {
    open();
    post(QStringLiteral("こんにちは"));
    const QString posted = log();
    ctrlZ(text2(), Qt::ShiftModifier);
    for (Qt::KeyboardModifiers extra :
         {Qt::KeyboardModifiers(Qt::ShiftModifier), Qt::KeyboardModifiers(Qt::AltModifier)})
        ctrlZ(list1(), extra);
    EXPECT_EQ(log(), posted);
    EXPECT_EQ(text2()->text(), "");
    // The plain Ctrl+Z shows that the earlier presses were ignored. Had one of them used the step,
    // this one would redo and the log would not be back at the header.
    ctrlZ(text2());
    EXPECT_EQ(log(), kHeaderLog) << "the undo was still there";
}

// A Qt line edit normally takes back typing on Ctrl+Z. Here the key belongs to the log's undo, and
// as nothing has been posted there is no step, so "abc" stays.
TEST_F(Posting, TheInputLineHasNoUndoOfItsOwn) {
    open();
    typeText(text2(), QStringLiteral("abc"));
    ctrlZ(text2());
    EXPECT_EQ(text2()->text(), "abc");
    ctrlZ(text2(), Qt::ShiftModifier);
    EXPECT_EQ(text2()->text(), "abc");
    EXPECT_EQ(log(), kHeaderLog);
}

TEST_F(Posting, EditingTheLogByHandEndsTheUndo) {
    open();
    post(QStringLiteral("こんにちは"));
    ASSERT_FALSE(state().UndoLog.isEmpty());
    // Ctrl+End puts the caret behind the last line break, so the x starts a new line and the
    // expected text is the old log with x added.
    QTest::keyClick(text1(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(text1(), 'x');
    // Both halves of the step have to go. A stored log that outlived the edit would overwrite it
    // on the next Ctrl+Z, and a stored input would bring back words already posted.
    EXPECT_TRUE(state().UndoLog.isEmpty());
    EXPECT_TRUE(state().UndoInput.isEmpty());
    const QString edited = log();
    EXPECT_EQ(edited, kHeaderLog + kHelloLine + NL + "x");
    ctrlZ(text2());
    EXPECT_EQ(log(), edited);
    EXPECT_EQ(text2()->text(), "");
}

TEST_F(Posting, AnyChangeByTheProgramEndsTheUndo) {
    open();
    post(QStringLiteral("こんにちは"));
    // Replacing the log from code ends the step just as typing does; otherwise Ctrl+Z would put
    // the old log over the new text.
    form->setLogText(QStringLiteral("new\r\n"));
    EXPECT_TRUE(state().UndoLog.isEmpty());
    ctrlZ(text2());
    EXPECT_EQ(log(), "new\r\n");
}

TEST_F(Posting, APostIntoAnEmptyLogCannotBeUndone) {
    open();
    // An empty UndoLog means that there is no step. A post that starts from an empty log leaves it
    // empty, so Ctrl+Z changes neither the log nor the input.
    form->setLogText(QString());
    post(QStringLiteral("最初"));
    EXPECT_EQ(log(), QStringLiteral("大翔 > 最初(01/03 金 09:05:07)") + NL);
    EXPECT_TRUE(state().UndoLog.isEmpty());
    ctrlZ(text2());
    EXPECT_EQ(log(), QStringLiteral("大翔 > 最初(01/03 金 09:05:07)") + NL);
    EXPECT_EQ(text2()->text(), "");
}

TEST_F(Posting, UndoKeepsTheSpeakerThatAutoTargetChose) {
    open();
    action(QStringLiteral("menu_autotage"))->trigger(); // in order
    post(QStringLiteral("一"));
    // Participant 0 has spoken and the selection has moved on to 1. The undo restores the log but
    // not the selection, so 大翔 is not selected again.
    EXPECT_EQ(selected(), 1);
    ctrlZ(text2());
    EXPECT_EQ(selected(), 1);
    EXPECT_EQ(log(), kHeaderLog);
}

TEST_F(Posting, FooterAndRuleLine) {
    open();
    // The rule line knows other codes than the words do: %T becomes the room's title 初心者 and %H
    // becomes 09, but %N stays as it is.
    state().Room.LineTemplate = QStringLiteral("--%T%N%H--");
    typeText(text2(), QStringLiteral("途中"));
    action(QStringLiteral("menu_footer"))->trigger();
    EXPECT_EQ(log(), kHeaderLog + QStringLiteral("作成日: 2025年01月03日 09時05分") + NL);
    EXPECT_EQ(text2()->text(), "途中") << "the input line is not touched";
    action(QStringLiteral("menu_hr"))->trigger();
    const QString both = log();
    EXPECT_EQ(both, kHeaderLog + QStringLiteral("作成日: 2025年01月03日 09時05分") + NL +
                        QStringLiteral("--初心者%N09--") + NL);
    // Just the rule line goes, because its step replaced the footer's. A rule line stores an empty
    // input, and swapping that in clears 途中; the redo below swaps 途中 back.
    ctrlZ(text2());
    EXPECT_EQ(log(), kHeaderLog + QStringLiteral("作成日: 2025年01月03日 09時05分") + NL);
    EXPECT_EQ(text2()->text(), "") << "undoing a rule line empties the input line";
    ctrlZ(text2());
    EXPECT_EQ(log(), both);
    EXPECT_EQ(text2()->text(), "途中");
}

TEST_F(Posting, DoubleClickAppendsTheTag) {
    open();
    setParticipants({{QStringLiteral("A"), QStringLiteral("<b>")},
                     {QStringLiteral("B"), QString()},
                     {QStringLiteral("C"), QStringLiteral(">>>")},
                     {QStringLiteral("D"), QStringLiteral("---")}});
    doubleClick(0);
    EXPECT_EQ(selected(), 0);
    // The tag is added as it stands, without a line break, so whatever follows continues on the
    // same line.
    EXPECT_EQ(log(), kHeaderLog + "<b>");
    ctrlZ(text2());
    EXPECT_EQ(log(), kHeaderLog);

    // The direct and the ignore tag append nothing and leave the undo as it was.
    const UndoLogText undo = state().UndoLog;
    for (int row : {2, 3}) {
        doubleClick(row);
        EXPECT_EQ(selected(), row);
        EXPECT_EQ(log(), kHeaderLog);
        // The log alone could not tell whether the step was replaced, as nothing is appended
        // either way, so the two parts of UndoLog are compared with the copy taken before.
        EXPECT_EQ(state().UndoLog.keep, undo.keep) << row;
        EXPECT_EQ(state().UndoLog.tail, undo.tail) << row;
    }
}

TEST_F(Posting, DoubleClickWithAnEmptyTagStillSetsTheUndo) {
    open();
    typeText(text2(), QStringLiteral("abc"));
    doubleClick(1);
    EXPECT_EQ(log(), kHeaderLog);
    // Nothing was appended, so undo and redo leave the log the same and the step shows in the
    // input line alone: "abc" is swapped for the stored empty text, then back.
    ctrlZ(text2());
    EXPECT_EQ(log(), kHeaderLog);
    EXPECT_EQ(text2()->text(), "") << "the undo empties the input line";
    ctrlZ(text2());
    EXPECT_EQ(text2()->text(), "abc");
}

TEST_F(Posting, DoubleClickWithNobodySelectedDoesNothing) {
    open();
    select(-1);
    // The list reports a double click on an item that is not selected (as after a Ctrl+click
    // took the selection away): the tag is appended only for the selected participant.
    emit list1()->itemDoubleClicked(list1()->item(0));
    EXPECT_EQ(log(), kHeaderLog);
    EXPECT_TRUE(state().UndoLog.isEmpty());
}

} // namespace
