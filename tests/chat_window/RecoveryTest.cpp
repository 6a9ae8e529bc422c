#include "storage/JournalFormat.h"
#include "storage/RecoveryJournal.h"
#include "tests/chat_window/ChatTestSupport.h"

#include <QDir>

using namespace parlevo;
using namespace parlevo::test;

namespace {

const QString kJournal = QStringLiteral("parlevo-recovery.journal");

struct Recovery : ChatTest {
    /** A run that posts these words and then ends as a kill would: no close, its journal left. */
    void killedRunPosting(const QStringList& words) {
        open();
        for (const QString& w : words)
            post(w);
        keepJournal = true;
        form.reset();
        dialogs.clear();
    }
    QString question(const QString& logPath, bool today) const {
        return QStringLiteral("前回は正しく終了しなかったため、ログが保存されていません。") + NL + logPath +
               NL +
               (today ? QStringLiteral("このログを復元しますか？")
                      : QStringLiteral("このログを復元して、このファイルに保存しますか？"));
    }
    QString line(const QString& words) const {
        return QStringLiteral("大翔 > ") + words + QStringLiteral("(01/03 金 09:05:07)") + NL;
    }
    QStringList journals() const {
        return QDir(dir.path()).entryList({"parlevo-recovery*"}, QDir::Files | QDir::Hidden, QDir::Name);
    }
};

TEST_F(Recovery, TheFirstButtonRestoresTheTextAndTheNextCloseWritesIt) {
    killedRunPosting({QStringLiteral("一"), QStringLiteral("二")});
    dialogs.pick(0);
    open();
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown[0].prompt, question(dir.appDir() + "log/20250103.txt", true));
    EXPECT_EQ(dialogs.shown[0].captions, (QStringList{"はい", "いいえ"}));
    const QString both = kSampleHeader + NL + line(QStringLiteral("一")) + line(QStringLiteral("二"));
    EXPECT_EQ(log(), both);
    EXPECT_EQ(replayJournal(dir.read(kJournal)).text, both) << "this run's journal starts from it";
    EXPECT_TRUE(state().UndoLog.isEmpty());

    ASSERT_TRUE(form->close());
    EXPECT_EQ(dir.read(todayLogPath()), toCp932(both));
    EXPECT_TRUE(journals().isEmpty()) << "a clean close removes the journal";
}

TEST_F(Recovery, DecliningOrEscapeKeepsTheJournalAsideWithItsDate) {
    killedRunPosting({QStringLiteral("一")});
    dialogs.pick(1); // いいえ
    open();
    EXPECT_EQ(log(), kSampleHeader + NL) << "the view starts as usual";
    ASSERT_EQ(dialogs.shown.size(), 2);
    const QString aside = dir.appDir() + "parlevo-recovery-20250103.journal";
    EXPECT_EQ(dialogs.messages()[1],
              QStringLiteral("復元しなかったログは、") + aside + QStringLiteral("に残してあります。"));
    EXPECT_EQ(replayJournal(dir.read("parlevo-recovery-20250103.journal")).text,
              kSampleHeader + NL + line(QStringLiteral("一")));

    post(QStringLiteral("三"));
    keepJournal = true;
    form.reset();
    dialogs.clear();
    dialogs.pick(-1); // Escape or the close box
    open();
    EXPECT_EQ(log(), kSampleHeader + NL);
    EXPECT_EQ(journals(), (QStringList{"parlevo-recovery-20250103-2.journal",
                                       "parlevo-recovery-20250103.journal", kJournal}));
    EXPECT_EQ(replayJournal(dir.read("parlevo-recovery-20250103-2.journal")).text,
              kSampleHeader + NL + line(QStringLiteral("三")));
}

TEST_F(Recovery, AnotherDaysJournalRestoresIntoThatDaysLog) {
    {
        RecoveryJournal j;
        ASSERT_EQ(j.start(recoveryJournalPath(dir.appDir()), 1, "20250102", dir.appDir() + "log/20250102.txt",
                          QStringLiteral("昨日の分") + NL),
                  0);
        ASSERT_EQ(j.recordEdit(6, 0, QStringLiteral("最後の行") + NL + NL), 0);
        j.keep();
    }
    dialogs.pick(0);
    keepJournal = true;
    open();
    ASSERT_EQ(dialogs.shown.size(), 2);
    EXPECT_EQ(dialogs.shown[0].prompt, question(dir.appDir() + "log/20250102.txt", false));
    EXPECT_EQ(dir.read("log/20250102.txt"),
              toCp932(QStringLiteral("昨日の分") + NL + QStringLiteral("最後の行") + NL));
    EXPECT_EQ(dialogs.messages()[1], QStringLiteral("ログを") + dir.appDir() + "log/20250102.txt" +
                                         QStringLiteral("に保存しました。"));
    EXPECT_EQ(log(), kSampleHeader + NL) << "today's view is not touched";
    EXPECT_EQ(replayJournal(dir.read(kJournal)).logDate, "20250103");
    EXPECT_EQ(journals(), QStringList{kJournal});
}

