// The editor's save stores names that come back the same at the next start, and keeps no
// view over a log it did not read without asking.
#include "formats/RoomFile.h"
#include "formats/SettingsFile.h"
#include "session/LogOverwrite.h"
#include "tests/room_editor/EditorTestSupport.h"

using namespace parlevo;
using namespace parlevo::test;
using namespace Qt::Literals::StringLiterals;

namespace {

struct StoredNameSave : EditorTest {
    // Delete empties the field first, so the old text is gone even when s is empty.
    void retype(QLineEdit* e, const QString& s) {
        e->setFocus();
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Delete);
        typeText(e, s);
    }
    bool closedAfterSaving() const { return !editor->isVisible() && editor->result() == QDialog::Accepted; }
};

// A name is saved in the form CP932 can hold, so 〜 becomes ～ in the file name as well as in the
// setting. A character without such a form, like é, refuses the save and is quoted in the message.
TEST_F(StoredNameSave, EachNameComesBackAtTheNextStartOrIsRefused) {
    const QString refusedStart = u"データファイル名に、設定ファイルに記録できない文字「"_s;
    const QString refusedEnd = u"」があります。別の名前にしてください。"_s;
    struct Case {
        QString typed;
        QString savedAs; // empty: refused
        QString refused;
    } const cases[] = {
        {u"朝〜夜.dat"_s, u"朝～夜.dat"_s, {}}, // the file takes the form the setting reads back
        {u"a−b.dat"_s, u"a－b.dat"_s, {}},      {u"café.dat"_s, {}, u"é"_s},   {u"😀.dat"_s, {}, u"😀"_s},
        {u"a\"b.dat"_s, u"a“b.dat"_s, {}}, // the quote is made usable before anything else
        {u"a,b.dat"_s, u"a，b.dat"_s, {}},      {u"¥.dat"_s, u"￥.dat"_s, {}}, // comes back as a backslash,
                                                                               // which is made usable too
    };
    for (const Case& c : cases) {
        dialogs.clear();
        // An accepted name from the round before would otherwise still be here when a refused one
        // is checked against sample.dat.
        state.DataFileName = u"sample.dat"_s;
        open();
        retype(text(1), c.typed);
        click("Command5");
        if (c.savedAs.isEmpty()) {
            EXPECT_EQ(dialogs.messages(), QStringList{refusedStart + c.refused + refusedEnd})
                << c.typed.toStdString();
            EXPECT_TRUE(editor->isVisible());
            EXPECT_EQ(state.DataFileName, u"sample.dat"_s);
            // A refusal leaves the editor open, so it is closed by hand before the next round
            // opens another.
            editor->reject();
            continue;
        }
        ASSERT_TRUE(closedAfterSaving()) << c.typed.toStdString();
        EXPECT_EQ(state.DataFileName, c.savedAs);
        EXPECT_TRUE(dir.exists(u"data/"_s + c.savedAs)) << c.savedAs.toStdString();

        // The next start: init.ini read back, then the room file it names.
        ASSERT_EQ(WriteSettings(state, 9), 0);
        // This state gets the constants and two directories and nothing else, so its DataFileName
        // has to come from the init.ini just written.
        AppState next;
        setConstants(next);
        next.AppDir = state.AppDir;
        next.DataDir = state.DataDir;
        ReadSettings(next);
        EXPECT_EQ(next.DataFileName, c.savedAs) << c.typed.toStdString();
        Module1 again{next, dialogs, clock};
        const RoomFileContents room = ReadRoomFile(again, next.DataFileName);
        EXPECT_EQ(room.error, 0) << c.typed.toStdString();
        EXPECT_EQ(room.title, u"初心者"_s);
    }
    // Two of the seven names are refused and the other five are all different, so five files also
    // means that no two names met in one file and nothing extra was left.
    EXPECT_EQ(QDir(state.DataDir).entryList(QDir::Files).size(), 5);
}

// One editor serves both tries: é is refused and leaves it open, then 〜 is accepted and stored as
// ～.
TEST_F(StoredNameSave, AnExtensionTakesItsStoredFormOrIsRefused) {
    open();
    retype(text(3), u"htmé"_s);
    click("Command5");
    EXPECT_EQ(
        dialogs.messages(),
        QStringList{
            u"拡張子に、データファイルに記録できない文字「é」があります。別の拡張子にしてください。"_s});
    EXPECT_TRUE(editor->isVisible());
    dialogs.clear();
    retype(text(3), u"log〜"_s);
    click("Command5");
    ASSERT_TRUE(closedAfterSaving());
    EXPECT_EQ(state.Room.LogExtension, u"log～"_s);
    // The log path uses the stored form too, so it matches the extension kept in the room.
    EXPECT_EQ(state.LogPath, state.LogDir + u"20250103.log～"_s);
}

