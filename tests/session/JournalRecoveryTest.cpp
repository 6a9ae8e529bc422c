// The recovery at start without a window: the last run's journal written as a run leaves it,
// this run's log as a string.
#include "session/JournalRecovery.h"
#include "core/Cp932.h"
#include "durability/JournalFormat.h"
#include "durability/RecoveryJournal.h"
#include "platform/EndRequest.h"
#include "tests/session/StringLog.h"
#include "tests/support/AddressSpaceLimit.h"
#include "tests/support/StorageFixture.h"

#include <QDir>
#include <QFile>

using namespace parlevo;
using namespace parlevo::test;
using namespace Qt::Literals::StringLiterals;

namespace {

const QString NL = u"\r\n"_s;
const QString kJournal = u"parlevo-recovery.journal"_s;
const QString kToday = u"今日の分"_s + NL;

struct JournalRecoveryAtStart : StorageFixture {
    StringLog log;
    std::unique_ptr<JournalFeed> feed;
    EndRequest end;
    bool orderlyEnd = false;

    void SetUp() override {
        StorageFixture::SetUp();
        state.NewLine = NL;
    }
    void TearDown() override {
        feed.reset();
        StorageFixture::TearDown();
    }
    /** The journal a killed run of that day leaves: its text, then one edit appending `added`. */
    void killedRunOf(const QString& logDate, const QString& text, const QString& added) {
        RecoveryJournal j;
        ASSERT_EQ(j.start(recoveryJournalPath(dir.appDir()), 1, logDate,
                          dir.appDir() + "log/" + logDate + ".txt", text),
                  0);
        ASSERT_EQ(j.recordEdit(text.size(), 0, added), 0);
        j.keep();
    }
    /** This run's start: today's log in the view, then the recovery. */
    void start() {
        log.kept = kToday;
        feed = std::make_unique<JournalFeed>(log, state, dialogs);
        log.feed = feed.get();
        JournalRecovery(state, known, dialogs, clock, &end, log, *feed, orderlyEnd)
            .recoverAndBeginJournal({});
        ASSERT_EQ(feed->journal().waitForSnapshot(), 0);
    }
    QStringList journals() const {
        return QDir(dir.path()).entryList({"parlevo-recovery*"}, QDir::Files | QDir::Hidden, QDir::Name);
    }
    static QString question(const QString& logPath, bool today) {
        return u"前回は正しく終了しなかったため、ログが保存されていません。"_s + NL + logPath + NL +
               (today ? u"このログを復元しますか？"_s
                      : u"このログを復元して、このファイルに保存しますか？"_s);
    }
};

TEST_F(JournalRecoveryAtStart, AnotherDaysJournalRestoresIntoThatDaysLog) {
    killedRunOf("20250102", u"昨日の分"_s + NL, u"最後の行"_s + NL + NL);
    dialogs.pick(0);
    start();
    ASSERT_EQ(dialogs.shown.size(), 2);
    EXPECT_EQ(dialogs.shown[0].prompt, question(dir.appDir() + "log/20250102.txt", false));
    EXPECT_EQ(dialogs.shown[0].captions, (QStringList{"はい", "いいえ"}));
    EXPECT_EQ(dir.read("log/20250102.txt"), toCp932(u"昨日の分"_s + NL + u"最後の行"_s + NL));
    EXPECT_EQ(dialogs.messages()[1], u"ログを"_s + dir.appDir() + "log/20250102.txt" + u"に保存しました。"_s);
    EXPECT_EQ(log.kept, kToday) << "today's log is not touched";
    EXPECT_EQ(replayJournal(dir.read(kJournal)).logDate, "20250103");
    EXPECT_EQ(replayJournal(dir.read(kJournal)).text, kToday);
    EXPECT_EQ(journals(), QStringList{kJournal});
}

// Today's text that the view could not hold in the memory there (48 M characters under a limit
// of 512 MB more) is restored beside today's log instead, and the view keeps what it has.
TEST_F(JournalRecoveryAtStart, TodaysTextTooLargeForTheViewIsRestoredBesideTheLog) {
    if (!kAddressSpaceLimitWorks)
        GTEST_SKIP() << "the sanitizer build holds no address space to spare";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            constexpr qsizetype n = qsizetype(48) << 20;
            killedRunOf("20250103", QString(n, u'\r'), u"x"_s);
            dialogs.pick(0);
            if (!limitAddressSpaceTo(qint64(512) << 20))
                std::_Exit(2);
            start();
            const QString beside = dir.appDir() + "log/20250103-2.txt";
            if (dialogs.messages().value(1) != u"ログを"_s + beside + u"に保存しました。"_s)
                std::_Exit(3);
            if (log.kept != kToday)
                std::_Exit(4);
            // Read back without building the expected bytes beside them: the limit has no room for both.
            const QByteArray written = dir.read("log/20250103-2.txt");
            if (written.size() != n + 3 || written.count('\r') != n + 1 || !written.endsWith("x\r\n"))
                std::_Exit(5);
            std::_Exit(journals() == QStringList{kJournal} ? 0 : 6);
        },
        ::testing::ExitedWithCode(0), "");
}

