// No file the run did not read or write is replaced without a question.
#include "session/LogOverwrite.h"
#include "durability/FileErrors.h"
#include "formats/DailyLog.h"
#include "tests/support/StorageFixture.h"

#include <QFile>
#include <cstdio>

using namespace parlevo;
using namespace parlevo::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// Checks when a log on disk may be replaced: the stamp a file has now is compared with the one the
// run holds in known, and a file that is there without a matching record leads to a question.
// Loading and writing today's log put the file on record, so the order of these calls within a
// test decides the answer. The questions are answered by picks queued before the call under test.
// What counts afterwards is the action returned, the text shown and the bytes on disk.
const QString kLog = u"log/20250103.txt"_s;

struct LogOverwrite : StorageFixture {
    /** Another program puts a new file at path (a new inode, as an editor's save gives). */
    void replaceBehindOurBack(const QString& relative, const QByteArray& bytes) {
        // The bytes go to a second name first: writing into the old file would keep its inode,
        // while the rename puts another file under the old name in one step.
        dir.write(relative + u".new"_s, bytes);
        ASSERT_EQ(std::rename(QFile::encodeName(dir.file(relative + u".new"_s)).constData(),
                              QFile::encodeName(dir.file(relative)).constData()),
                  0);
    }
};

TEST(ReplaceDecision, AskOnlyForAFileThisRunDidNotRecord) {
    const FileStamp a{1, 10, 5, 100, 100};
    // b equals a in all but modifiedNs, so a difference in that one field is enough to ask.
    FileStamp b = a;
    b.modifiedNs = 200;
    const std::optional<FileStamp> none;
    struct Case {
        std::optional<FileStamp> onDisk, remembered;
        ReplaceCheck check;
    } const cases[] = {
        {none, none, ReplaceCheck::Free}, // nothing there
        {none, a, ReplaceCheck::Free},    // gone since: nothing to lose
        {a, a, ReplaceCheck::Free},       // the file this run read or wrote
        {a, none, ReplaceCheck::Ask},     // never read (refused, too large, appeared later)
        {b, a, ReplaceCheck::Ask},        // changed since
    };
    for (const Case& c : cases)
        EXPECT_EQ(checkReplace(c.onDisk, c.remembered), c.check);
}

TEST_F(LogOverwrite, TheRunRecordsWhatItReadAndWrote) {
    EXPECT_EQ(checkReplaceAt(state.LogPath, known), ReplaceCheck::Free); // no file yet
    dir.write(kLog, "old\r\n");
    EXPECT_EQ(checkReplaceAt(state.LogPath, known), ReplaceCheck::Ask); // came after the start
    EXPECT_EQ(LoadTodayLog(m, known), u"old\r\n"_s);
    EXPECT_EQ(checkReplaceAt(state.LogPath, known), ReplaceCheck::Free);
    // A fresh KnownFiles stands for a run that has read nothing: the file is unchanged and still
    // gives Ask.
    EXPECT_EQ(checkReplaceAt(state.LogPath, KnownFiles()), ReplaceCheck::Ask)
        << "another run's record is its own";
    replaceBehindOurBack(kLog, "other\r\n");
    EXPECT_EQ(checkReplaceAt(state.LogPath, known), ReplaceCheck::Ask);
    // WriteTodayLog goes through over the foreign file without asking, so a caller has to check
    // first. It records what it wrote, which turns the next check back to Free.
    EXPECT_EQ(WriteTodayLog(state, u"mine"_s, known), 0);
    EXPECT_EQ(checkReplaceAt(state.LogPath, known), ReplaceCheck::Free);
}

TEST_F(LogOverwrite, ALogThatCouldNotBeReadAtStartIsNotRecorded) {
    dir.write(kLog, "kept\r\n");
    // Opens for reading are counted whatever their path; the short circuit keeps other operations
    // out of the count. The first open passes, the second gets the error.
    int reads = 0;
    ScopedFileFault fault([&](FileOp op, const QString&) {
        // The probe opens, the reading is refused.
        return op == FileOp::OpenRead && ++reads == 2 ? FileError::PermissionDenied : 0;
    });
    state.Room.HeaderTemplate = u"H"_s;
    // With the text unreadable the view falls back to the header. Were the file recorded as read,
    // a close could put this header over "kept" without a question.
    EXPECT_EQ(LoadTodayLog(m, known), u"H\r\n"_s);
    EXPECT_EQ(checkReplaceAt(state.LogPath, known), ReplaceCheck::Ask);
}

