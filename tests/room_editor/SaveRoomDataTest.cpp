// OK of the editor: the checks, the warnings, writing the room, the chat window and the log view.
#include "core/Cp932.h"
#include "durability/FileErrors.h"
#include "formats/RoomFile.h"
#include "tests/room_editor/EditorTestSupport.h"

using namespace parlevo;
using namespace parlevo::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// When both warnings apply they share one box under 注意！, with this line before kWarnT.
const QString kWarnQ = u"・発言テンプレートに%Qがないので発言が出力されません。"_s;
const QString kWarnT = u"・タイトルに%Tがあると無限ループをおこしますので%Tは削除しました。"_s;
const QString kWriteFailed = u"データの書き込みに失敗しました。"_s;

// Saves through the editor's own widgets, then compares the messages in dialogs, the calls in
// chat, the values in state and the files on disk.
struct Saving : EditorTest {
    // Both answers are queued before the click, name first, because the prompts run while the
    // click is still being handled.
    void addEntry(const QString& name, const QString& tag) {
        dialogs.type(name);
        dialogs.type(tag);
        click("Command2_1");
    }
    // The break between the texts comes from a real Return key; the save stores it as %N, so A,
    // Return, B becomes A%NB.
    void typeHeader(const QString& first, const QString& second) {
        QPlainTextEdit* t4 = multi(4);
        t4->clear();
        t4->setFocus();
        typeText(t4, first);
        QTest::keyClick(t4, Qt::Key_Return);
        typeText(t4, second);
    }
    void save() { click("Command5"); }
    // A cancelled dialog is hidden too, so the Accepted result is needed to tell a save apart.
    bool closedAfterSaving() const { return !editor->isVisible() && editor->result() == QDialog::Accepted; }
};

} // namespace

// The first case shows the order of the checks: name and list are both empty, yet the one message
// is about the name.
TEST_F(Saving, ChecksComeFirstAndKeepTheEditorOpen) {
    struct Case {
        QString name;
        bool emptyList;
        QString message;
    } const cases[] = {
        {QString(), true, u"データファイル名が入力されておりません。"_s},
        {QString(), false, u"データファイル名が入力されておりません。"_s},
        {u"x.dat"_s, true, u"参加者がいません。"_s},
    };
    for (const Case& c : cases) {
        open();
        dialogs.clear();
        text(1)->setText(c.name);
        text(2)->setText(u"%T"_s); // would warn, but the checks stop first
        if (c.emptyList)
            list()->clear();
        save();
        EXPECT_EQ(dialogs.messages(), QStringList{c.message});
        EXPECT_TRUE(editor->isVisible());
        // Typed values stay out of state until the checks have passed, so the sample room is still
        // there.
        EXPECT_EQ(state.DataFileName, u"sample.dat"_s);
        EXPECT_EQ(state.Room.RoomTitle, u"初心者"_s);
        EXPECT_EQ(chat.calls, 0);
        EXPECT_TRUE(QDir(state.DataDir).entryList(QDir::Files).isEmpty());
    }
}

TEST_F(Saving, WritesTheRoomAndRefreshesTheChatWindow) {
    open();
    text(1)->setText(u"room.dat"_s);
    text(2)->setText(u"新しい部屋"_s);
    text(3)->setText(u"htm"_s);
    typeHeader(u"A"_s, u"B"_s);
    multi(5)->setPlainText(u"F"_s);
    text(6)->setText(u"%C%V: %Q"_s);
    text(7)->setText(u"<HR>"_s);
    list()->clear();
    // Each entry goes before the one selected, the entry added last.
    addEntry(u"三"_s, u"---"_s);
    addEntry(u"二"_s, u">>>"_s);
    addEntry(u"一"_s, QString());
    dialogs.clear();
    save();

    EXPECT_TRUE(dialogs.shown.isEmpty());
    EXPECT_TRUE(closedAfterSaving());
    EXPECT_EQ(state.DataFileName, u"room.dat"_s);
    EXPECT_EQ(state.Room.RoomTitle, u"新しい部屋"_s);
    EXPECT_EQ(state.Room.LogExtension, u"htm"_s);
    EXPECT_EQ(state.Room.HeaderTemplate, u"A%NB"_s);
    EXPECT_EQ(state.Room.FooterTemplate, u"F"_s);
    EXPECT_EQ(state.Room.CommentTemplate, u"%C%V: %Q"_s);
    EXPECT_EQ(state.Room.LineTemplate, u"<HR>"_s);
    EXPECT_EQ(state.Room.participantCount(), 3);
    EXPECT_EQ(state.Room.ParticipantTag[1], u">>>"_s);
    // The path is rebuilt from the clock's date and the new extension: 3 January 2025 with htm
    // gives 20250103.htm.
    EXPECT_EQ(state.LogPath, state.LogDir + u"20250103.htm"_s);

    EXPECT_EQ(chat.names, (QStringList{u"一"_s, u"二"_s, u"三"_s}));
    EXPECT_EQ(chat.selected, 0);
    EXPECT_EQ(chat.label1, u"チャット 新しい部屋 ルームに入室しています。"_s);
    // Of the three, 一 with its empty tag is counted; the tags --- and >>> mark entries that are
    // not.
    EXPECT_EQ(chat.label2, u"入室中： 1 人"_s);
    EXPECT_TRUE(chat.logTexts.isEmpty()) << "何もしない leaves the log view alone";
    EXPECT_EQ(chat.roomsTakenOver, 1) << "the window shows the preview for the room's kind of log";

    const RoomFileContents back = ReadRoomFile(m, u"room.dat"_s);
    EXPECT_EQ(back.error, 0);
    EXPECT_EQ(back.title, u"新しい部屋"_s);
    EXPECT_EQ(back.header, u"A%NB"_s);
    EXPECT_EQ(back.participants,
              (QList<Participant>{{u"一"_s, QString()}, {u"二"_s, u">>>"_s}, {u"三"_s, u"---"_s}}));
}