// That day's log is there (written since, or by hand): it is not replaced unasked.
TEST_F(Recovery, AnotherDaysJournalOverAnExistingLogAsksFirst) {
    const struct {
        int pick; // 上書きする, 両方残す, キャンセル
        QByteArray log, beside;
        bool journalAside;
    } cases[] = {
        {0, toCp932(QStringLiteral("昨日の分") + NL + QStringLiteral("最後の行") + NL), {}, false},
        {1, "by hand\r\n", toCp932(QStringLiteral("昨日の分") + NL + QStringLiteral("最後の行") + NL), false},
        {2, "by hand\r\n", {}, true},
    };
    for (const auto& c : cases) {
        for (const QString& f : QDir(dir.appDir()).entryList({"*.journal"}, QDir::Files))
            QFile::remove(dir.file(f));
        QFile::remove(dir.file("log/20250102-2.txt"));
        dir.write("log/20250102.txt", "by hand\r\n");
        {
            RecoveryJournal j;
            ASSERT_EQ(j.start(recoveryJournalPath(dir.appDir()), 1, "20250102",
                              dir.appDir() + "log/20250102.txt", QStringLiteral("昨日の分") + NL),
                      0);
            ASSERT_EQ(j.recordEdit(6, 0, QStringLiteral("最後の行") + NL), 0);
            j.keep();
        }
        dialogs.clear();
        dialogs.pick(0); // restore
        dialogs.pick(c.pick);
        keepJournal = true;
        open();
        ASSERT_GE(dialogs.shown.size(), 2) << c.pick;
        EXPECT_EQ(dialogs.shown[1].captions, (QStringList{"上書きする", "両方残す", "キャンセル"}));
        EXPECT_EQ(dir.read("log/20250102.txt"), c.log) << c.pick;
        EXPECT_EQ(dir.exists("log/20250102-2.txt"), !c.beside.isEmpty()) << c.pick;
        if (!c.beside.isEmpty()) {
            EXPECT_EQ(dir.read("log/20250102-2.txt"), c.beside);
        }
        EXPECT_EQ(journals().contains(QStringLiteral("parlevo-recovery-20250102.journal")), c.journalAside)
            << c.pick;
        EXPECT_EQ(log(), kSampleHeader + NL) << "today's view is not touched";
        form.reset();
    }
}

TEST_F(Recovery, NothingIsAskedWhenNothingWasLost) {
    struct Case {
        const char* what;
        std::function<void(Recovery&)> prepare;
    } cases[] = {
        {"the log file already holds the text (killed after the close wrote it)",
         [](Recovery& t) {
             t.killedRunPosting({QStringLiteral("一")});
             t.dir.write(t.todayLogPath(), toCp932(kSampleHeader + NL + t.line(QStringLiteral("一"))));
         }},
        {"the run ended cleanly but its journal could not be removed",
         [](Recovery& t) {
             t.killedRunPosting({QStringLiteral("一")});
             QFile f(t.dir.file(kJournal));
             ASSERT_TRUE(f.open(QIODevice::Append));
             f.write(journal::endRecord());
         }},
    };
    for (const Case& c : cases) {
        c.prepare(*this);
        keepJournal = true;
        open();
        EXPECT_TRUE(dialogs.shown.isEmpty()) << c.what;
        EXPECT_EQ(journals(), QStringList{kJournal}) << c.what;
        EXPECT_EQ(replayJournal(dir.read(kJournal)).text, log()) << c.what;
        ASSERT_TRUE(form->close());
        QFile::remove(dir.file(todayLogPath()));
    }
}

TEST_F(Recovery, AFileThatIsNoJournalIsPutAsideWithoutAQuestion) {
    dir.write(kJournal, "not a journal at all");
    keepJournal = true;
    open();
    EXPECT_TRUE(dialogs.shown.isEmpty());
    EXPECT_EQ(dir.read("parlevo-recovery-20250103.journal"), "not a journal at all");
    EXPECT_TRUE(replayJournal(dir.read(kJournal)).usable);
}

} // namespace