TEST_F(LogOverwrite, TheCloseQuestionAnsweredEveryWay) {
    const QString beside = state.LogDir + u"20250103-2.txt"_s;
    struct Case {
        const char* what;
        int pick; // 5 is no button: the box closed with Escape or its close box
        LogCloseAction action;
    } const cases[] = {
        {"overwrite", 0, LogCloseAction::Write},
        {"keep both", 1, LogCloseAction::KeepBoth},
        {"cancel", 2, LogCloseAction::Cancel},
        {"closed", 5, LogCloseAction::Cancel},
    };
    // Written once for all four cases: asking neither changes the file nor records it, so the next
    // case meets the same unread file.
    dir.write(kLog, "theirs\r\n");
    for (const Case& c : cases) {
        dialogs.clear();
        dialogs.pick(c.pick);
        EXPECT_EQ(confirmLogWrite(state, known, dialogs, false), c.action) << c.what;
        ASSERT_EQ(dialogs.shown.size(), 1) << c.what;
        EXPECT_EQ(dialogs.shown[0].kind, ScriptedDialogs::Shown::Choice);
        EXPECT_EQ(dialogs.shown[0].captions, (QStringList{u"上書きする"_s, u"両方残す"_s, u"キャンセル"_s}));
        EXPECT_EQ(dialogs.shown[0].prompt, state.LogPath +
                                               u"には、この起動中に読み込んでいないファイルがあります。\r\n"
                                               u"上書きする：そのファイルを今のログで置き換えます。\r\n"
                                               u"両方残す：今のログを"_s +
                                               beside + u"に保存します。\r\nキャンセル：終了しません。"_s);
    }
    dialogs.clear();
    // With true as the last argument the answer is the one that loses neither text.
    EXPECT_EQ(confirmLogWrite(state, known, dialogs, true), LogCloseAction::KeepBoth);
    EXPECT_TRUE(dialogs.shown.isEmpty());                // a close by a signal shows no box
    EXPECT_EQ(dir.read(kLog), QByteArray("theirs\r\n")); // asking writes nothing
}

TEST_F(LogOverwrite, NoQuestionOverTheRunsOwnFile) {
    EXPECT_EQ(confirmLogWrite(state, known, dialogs, false), LogCloseAction::Write);
    EXPECT_EQ(WriteTodayLog(state, u"mine"_s, known), 0);
    // The file exists by now, and Write comes back without a box because WriteTodayLog recorded
    // it.
    EXPECT_EQ(confirmLogWrite(state, known, dialogs, false), LogCloseAction::Write);
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(LogOverwrite, KeepBothSavesTheViewBesideTheFile) {
    dir.write(kLog, "theirs\r\n");
    // With -2 taken the number has to go on to -3: an older copy is no more to be replaced than
    // the log itself.
    dir.write(u"log/20250103-2.txt"_s, "older copy\r\n");
    QString written;
    EXPECT_EQ(writeTodayLogBeside(state, u"mine"_s, known, &written), 0);
    EXPECT_EQ(written, state.LogDir + u"20250103-3.txt"_s);
    // The view's text ends without a line break; the file gets one.
    EXPECT_EQ(dir.read(u"log/20250103-3.txt"_s), QByteArray("mine\r\n"));
    EXPECT_EQ(dir.read(kLog), QByteArray("theirs\r\n"));
    EXPECT_EQ(dir.read(u"log/20250103-2.txt"_s), QByteArray("older copy\r\n"));
}

TEST(BesidePath, TheNumberGoesBeforeTheFirstPeriodOfTheName) {
    // Only the file name counts: in l.og/20250103 the period belongs to the directory, so -2 goes
    // at the end. The directory does not exist, so 2 is free in each case.
    const std::pair<QString, QString> cases[] = {
        {u"/nonexistent/log/20250103.txt"_s, u"/nonexistent/log/20250103-2.txt"_s},
        {u"/nonexistent/log/20250103."_s, u"/nonexistent/log/20250103-2."_s},
        {u"/nonexistent/log/20250103..txt"_s, u"/nonexistent/log/20250103-2..txt"_s},
        {u"/nonexistent/l.og/20250103"_s, u"/nonexistent/l.og/20250103-2"_s},
    };
    for (const auto& [path, beside] : cases)
        EXPECT_EQ(besidePath(path), beside);
}

TEST_F(LogOverwrite, ANewLogPathOverAnUnreadLogAsksOnce) {
    const QString htm = state.LogDir + u"20250103.htm"_s;
    EXPECT_EQ(confirmNewLogPath(state, known, htm, dialogs), NewLogPathAction::KeepView); // nothing there
    EXPECT_EQ(confirmNewLogPath(state, known, state.LogPath, dialogs), NewLogPathAction::KeepView);
    EXPECT_TRUE(dialogs.shown.isEmpty());
    // From here a file that known has no record of stands at the new path, so the call that gave
    // KeepView without a box has to ask.
    dir.write(u"log/20250103.htm"_s, "x");
    const std::pair<int, NewLogPathAction> cases[] = {
        {0, NewLogPathAction::Load}, {1, NewLogPathAction::Overwrite}, {2, NewLogPathAction::Cancel}};
    for (const auto& [pick, action] : cases) {
        dialogs.clear();
        dialogs.pick(pick);
        EXPECT_EQ(confirmNewLogPath(state, known, htm, dialogs), action);
        ASSERT_EQ(dialogs.shown.size(), 1);
        EXPECT_EQ(dialogs.shown[0].captions, (QStringList{u"読み込む"_s, u"上書きする"_s, u"キャンセル"_s}));
        EXPECT_EQ(
            dialogs.shown[0].prompt,
            htm + u"はすでにあります。\r\n読み込む：そのログを読み込みます（今のログは保存されません）。\r\n"
                  u"上書きする：今のログを残し、終了時にそのファイルを上書きします。\r\n"
                  u"キャンセル：保存を取り消します。"_s);
    }
}

} // namespace