// A face such as (^^) counts like an empty tag, which makes 3 of 3 here.
TEST_F(Saving, EveryOrdinaryTagCountsAsPresent) {
    setParticipants({{u"a"_s, QString()}, {u"b"_s, QString()}, {u"c"_s, u"(^^)"_s}});
    open();
    save();
    EXPECT_EQ(chat.label2, u"入室中： 3 人"_s);
    EXPECT_EQ(chat.label1, u"チャット 初心者 ルームに入室しています。"_s);
}

// Name and extension are cleaned differently. In the name, unusable characters are swapped for
// full-width ones, so a/b.dat becomes a／b.dat; in the extension they are dropped, so h"t*m|l
// becomes html. An extension left empty turns into txt, but one that is emptied by the dropping,
// such as /:, stays empty.
TEST_F(Saving, FileNameAndExtensionAreMadeUsable) {
    struct Case {
        QString name, extension;
        QString savedAs, storedExtension;
    } const cases[] = {
        {u"a/b.dat"_s, u"txt"_s, u"a／b.dat"_s, u"txt"_s},
        {u"x.dat"_s, QString(), u"x.dat"_s, u"txt"_s},
        {u"x.dat"_s, u".htm"_s, u"x.dat"_s, u".htm"_s},
        {u"x.dat"_s, u"/:"_s, u"x.dat"_s, QString()},
        {u"x.dat"_s, u"h\"t*m|l"_s, u"x.dat"_s, u"html"_s},
        {u"a,b\\c?.dat"_s, u"log"_s, u"a，b￥c？.dat"_s, u"log"_s},
    };
    for (const Case& c : cases) {
        open();
        text(1)->setText(c.name);
        text(3)->setText(c.extension);
        save();
        EXPECT_TRUE(closedAfterSaving()) << c.name.toStdString();
        EXPECT_TRUE(dir.exists(u"data/"_s + c.savedAs)) << c.savedAs.toStdString();
        EXPECT_EQ(state.DataFileName, c.savedAs);
        EXPECT_EQ(state.Room.LogExtension, c.storedExtension);
        // The period is put in whatever the extension holds, so .htm gives 20250103..htm and an
        // empty one gives 20250103. with nothing after it.
        EXPECT_EQ(state.LogPath, state.LogDir + u"20250103."_s + c.storedExtension);
        EXPECT_EQ(QDir(state.AppDir).entryList(QDir::Files), QStringList()) << "nothing lands outside data/";
    }
}

