/*
 * Closes the chat window and checks which files it leaves, what it asks and whether it stays open.
 * A close first asks about a log deleted in this run, then writes the log, then the settings in
 * init.ini. If the log is refused, it asks whether to quit anyway: Yes goes on to the settings,
 * while No or Cancel keeps the window open and leaves them unwritten. Replies are queued with
 * dialogs.pick() or dialogs.answer() before the step that asks, and dialogs.clear() drops earlier
 * boxes so that messages() lists just those of the close.
 */
#include "durability/FileErrors.h"
#include "tests/chat_window/ChatTestSupport.h"

using namespace parlevo;
using namespace parlevo::test;

namespace {

using Shutdown = ChatTest;

const QString kRefused = QStringLiteral("ファイルに書き込みが出来ません。終了しますか？");
const QString kDeleted = QStringLiteral("ログファイルが削除されています。ログファイルを保存しますか？");

// The init.ini expected after a close in which nothing was set. The third field is the auto-target
// mode, 0 for off, and the text is compared as CP932 bytes.
QByteArray defaultSettings(const TempAppDir& dir) {
    return toCp932(QStringLiteral("\"2.0\",\"sample.dat\",0,9,\"%1\",\"%Y%M%D.TXT\"").arg(dir.appDir()) + NL);
}

TEST_F(Shutdown, ANormalCloseWritesTheLogThenTheSettings) {
    open();
    post(QStringLiteral("こんにちは"));
    // The post already ends in one line break and two are added. The file must hold just one, so
    // the close shortens the run of breaks at the end.
    form->setLogText(log() + NL + NL); // three trailing line breaks
    ASSERT_TRUE(form->close());
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(dir.read(todayLogPath()),
              toCp932(kSampleHeader + NL + QStringLiteral("大翔 > こんにちは(01/03 金 09:05:07)") + NL));
    EXPECT_EQ(dir.read("init.ini"), defaultSettings(dir));
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(Shutdown, TheModeIsStored) {
    open();
    // Two steps take the mode from 0 over 1 to 2, which is the third field in the file.
    action(QStringLiteral("menu_autotage"))->trigger();
    action(QStringLiteral("menu_autotage"))->trigger();
    ASSERT_TRUE(form->close());
    EXPECT_TRUE(dir.read("init.ini").startsWith("\"2.0\",\"sample.dat\",2,9,"));
}

TEST_F(Shutdown, AfterADeletionNoKeepsTheLogDeleted) {
    dir.write(todayLogPath(), toCp932(QStringLiteral("古い")));
    open();
    dialogs.answer(Answer::Yes); // delete
    action(QStringLiteral("menu_deletelog"))->trigger();
    ASSERT_TRUE(state().LogDeleted);
    ASSERT_FALSE(dir.exists(todayLogPath()));
    dialogs.clear();
    // No leaves the log file absent, but the close goes on: the settings are still written and the
    // view keeps its text.
    dialogs.pick(1); // いいえ
    ASSERT_TRUE(form->close());
    EXPECT_EQ(dialogs.messages(), QStringList{kDeleted});
    EXPECT_EQ(dialogs.shown[0].captions, (QStringList{"はい", "いいえ"}));
    EXPECT_FALSE(dir.exists(todayLogPath()));
    EXPECT_EQ(log(), "古い") << "the log view is not touched";
    EXPECT_EQ(dir.read("init.ini"), defaultSettings(dir));
}

TEST_F(Shutdown, AfterADeletionYesWritesTheLogAgain) {
    open();
    post(QStringLiteral("消す前"));
    // The post is so far only in the view, and deleting needs a file to succeed. The content x
    // differs from the view, so the last check proves that the log was written anew.
    dir.write(todayLogPath(), "x");
    dialogs.answer(Answer::Yes);
    action(QStringLiteral("menu_deletelog"))->trigger();
    dialogs.clear();
    dialogs.pick(0); // はい
    const QString text = log();
    ASSERT_TRUE(form->close());
    EXPECT_EQ(dialogs.messages(), QStringList{kDeleted});
    EXPECT_FALSE(state().LogDeleted);
    EXPECT_EQ(dir.read(todayLogPath()), toCp932(text));
}

/** Refuses every writing of today's log with the given error. */
ScopedFileFault refuseLog(const TempAppDir& dir, int error) {
    // The fault compares whole paths as text, so this must be spelled as the program spells it.
    // Path and error are captured by value because the returned object outlives this call.
    const QString path = dir.appDir() + "log/20250103.txt";
    return ScopedFileFault([path, error](FileOp op, const QString& p) {
        // A return of 0 lets the operation through. Reading the log and writing init.ini therefore
        // still work, and only opening today's log for writing fails.
        return op == FileOp::OpenWrite && p == path ? error : 0;
    });
}

TEST_F(Shutdown, ARefusedLogAnsweredYesClosesAndKeepsTheOldFile) {
    for (int error : {FileError::PermissionDenied, FileError::DiskFull, FileError::DeviceIO}) {
        dir.write(todayLogPath(), toCp932(QStringLiteral("昨日までの内容")));
        // Without this, the init.ini of the round before could pass for one written in this round.
        QFile::remove(dir.file("init.ini"));
        open();
        post(QStringLiteral("新しい行"));
        dialogs.clear();
        dialogs.answer(Answer::Yes);
        {
            // The refusal lasts as long as this object, so it ends with the block, before the
            // files are checked.
            auto fault = refuseLog(dir, error);
            EXPECT_TRUE(form->close()) << error;
        }
        EXPECT_EQ(dialogs.messages(), QStringList{kRefused}) << error;
        EXPECT_EQ(dialogs.shown[0].buttons, Buttons::YesNoCancel);
        // The old content survives whole: the refused write neither emptied nor shortened the
        // file. The new line is not in it, which is the price of answering Yes.
        EXPECT_EQ(dir.read(todayLogPath()), toCp932(QStringLiteral("昨日までの内容"))) << error;
        EXPECT_EQ(dir.read("init.ini"), defaultSettings(dir)) << error;
    }
}

TEST_F(Shutdown, ARefusedLogAnsweredNoOrCancelKeepsTheWindowOpen) {
    for (Answer a : {Answer::No, Answer::Cancel}) {
        dir.write(todayLogPath(), toCp932(QStringLiteral("古い内容")));
        QFile::remove(dir.file("init.ini"));
        open();
        post(QStringLiteral("一"));
        dialogs.clear();
        dialogs.answer(a);
        {
            auto fault = refuseLog(dir, FileError::PermissionDenied);
            EXPECT_FALSE(form->close());
        }
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(dialogs.messages(), QStringList{kRefused});
        EXPECT_EQ(dir.read(todayLogPath()), toCp932(QStringLiteral("古い内容")));
        EXPECT_FALSE(dir.exists("init.ini")) << "the settings are not written either";
        // The old file had no line break at its end, so the post continues its line.
        EXPECT_EQ(log(), QStringLiteral("古い内容大翔 > 一(01/03 金 09:05:07)") + NL)
            << "the view keeps its line break";
        EXPECT_FALSE(state().UndoLog.isEmpty()) << "the undo of the post stays";

        // The next post starts a line of its own; a later close that succeeds writes it all.
        post(QStringLiteral("二"));
        dialogs.clear();
        // The fault is gone by now, so the same window closes without a question and both posts
        // reach the file.
        ASSERT_TRUE(form->close());
        EXPECT_TRUE(dialogs.shown.isEmpty());
        EXPECT_EQ(dir.read(todayLogPath()),
                  toCp932(QStringLiteral("古い内容大翔 > 一(01/03 金 09:05:07)") + NL +
                          QStringLiteral("大翔 > 二(01/03 金 09:05:07)") + NL));
    }
}

TEST_F(Shutdown, ACancelledCloseAsksAgainButNotAboutTheDeletion) {
    open();
    dialogs.answer(Answer::Yes);
    action(QStringLiteral("menu_deletelog"))
        ->trigger(); // nothing to delete yet: not found, LogDeleted stays false
    ASSERT_FALSE(state().LogDeleted);
    // Gives the second deletion a file to remove, which is what sets LogDeleted.
    dir.write(todayLogPath(), "x");
    dialogs.answer(Answer::Yes);
    action(QStringLiteral("menu_deletelog"))->trigger();
    ASSERT_TRUE(state().LogDeleted);
    dialogs.clear();
    {
        auto fault = refuseLog(dir, FileError::PermissionDenied);
        // Replies are used in the order of the questions: this one for the deleted log, the next
        // for the refused write.
        dialogs.pick(0);                // write it after all
        dialogs.answer(Answer::Cancel); // refused: stay
        EXPECT_FALSE(form->close());
        EXPECT_EQ(dialogs.messages(), (QStringList{kDeleted, kRefused}));
        dialogs.clear();
        dialogs.answer(Answer::No);
        EXPECT_FALSE(form->close());
        // Choosing to write the log settled the deletion, even though the write then failed, so
        // the second close asks about the refusal alone.
        EXPECT_EQ(dialogs.messages(), QStringList{kRefused});
    }
    dialogs.clear();
    ASSERT_TRUE(form->close());
    EXPECT_TRUE(dialogs.shown.isEmpty());
    EXPECT_TRUE(dir.exists(todayLogPath()));
}

} // namespace
