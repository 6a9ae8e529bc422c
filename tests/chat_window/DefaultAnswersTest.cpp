// Enter and Escape on every question the chat window asks lose nothing the user wrote: each
// question is reached through the window, answered by the key alone, and what was written is
// looked for afterwards.
#include "durability/FileErrors.h"
#include "durability/JournalFormat.h"
#include "durability/RecoveryJournal.h"
#include "tests/chat_window/ChatTestSupport.h"
#include "tests/support/BoxAnswers.h"

using namespace parlevo;
using namespace parlevo::test;

namespace {

using Key = ScriptedDialogs::Key;

// The journal's name while a window is running; ChatTest::open() removes this file unless
// keepJournal is set.
const QString kJournal = QStringLiteral("parlevo-recovery.journal");

// A posted line as the log shows it under the fixed clock: line("一") is "大翔 > 一(01/03 金 09:05:07)"
// and a line end.
QString line(const QString& words) {
    return QStringLiteral("大翔 > ") + words + QStringLiteral("(01/03 金 09:05:07)") + NL;
}

// The parameter pairs an index into kQuestions with the key to press. The table's functions
// receive this fixture by reference, so whatever passes from ask to kept lives here.
struct DefaultAnswers : ChatTest, ::testing::WithParamInterface<std::tuple<int, Key>> {
    // What close() returned in ask, for kept to compare with the key pressed.
    bool closed = false;

