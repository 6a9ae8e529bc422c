#include "durability/FileErrors.h"
#include "durability/JournalFormat.h"
#include "tests/chat_window/ChatTestSupport.h"
#include "tests/support/JournalThread.h"

#include <QTextCursor>
#include <QTimer>
#include <atomic>
#include <functional>
#include <sys/stat.h>

using namespace parlevo;
using namespace parlevo::test;

namespace {

struct Journal : ChatTest {
    JournalReplay onDisk() const { return replayJournal(dir.read("parlevo-recovery.journal")); }
    QString journal() const { return dir.file(QStringLiteral("parlevo-recovery.journal")); }
    /** Puts the log view's caret at an index of its text. */
    void caretAt(qsizetype index) const { text1()->setSelStart(index); }
    /** More changes than the journal lets pass before a new snapshot is due. */
    void manyChanges() const {
        for (int i = 0; i < 1001; ++i)
            text1()->append(QStringLiteral("x"));
    }
    /** The pause after the last change ends now: a snapshot that is due is handed over. */
    void idleNow() const {
        w<QTimer>(QStringLiteral("journalIdle"))->start(0);
        QApplication::processEvents();
    }
    /**
     * Once the journal on the disk is a snapshot of the view's text and `after` records more: its
     * head is the begin record, what the run read, the time of the last change (once there was
     * one) and the snapshot. The clock stands still, so no change after it brings a time record.
     */
    bool snapshotOnDiskWith(qsizetype after) const {
        const JournalReplay r = onDisk();
        return r.text == log() && r.records == kHead + (r.changedAtMs != 0 ? 1 : 0) + after;
    }
    /** Begin, what the run read, the first snapshot. */
    static constexpr qsizetype kHead = 3;
    /** The time record before the first change of the (standing) minute. */
    static constexpr qsizetype kTime = 1;
    const QString kWarning =
        QStringLiteral("ログの控えの書き込み時に、エラー%1が発生しました。") + NL +
        QStringLiteral("ログは終了時に保存されますが、それまでに異常終了すると失われます。");
};

TEST_F(Journal, ARunBeginsWithTheDaysLogAsTheViewHoldsIt) {
    dir.write(todayLogPath(), toCp932(QStringLiteral("朝の分") + NL));
    open();
    const JournalReplay r = onDisk();
    EXPECT_TRUE(r.usable);
    EXPECT_EQ(r.text, QStringLiteral("朝の分") + NL);
    EXPECT_EQ(r.logDate, "20250103");
    EXPECT_EQ(r.logPath, dir.appDir() + "log/20250103.txt");
    EXPECT_EQ(r.pid, static_cast<std::uint64_t>(QCoreApplication::applicationPid()));
}

TEST_F(Journal, ReplayAfterEveryKindOfChangeGivesTheViewsText) {
    const QString mark(QChar(0xDC81)); // stands for a byte CP932 cannot read
    struct Case {
        const char* what;
        std::function<void(Journal&)> run;
    } cases[] = {
        {"posts, undo and redo",
         [](Journal& t) {
             t.post(QStringLiteral("一つ目"));
             t.post(QStringLiteral("二つ目"));
             t.ctrlZ(t.text2());
             t.ctrlZ(t.text2());
             t.ctrlZ(t.text2());
         }},
        {"footer, rule line and tag",
         [](Journal& t) {
             t.action(QStringLiteral("menu_footer"))->trigger();
             t.action(QStringLiteral("menu_hr"))->trigger();
             t.doubleClick(1);
             t.action(QStringLiteral("menu_undo"))->trigger();
         }},
        {"hand edits in the middle",
         [](Journal& t) {
             t.post(QStringLiteral("abc"));
             t.post(QStringLiteral("def"));
             t.caretAt(3);
             QTest::keyClicks(t.text1(), QStringLiteral("XY"));
             QTest::keyClick(t.text1(), Qt::Key_Backspace);
             QTest::keyClick(t.text1(), Qt::Key_Return);
             QTextCursor c = t.text1()->textCursor();
             c.setPosition(2);
             c.setPosition(30, QTextCursor::KeepAnchor); // across a line end
             t.text1()->setTextCursor(c);
             QTest::keyClicks(t.text1(), QStringLiteral("Z"));
             t.post(QStringLiteral("ghi"));
         }},
        {"everything deleted by hand, then a post",
         [](Journal& t) {
             t.post(QStringLiteral("消える"));
             t.text1()->setFocus();
             QTest::keyClick(t.text1(), Qt::Key_A, Qt::ControlModifier);
             QTest::keyClick(t.text1(), Qt::Key_Delete);
             t.post(QStringLiteral("残る"));
         }},
        {"the room editor's replacements",
         [mark](Journal& t) {
             t.post(QStringLiteral("前の部屋"));
             t.form->setLogText(QStringLiteral("【新しい部屋】") + mark + NL);
             t.post(QStringLiteral("後"));
             t.form->setLogText(QString());
             t.form->setLogText(QStringLiteral("読み込んだログ") + NL + mark + mark);
             t.caretAt(2);
             QTest::keyClick(t.text1(), Qt::Key_Delete);
         }},
    };
    for (const Case& c : cases) {
        open();
        c.run(*this);
        const JournalReplay r = onDisk();
        EXPECT_FALSE(r.damaged) << c.what;
        EXPECT_EQ(r.text, log()) << c.what;
    }
}

TEST_F(Journal, AFewTextsAsTheyEnd) {
    // The replay against texts written out, so that both cannot be wrong alike.
    open();
    post(QStringLiteral("abc"));
    caretAt(kSampleHeader.size() + 2 + 6); // after "大翔 > a"
    QTest::keyClicks(text1(), QStringLiteral("X"));
    EXPECT_EQ(onDisk().text, kSampleHeader + NL + QStringLiteral("大翔 > aXbc(01/03 金 09:05:07)") + NL);
    form->setLogText(QStringLiteral("新"));
    EXPECT_EQ(onDisk().text, QStringLiteral("新"));
}

TEST_F(Journal, TheRoomEditorsNewLogPathIsRecorded) {
    open();
    state().LogPath = dir.appDir() + "log/20250103.html";
    form->logPathChanged();
    EXPECT_EQ(onDisk().logPath, dir.appDir() + "log/20250103.html");
}

TEST_F(Journal, AJournalThatCannotBeWrittenIsToldOnceAfterTheChange) {
    open();
    const QString journal = dir.file("parlevo-recovery.journal");
    {
        ScopedFileFault full([journal](FileOp op, const QString& p) {
            return op == FileOp::Write && p == journal ? FileError::DiskFull : 0;
        });
        post(QStringLiteral("一"));
        EXPECT_TRUE(dialogs.shown.isEmpty()) << "no box inside the change";
        QApplication::processEvents();
        post(QStringLiteral("二"));
        QApplication::processEvents();
    }
    EXPECT_EQ(
        dialogs.messages(),
        QStringList{QStringLiteral("ログの控えの書き込み時に、エラー61が発生しました。") + NL +
                    QStringLiteral("ログは終了時に保存されますが、それまでに異常終了すると失われます。")});
    EXPECT_TRUE(log().endsWith(QStringLiteral("大翔 > 二(01/03 金 09:05:07)") + NL)) << "posting goes on";
}

// A snapshot that fails (a full disk at any of its steps) while the open journal takes every
// change is nothing to tell: it is tried again later, and the posts go on into the journal.
TEST_F(Journal, ACompactionThatFailsIsNoAlarm) {
    for (FileOp failing : {FileOp::OpenWrite, FileOp::Write, FileOp::Rename}) {
        SCOPED_TRACE(int(failing));
        open();
        manyChanges();
        std::atomic<bool> asked = false;
        const QString path = journal();
        {
            ScopedFileFault full([&](FileOp op, const QString& p) {
                if (op != failing || p != path || !onJournalThread())
                    return 0;
                asked = true;
                return FileError::DiskFull;
            });
            idleNow();
            ASSERT_TRUE(QTest::qWaitFor([&] { return asked.load(); }));
            post(QStringLiteral("その後"));
            QApplication::processEvents();
            EXPECT_EQ(onDisk().text, log());
            EXPECT_EQ(onDisk().records, kHead + kTime + 1001 + 1) << "the open journal, with every change";
            form.reset(); // the journal's thread is done with the seam before the seam goes
        }
        EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.messages().join(u'|').toStdString();
    }
}

// Told when the open journal cannot take a change; told again when, after it took changes
// again, it fails once more.
TEST_F(Journal, AJournalThatFailsAgainAfterItRecoveredIsToldAgain) {
    open();
    std::atomic<bool> refuse = false;
    const QString path = journal();
    ScopedFileFault full([&](FileOp op, const QString& p) {
        return op == FileOp::Write && p == path && refuse ? FileError::DiskFull : 0;
    });
    refuse = true;
    post(QStringLiteral("一"));
    post(QStringLiteral("二"));
    QApplication::processEvents();
    EXPECT_EQ(dialogs.messages(), QStringList{kWarning.arg(61)});
    refuse = false;
    idleNow(); // a failed journal is due at once
    ASSERT_TRUE(QTest::qWaitFor([&] { return snapshotOnDiskWith(0); })) << "it starts again";
    post(QStringLiteral("三"));
    EXPECT_TRUE(snapshotOnDiskWith(1));
    refuse = true;
    post(QStringLiteral("四"));
    QApplication::processEvents();
    EXPECT_EQ(dialogs.messages(), (QStringList{kWarning.arg(61), kWarning.arg(61)}));
    form.reset(); // before the seam goes
}

// The window's thread only takes the text: a post made while the new file is being written is
// on the disk when it returns, and follows the snapshot in the file that takes its place.
TEST_F(Journal, APostWhileTheJournalIsCompactedIsInIt) {
    open();
    manyChanges();
    SnapshotHold hold(FileOp::Write);
    ScopedFileFault seam(hold.hook());
    idleNow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return hold.held(); }));
    post(QStringLiteral("書いている間"));
    EXPECT_EQ(onDisk().text, log()) << "in the open journal at once";
    EXPECT_EQ(onDisk().records, kHead + kTime + 1001 + 1);
    hold.release();
    EXPECT_TRUE(QTest::qWaitFor([&] { return snapshotOnDiskWith(1); })) << "after the new snapshot";
    post(QStringLiteral("その後"));
    EXPECT_TRUE(snapshotOnDiskWith(2));
    form.reset();
}