// With no memory even to encode it (64 M characters under the same limit), the journal is kept
// aside and the user told where, as a journal that cannot be read: the program goes on.
TEST_F(JournalRecoveryAtStart, TodaysTextTooLargeToWriteIsKeptAside) {
    if (!kAddressSpaceLimitWorks)
        GTEST_SKIP() << "the sanitizer build holds no address space to spare";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            killedRunOf("20250103", QString(qsizetype(64) << 20, u'\r'), u"x"_s);
            dialogs.pick(0);
            if (!limitAddressSpaceTo(qint64(512) << 20))
                std::_Exit(2);
            start();
            if (log.kept != kToday)
                std::_Exit(3);
            const QStringList left = journals();
            if (left.size() != 2 || !left.contains(kJournal))
                std::_Exit(4); // this run's and the old one aside
            const QString said = dialogs.messages().join(u'|');
            std::_Exit(said.contains(u"parlevo-recovery-20250103"_s) ? 0 : 5);
        },
        ::testing::ExitedWithCode(0), "");
}

// That day's log is there (written since, or by hand): it is not replaced unasked.
TEST_F(JournalRecoveryAtStart, AnotherDaysJournalOverAnExistingLogAsksFirst) {
    const QByteArray restored = toCp932(u"昨日の分"_s + NL + u"最後の行"_s + NL);
    const struct {
        int pick; // 上書きする, 両方残す, キャンセル
        QByteArray log, beside;
        bool journalAside;
    } cases[] = {
        {0, restored, {}, false},
        {1, "by hand\r\n", restored, false},
        {2, "by hand\r\n", {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pick);
        feed.reset();
        for (const QString& f : journals())
            QFile::remove(dir.file(f));
        QFile::remove(dir.file("log/20250102-2.txt"));
        dir.write("log/20250102.txt", "by hand\r\n");
        killedRunOf("20250102", u"昨日の分"_s + NL, u"最後の行"_s + NL);
        dialogs.clear();
        dialogs.pick(0); // restore
        dialogs.pick(c.pick);
        start();
        ASSERT_GE(dialogs.shown.size(), 2);
        EXPECT_EQ(dialogs.shown[1].prompt,
                  dir.appDir() + "log/20250102.txt" + u"には、すでにファイルがあります。"_s + NL +
                      u"上書きする：そのファイルを復元したログで置き換えます。"_s + NL +
                      u"両方残す：復元したログを"_s + dir.appDir() + "log/20250102-2.txt" +
                      u"に保存します。"_s + NL + u"キャンセル：復元せず、ログの控えを残します。"_s)
            << "no word of a close at start";
        EXPECT_EQ(dialogs.shown[1].captions, (QStringList{"上書きする", "両方残す", "キャンセル"}));
        EXPECT_EQ(dir.read("log/20250102.txt"), c.log);
        EXPECT_EQ(dir.exists("log/20250102-2.txt"), !c.beside.isEmpty());
        if (!c.beside.isEmpty()) {
            EXPECT_EQ(dir.read("log/20250102-2.txt"), c.beside);
        }
        EXPECT_EQ(journals().contains(u"parlevo-recovery-20250102.journal"_s), c.journalAside);
        EXPECT_EQ(log.kept, kToday) << "today's log is not touched";
    }
}

// Today's journal restores into the log, its end shown; this run's journal starts from it.
TEST_F(JournalRecoveryAtStart, TodaysJournalRestoresIntoTheLog) {
    killedRunOf("20250103", kToday, u"大翔 > 一"_s + NL);
    dialogs.pick(0);
    start();
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown[0].prompt, question(dir.appDir() + "log/20250103.txt", true));
    EXPECT_EQ(log.kept, kToday + u"大翔 > 一"_s + NL);
    EXPECT_EQ(log.caretMoves, 1);
    EXPECT_EQ(replayJournal(dir.read(kJournal)).text, log.kept);
    EXPECT_EQ(journals(), QStringList{kJournal});
}

// Asked to end during an earlier question of the start: nothing is asked, the journal stays for
// the next start and this run starts none.
TEST_F(JournalRecoveryAtStart, AnEndAskedBeforeTheRecoveryLeavesTheJournalForTheNextStart) {
    killedRunOf("20250103", kToday, u"大翔 > 一"_s + NL);
    const QByteArray before = dir.read(kJournal);
    end.request();
    start();
    EXPECT_TRUE(dialogs.shown.isEmpty());
    EXPECT_EQ(log.kept, kToday);
    EXPECT_EQ(dir.read(kJournal), before);
    EXPECT_FALSE(feed->journal().running());
}

} // namespace