    bool enter() const { return std::get<1>(GetParam()) == Key::Enter; }
    /** Scripts the key for the next question. */
    void press() {
        if (enter())
            dialogs.pressEnter();
        else
            dialogs.pressEscape();
    }
    /** A run that posted these words and was then killed: no close, its journal left. */
    void killedRunPosting(const QString& words) {
        // Opened before keepJournal is set, so this run starts without an old journal while the
        // next open() finds the one it leaves.
        open();
        post(words);
        keepJournal = true;
        // Destroys the window without close(), so nothing of a normal end takes place.
        form.reset();
        dialogs.clear();
    }
    // The action asks for confirmation, so an answer must be scripted before this is called.
    void deleteTodayLog() { action(QStringLiteral("menu_deletelog"))->trigger(); }
    QString journalText(const QString& name) const { return replayJournal(dir.read(name)).text; }
};

const QString kMorning = QStringLiteral("朝の分") + NL;
// The text the hand-made journal of 2 January replays to: its starting text plus one recorded
// edit.
const QString kYesterday = QStringLiteral("昨日の分") + NL + QStringLiteral("最後の行") + NL;

struct Question {
    // Becomes part of the test's name, so it must be unique and made of characters GoogleTest
    // accepts there.
    const char* id;
    const char* marker; // a part of its prompt
    QString enter;      // the caption of the button Enter presses
    QString escape;     // the caption Escape and the close box answer as; empty: none, the box closes
    // A plain function pointer, so the lambdas cannot capture and reach everything through the
    // fixture. Returning void is what allows ASSERT macros inside them.
    void (*ask)(DefaultAnswers&);        // reaches the question, the key scripted just before it
    void (*kept)(const DefaultAnswers&); // nothing written is lost
};

// The suite takes its range from this table's size, so a new row adds two tests, one for each key.
const Question kQuestions[] = {
    {"CloseAfterTheLogWasDeleted", "ログファイルが削除されています。", "はい", "",
     [](DefaultAnswers& t) {
         t.dir.write(t.todayLogPath(), toCp932(kMorning));
         t.open();
         t.post(QStringLiteral("昼"));
         // This answer is for the question the deletion itself asks; the key scripted after it is
         // left for the close.
         t.dialogs.answer(Answer::Yes);
         t.deleteTodayLog();
         t.press();
         t.closed = t.form->close();
     },
     [](const DefaultAnswers& t) {
         // Deleting the file does not empty the view: the morning's text is still in it, and the
         // close writes both lines back.
         const QString view = kMorning + line(QStringLiteral("昼"));
         EXPECT_EQ(t.closed, t.enter());
         if (t.enter()) {
             EXPECT_EQ(t.dir.read(t.todayLogPath()), toCp932(view)) << "written again";
         } else {
             EXPECT_EQ(t.log(), view);
             // The window is still open here, so its journal must still hold the whole view under
             // the working name.
             EXPECT_EQ(t.journalText(kJournal), view);
         }
     }},
    {"CloseOverAFileThisRunDidNotRead", "には、この起動中に読み込んでいないファイルがあります。", "両方残す",
     "キャンセル",
     [](DefaultAnswers& t) {
         t.open();
         t.post(QStringLiteral("今日"));
         // Written after open(), so this run has neither read nor written the file when the close
         // finds it.
         t.dir.write(t.todayLogPath(), "theirs\r\n");
         t.press();
         t.closed = t.form->close();
     },
     [](const DefaultAnswers& t) {
         const QString view = kSampleHeader + NL + line(QStringLiteral("今日"));
         // Holds for both keys: Enter puts the view beside the other file, Escape leaves the
         // window open.
         EXPECT_EQ(t.dir.read(t.todayLogPath()), "theirs\r\n");
         EXPECT_EQ(t.closed, t.enter());
         if (t.enter()) {
             EXPECT_EQ(t.dir.read(QStringLiteral("log/20250103-2.txt")), toCp932(view));
         } else {
             EXPECT_EQ(t.log(), view);
         }
     }},
    {"CloseWhenTheLogCannotBeWritten", "ファイルに書き込みが出来ません。終了しますか？", "いいえ",
     "キャンセル",
     [](DefaultAnswers& t) {
         t.dir.write(t.todayLogPath(), toCp932(kMorning));
         t.open();
         t.post(QStringLiteral("一"));
         const QString path = t.dir.file(t.todayLogPath());
         // Set up after open() has read the log, and limited to opening this one path for writing;
         // 0 lets other operations through. It lasts until ask returns, so it covers the close.
         ScopedFileFault refused([path](FileOp op, const QString& p) {
             return op == FileOp::OpenWrite && p == path ? FileError::PermissionDenied : 0;
         });
         t.press();
         t.closed = t.form->close();
     },
     [](const DefaultAnswers& t) {
         // Both keys refuse to quit here, as Enter presses いいえ and Escape means キャンセル, so the
         // checks do not branch.
         EXPECT_FALSE(t.closed) << "the window stays open with the text";
         EXPECT_EQ(t.log(), kMorning + line(QStringLiteral("一")));
         EXPECT_EQ(t.dir.read(t.todayLogPath()), toCp932(kMorning));
     }},
    {"DeleteTodaysLog", "を削除してもよろしいですか？", "いいえ", "キャンセル",
     [](DefaultAnswers& t) {
         t.dir.write(t.todayLogPath(), toCp932(kMorning));
         t.open();
         t.press();
         t.deleteTodayLog();
     },
     [](const DefaultAnswers& t) {
         EXPECT_EQ(t.dir.read(t.todayLogPath()), toCp932(kMorning));
         EXPECT_FALSE(t.form->state().LogDeleted);
         // Exactly one box, the question itself; a second would mean the action went on after the
         // refusal.
         EXPECT_EQ(t.dialogs.shown.size(), 1) << "no outcome to tell";
     }},
    {"StartWithAnUnreadableRoomFile", "サンプルデータをセットしますか？", "はい", "いいえ",
     [](DefaultAnswers& t) {
         t.dir.write("data/sample.dat", fixture("chat_window/five.dat"));
         const QString room = t.dir.file("data/sample.dat");
         // Must be in place before open(), because the room file is read, and the question asked,
         // while the window starts.
         ScopedFileFault unreadable([room](FileOp op, const QString& p) {
             return op == FileOp::OpenRead && p == room ? FileError::DeviceIO : 0;
         });
         t.press();
         t.open();
     },
     [](const DefaultAnswers& t) {
         EXPECT_EQ(t.list1()->count(), t.enter() ? 3 : 0) << "the sample room, or none";
         EXPECT_EQ(t.dir.read("data/sample.dat"), fixture("chat_window/five.dat"))
             << "the file is not touched";
     }},
    {"StartAfterAKilledRun", "このログを復元しますか？", "はい", "いいえ",
     [](DefaultAnswers& t) {
         // The first run leaves its journal behind; the key is scripted only afterwards, since
         // killedRunPosting clears the dialogs.
         t.killedRunPosting(QStringLiteral("一"));
         t.press();
         t.open();
     },
     [](const DefaultAnswers& t) {
         const QString text = kSampleHeader + NL + line(QStringLiteral("一"));
         if (t.enter()) {
             EXPECT_EQ(t.log(), text) << "back in the view";
         } else {
             // Declining the restore does not discard the text: the journal is found under a name
             // carrying its day.
             EXPECT_EQ(t.journalText(QStringLiteral("parlevo-recovery-20250103.journal")), text)
                 << "kept aside";
         }
     }},
    {"RestoreAnotherDayOverAFileThere", "には、すでにファイルがあります。", "両方残す", "キャンセル",
     [](DefaultAnswers& t) {
         t.dir.write("log/20250102.txt", "by hand\r\n");
         RecoveryJournal j;
         // Built by hand because the fixed clock stays on 3 January, and this question needs a
         // journal from another day.
         ASSERT_EQ(j.start(recoveryJournalPath(t.dir.appDir()), 1, "20250102",
                           t.dir.appDir() + "log/20250102.txt", QStringLiteral("昨日の分") + NL),
                   0);
         // 6 is the length of the starting text, four characters plus CR and LF, so the new line
         // lands at its end.
         ASSERT_EQ(j.recordEdit(6, 0, QStringLiteral("最後の行") + NL), 0);
         j.keep();
         // Two questions follow each other during open(): this pick accepts the restore, and the
         // key meets the one about the existing file.
         t.dialogs.pick(0); // restore
         t.press();
         // Without this, open() would delete the journal just made and ask nothing.
         t.keepJournal = true;
         t.open();
     },
     [](const DefaultAnswers& t) {
         EXPECT_EQ(t.dir.read("log/20250102.txt"), "by hand\r\n");
         if (t.enter()) {
             EXPECT_EQ(t.dir.read("log/20250102-2.txt"), toCp932(kYesterday));
         } else {
             // The name carries the journal's own day, 20250102, not the clock's.
             EXPECT_EQ(t.journalText(QStringLiteral("parlevo-recovery-20250102.journal")), kYesterday);
         }
     }},
};

// Reaches the question, checks the box and its key answers, then looks for the written text.
TEST_P(DefaultAnswers, EnterAndEscapeLoseNothing) {
    const Question& q = kQuestions[std::get<0>(GetParam())];
    q.ask(*this);
    test::expectBoxAnswers(dialogs, QString::fromUtf8(q.marker), q.enter, q.escape);
    // An ASSERT that fails inside a called function leaves only that function. Stopping here keeps
    // kept from judging a state that was never reached.
    if (HasFatalFailure())
        return;
    q.kept(*this);
}

// Seven questions times two keys give 14 tests, with names such as DeleteTodaysLog_Escape.
INSTANTIATE_TEST_SUITE_P(EveryQuestion, DefaultAnswers,
                         ::testing::Combine(::testing::Range(0, int(std::size(kQuestions))),
                                            ::testing::Values(Key::Enter, Key::Escape)),
                         [](const auto& info) {
                             return std::string(kQuestions[std::get<0>(info.param)].id) +
                                    (std::get<1>(info.param) == Key::Enter ? "_Enter" : "_Escape");
                         });

} // namespace
