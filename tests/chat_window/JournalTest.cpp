#include "storage/FileErrors.h"
#include "storage/JournalFormat.h"
#include "tests/chat_window/ChatTestSupport.h"

#include <QTextCursor>
#include <functional>

using namespace parlevo;
using namespace parlevo::test;

namespace {

struct Journal : ChatTest {
    JournalReplay onDisk() const { return replayJournal(dir.read("parlevo-recovery.journal")); }
    /** Puts the log view's caret at an index of its text. */
    void caretAt(qsizetype index) const { text1()->setSelStart(index); }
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

} // namespace