// A large log of the day is not snapshotted on the window's thread at start either; the first
// post still reaches the journal before it returns.
TEST_F(Journal, ALargeLogAtStartIsSnapshottedOffTheWindowsThread) {
    const QString line = QStringLiteral("大翔 > 前の発言です(01/03 金 08:00:00)") + NL;
    dir.write(todayLogPath(), toCp932(kSampleHeader + NL + line.repeated(3000)));
    SnapshotHold hold(FileOp::OpenWrite);
    ScopedFileFault seam(hold.hook());
    open();
    ASSERT_GT(log().size(), 64 * 1024);
    hold.waitUntilHeld();
    EXPECT_FALSE(dir.exists("parlevo-recovery.journal")) << "the window came up first";
    hold.release();
    post(QStringLiteral("起動してすぐ"));
    EXPECT_TRUE(snapshotOnDiskWith(1));
    form.reset();
}

// ulimit -f: the journal says what the close says of the same failure, an I/O error (57),
// not a full disk, though the disk has room.
TEST_F(Journal, AJournalPastTheFileSizeLimitSaysError57) {
    open();
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(journal()).constData(), &st), 0);
    {
        const FileSizeLimit limit(rlim_t(st.st_size) + 10); // the post's record is longer
        ASSERT_TRUE(limit.set());
        post(QStringLiteral("大きすぎる"));
    }
    QApplication::processEvents();
    EXPECT_EQ(dialogs.messages(), QStringList{kWarning.arg(57)});
}

} // namespace