// The question arises because the new extension moves LogPath from the .txt to an .htm that exists
// and has not been read, while the log choice is to do nothing.
TEST_F(StoredNameSave, KeepingTheViewOverAnExistingLogIsAnsweredEveryWay) {
    dir.write(u"log/20250103.htm"_s, "theirs\r\n");
    const QString htm = state.LogDir + u"20250103.htm"_s;
    struct Case {
        const char* what;
        int pick; // 5: the box closed without a button
        bool saved;
        QStringList logTexts;
    } const cases[] = {
        {"load", 0, true, {QString(), u"theirs\r\n"_s}},
        {"keep the view", 1, true, {}},
        {"cancel", 2, false, {}},
        {"closed", 5, false, {}},
    };
    for (const Case& c : cases) {
        // Loading or accepting the log makes it known, and a later round would then no longer be
        // asked.
        known = KnownFiles();
        chat = RecordingChat();
        dialogs.clear();
        QFile::remove(state.DataDir + u"room.dat"_s);
        // Rounds that save move the path to the .htm; without this reset the next one would see no
        // change of path.
        state.LogPath = state.LogDir + u"20250103.txt"_s;
        state.Room.LogExtension = u"txt"_s;
        open();
        retype(text(1), u"room.dat"_s);
        retype(text(3), u"htm"_s);
        w<QComboBox>("Combo1")->setCurrentIndex(0); // 何もしない
        // The answer has to be queued before the click, since the box is answered while the click
        // is handled.
        dialogs.pick(c.pick);
        click("Command5");
        ASSERT_EQ(dialogs.shown.size(), 1) << c.what;
        EXPECT_EQ(dialogs.shown[0].captions, (QStringList{u"読み込む"_s, u"上書きする"_s, u"キャンセル"_s}));
        EXPECT_TRUE(dialogs.shown[0].prompt.startsWith(htm + u"はすでにあります。"_s)) << c.what;
        EXPECT_EQ(chat.logTexts, c.logTexts) << c.what;
        // The log keeps its bytes whatever the answer: saving the room settles who may replace it,
        // and the writing is left to the close.
        EXPECT_EQ(dir.read(u"log/20250103.htm"_s), QByteArray("theirs\r\n")) << c.what;
        if (c.saved) {
            EXPECT_TRUE(closedAfterSaving()) << c.what;
            EXPECT_EQ(state.LogPath, htm);
            // Loaded or accepted: the close writes over it without asking again.
            EXPECT_EQ(checkReplaceAt(htm, known), ReplaceCheck::Free) << c.what;
        } else {
            EXPECT_TRUE(editor->isVisible()) << c.what;
            EXPECT_FALSE(dir.exists(u"data/room.dat"_s)) << c.what;
            EXPECT_EQ(state.LogPath, state.LogDir + u"20250103.txt"_s);
            EXPECT_EQ(state.Room.LogExtension, u"txt"_s);
            // A save that was called off must not count as consent, so the file still needs a
            // question.
            EXPECT_EQ(checkReplaceAt(htm, known), ReplaceCheck::Ask) << c.what;
            editor->reject();
        }
    }
}

// Each extension leaves out one of the two conditions for asking: txt has an unread file but the
// same path, htm has a new path but no file.
TEST_F(StoredNameSave, NoQuestionWhenTheLogPathStaysOrNothingIsThere) {
    dir.write(u"log/20250103.txt"_s, "unread\r\n"); // the path does not change: nothing new is pointed at
    for (const QString& extension : {u"txt"_s, u"htm"_s}) {
        dialogs.clear();
        open();
        retype(text(3), extension);
        click("Command5");
        EXPECT_TRUE(closedAfterSaving());
        EXPECT_TRUE(dialogs.shown.isEmpty()) << extension.toStdString();
    }
    EXPECT_EQ(checkReplaceAt(state.LogDir + u"20250103.txt"_s, known),
              ReplaceCheck::Ask); // still the close's question
}

} // namespace