// The two faults are handled differently: %T is cut out of the title, while a comment template
// lacking %Q is stored unchanged. Lower-case %t is left in the title without a warning.
TEST_F(Saving, Warnings) {
    struct Case {
        QString title, comment;
        QString savedTitle;
        QString message; // empty: none
    } const cases[] = {
        {u"%T部屋%T"_s, u"%Q"_s, u"部屋"_s, u"注意！"_s + NL + kWarnT},
        {u"部屋"_s, u"%C >"_s, u"部屋"_s, u"注意！"_s + NL + kWarnQ},
        {u"%T"_s, QString(), QString(), u"注意！"_s + NL + kWarnQ + NL + kWarnT},
        {u"%t 100%"_s, u"%q%Q"_s, u"%t 100%"_s, QString()},
    };
    for (const Case& c : cases) {
        open();
        dialogs.clear();
        text(2)->setText(c.title);
        text(6)->setText(c.comment);
        save();
        EXPECT_EQ(dialogs.messages(), c.message.isEmpty() ? QStringList() : QStringList{c.message});
        EXPECT_TRUE(closedAfterSaving()) << "the warnings are only information";
        EXPECT_EQ(state.Room.RoomTitle, c.savedTitle);
        EXPECT_EQ(state.Room.CommentTemplate, c.comment) << "saved as typed";
    }
}

// The planted text is not a room, so three participants read back can come only from the new file.
TEST_F(Saving, ReplacesAnExistingFileWithoutAQuestion) {
    putData(u"sample.dat"_s, "old");
    open();
    save();
    EXPECT_TRUE(dialogs.shown.isEmpty());
    EXPECT_EQ(ReadRoomFile(m, u"sample.dat"_s).participants.size(), 3);
}

// List rows pad the name with spaces, so names recovered by trimming or splitting the rows would
// lose the end of "a " or the double space in "b  c".
TEST_F(Saving, NamesFromTheFileAreSavedAsTheyWere) {
    setParticipants({{u"a "_s, u"x"_s}, {u"b  c"_s, u" y"_s}});
    open();
    save();
    EXPECT_EQ(state.Room.ParticipantName[0], u"a "_s);
    EXPECT_EQ(state.Room.ParticipantTag[0], u"x"_s);
    EXPECT_EQ(state.Room.ParticipantName[1], u"b  c"_s);
    EXPECT_EQ(state.Room.ParticipantTag[1], u" y"_s);
}

// Action 0 leaves the log view alone and 1 replaces its text with a new header line. Action 2
// first empties the view, then shows the day's log file or, when there is none, the same header;
// hence two entries in logTexts.
TEST_F(Saving, LogActions) {
    const QString header = u"【チャット 新 ルーム - 2025/01/03(金)】"_s + NL;
    struct Case {
        const char* what;
        int action;
        QString extension;
        QByteArray existingLog; // written as log/20250103.<extension>; empty: none
        bool removeLogDir;
        QStringList logTexts;
    } const cases[] = {
        {"leave", 0, u"txt"_s, "old", false, {}},
        {"clear", 1, u"txt"_s, "old", false, {header}},
        {"load, none", 2, u"txt"_s, {}, false, {QString(), header}},
        {"load, no log dir", 2, u"txt"_s, {}, true, {QString(), header}},
        {"load, existing",
         2,
         u"txt"_s,
         toCp932(u"既存のログ"_s + NL),
         false,
         {QString(), u"既存のログ"_s + NL}},
        {"load, new extension", 2, u"htm"_s, toCp932(u"<p>"_s), false, {QString(), u"<p>"_s}},
    };
    for (const Case& c : cases) {
        chat = RecordingChat();
        // A log written for an earlier case would otherwise be found by the "load, none" case.
        QDir(state.LogDir).removeRecursively();
        if (!c.removeLogDir)
            QDir().mkpath(state.LogDir);
        if (!c.existingLog.isEmpty())
            dir.write(u"log/20250103."_s + c.extension, c.existingLog);
        open();
        dialogs.clear();
        text(2)->setText(u"新"_s);
        text(3)->setText(c.extension);
        w<QComboBox>("Combo1")->setCurrentIndex(c.action);
        save();
        EXPECT_TRUE(closedAfterSaving()) << c.what;
        EXPECT_TRUE(dialogs.shown.isEmpty()) << c.what;
        EXPECT_EQ(chat.logTexts, c.logTexts) << c.what;
        // Loading sets the text twice but moves the caret once, after which the count matches that
        // of clearing.
        EXPECT_EQ(chat.caretMoves, c.action == 0 ? 0 : 1) << c.what;
        EXPECT_TRUE(QDir(state.LogDir).exists() || c.action != 2) << c.what << ": LogDir is made";
    }
}

// Index 1 is chosen before the typing, so an old choice that still counted would show up as a
// cleared log.
TEST_F(Saving, TextTypedOverTheLogChoiceLeavesTheLogAlone) {
    open();
    auto* combo = w<QComboBox>("Combo1");
    combo->setCurrentIndex(1);
    combo->lineEdit()->setFocus();
    combo->lineEdit()->selectAll();
    typeText(combo->lineEdit(), u"何か"_s);
    EXPECT_EQ(editor->LogAction(), 0);
    save();
    EXPECT_TRUE(closedAfterSaving());
    EXPECT_TRUE(chat.logTexts.isEmpty());
}

// The first three cases fail at successive steps of one write: opening, writing, and renaming the
// result over the target. The last injects no fault and relies on the missing directory.
TEST_F(Saving, AnyWriteFailureKeepsTheEditorOpenAndChangesNothing) {
    struct Case {
        const char* what;
        FileOp op; // the operation made to fail (List: none, the target is a directory)
        int error;
        bool missingDataDir;
    } const cases[] = {
        {"open refused", FileOp::OpenWrite, FileError::PermissionDenied, false},
        {"disk full while writing", FileOp::Write, FileError::DiskFull, false},
        {"replacing refused", FileOp::Rename, FileError::PermissionDenied, false},
        {"data directory missing", FileOp::List, 0, true},
    };
    for (const Case& c : cases) {
        chat = RecordingChat();
        QDir(state.DataDir).removeRecursively();
        if (!c.missingDataDir)
            putData(u"sample.dat"_s, "old");
        const AppState before = state;
        open();
        text(2)->setText(u"変更"_s);
        text(3)->setText(u"htm"_s);
        // Clearing the log is chosen so that a save carrying on after the failed write would be
        // seen in chat.calls.
        w<QComboBox>("Combo1")->setCurrentIndex(1);
        dialogs.clear();
        {
            // Returning 0 lets an operation through. The fault ends with this block, before the
            // checks below read files themselves.
            ScopedFileFault fault([&](FileOp op, const QString&) { return op == c.op ? c.error : 0; });
            save();
        }
        EXPECT_EQ(dialogs.messages(), QStringList{kWriteFailed}) << c.what;
        EXPECT_TRUE(editor->isVisible()) << c.what;
        EXPECT_EQ(chat.calls, 0) << c.what;
        EXPECT_EQ(state.DataFileName, before.DataFileName) << c.what;
        EXPECT_EQ(state.Room.RoomTitle, before.Room.RoomTitle) << c.what;
        EXPECT_EQ(state.Room.LogExtension, before.Room.LogExtension) << c.what;
        EXPECT_EQ(state.Room.ParticipantName, before.Room.ParticipantName) << c.what;
        EXPECT_EQ(state.LogPath, before.LogPath) << c.what;
        if (!c.missingDataDir) {
            // The old bytes survive because the new ones reach this name by the rename, the last
            // step.
            EXPECT_EQ(dir.read(u"data/sample.dat"_s), QByteArray("old")) << c.what;
        }
        EXPECT_EQ(text(2)->text(), u"変更"_s) << "the fields are kept for another try";
    }
}

// Besides the directory made here, "." names data/ itself and ".." the application directory, so
// all three targets exist and are directories.
TEST_F(Saving, ADirectoryWhereTheFileShouldBeIsAFailedWrite) {
    QDir().mkpath(state.DataDir + u"sample.dat"_s);
    for (const QString& name : {u"sample.dat"_s, u"."_s, u".."_s}) {
        open();
        dialogs.clear();
        text(1)->setText(name);
        save();
        EXPECT_EQ(dialogs.messages(), QStringList{kWriteFailed}) << name.toStdString();
        EXPECT_TRUE(editor->isVisible());
        EXPECT_EQ(chat.calls, 0);
        EXPECT_EQ(state.DataFileName, u"sample.dat"_s);
        // Hidden entries are listed too, so a leftover whose name starts with a period would be
        // noticed; the next check does the same one level up, for "..".
        EXPECT_EQ(QDir(state.DataDir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                  QStringList{u"sample.dat"_s})
            << "no temporary file is left behind";
        EXPECT_EQ(QDir(state.AppDir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                  QStringList{u"data"_s});
    }
}

TEST_F(Saving, HeaderAndFooterComeBackAsStored) {
    for (const QString& stored : {u"A%NB"_s, u"A%N"_s, u"%N%N"_s, u"a\u00A0b"_s, QString(), u"%N末尾 "_s}) {
        state.Room.HeaderTemplate = stored;
        state.Room.FooterTemplate = stored;
        open();
        save();
        // This has to stop the test: state was given the stored text before the save, so the
        // comparisons below would also pass if nothing had been saved.
        ASSERT_TRUE(closedAfterSaving());
        EXPECT_EQ(state.Room.HeaderTemplate, stored);
        EXPECT_EQ(state.Room.FooterTemplate, stored);
    }
}
