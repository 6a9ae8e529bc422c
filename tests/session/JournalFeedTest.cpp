// The journal fed from the log without a window: a log text over a string, the real journal in
// a temporary application directory.
#include "session/JournalFeed.h"
#include "durability/FileErrors.h"
#include "durability/JournalFormat.h"
#include "tests/session/StringLog.h"
#include "tests/support/StorageFixture.h"

#include <QCoreApplication>
#include <QFile>
#include <QTimer>

using namespace parlevo;
using namespace parlevo::test;
using namespace Qt::Literals::StringLiterals;

namespace {

struct JournalFeeding : StorageFixture {
    StringLog log;
    std::unique_ptr<JournalFeed> feed;

    void SetUp() override {
        StorageFixture::SetUp();
        state.NewLine = u"\r\n"_s;
    }
    void TearDown() override {
        feed.reset(); // the journal's thread is done before the directory goes
        StorageFixture::TearDown();
    }
    QString path() const { return dir.file(u"parlevo-recovery.journal"_s); }
    JournalReplay onDisk() const { return replayJournal(dir.read("parlevo-recovery.journal")); }
    void begin(const QString& text = QString()) {
        log.kept = text;
        feed = std::make_unique<JournalFeed>(log, state, dialogs);
        log.feed = feed.get();
        feed->begin(path());
        ASSERT_EQ(feed->journal().waitForSnapshot(), 0);
    }
    QTimer* idle() const { return feed->findChild<QTimer*>(u"journalIdle"_s); }
    /** The pause after the last change ends now. */
    void idleNow() const {
        idle()->start(0);
        QCoreApplication::processEvents();
    }
    /** A snapshot was handed over at the pause: the counts started again. */
    bool compacted() const {
        return feed->journal().editsSinceSnapshot() == 0 && feed->journal().bytesSinceSnapshot() == 0;
    }
    static QString warning(int error) {
        return u"ログの控えの書き込み時に、エラー"_s + QString::number(error) + u"が発生しました。\r\n"_s +
               u"ログは終了時に保存されますが、それまでに異常終了すると失われます。"_s;
    }
};

TEST_F(JournalFeeding, ChangesReachTheJournalInsideTheChange) {
    begin(u"朝の分\r\n"_s);
    log.append(u"大翔 > こんにちは\r\n"_s);
    log.replace(0, 1, u"昼"_s);
    EXPECT_EQ(onDisk().text, log.kept);
    state.LogPath = state.LogDir + u"20250103.html"_s;
    feed->logPathChanged();
    EXPECT_EQ(onDisk().logPath, state.LogPath);
    EXPECT_EQ(onDisk().logDate, "20250103");
}

// The pause: 2 s after the last change, one timer that every change starts again; the change
// itself never compacts.
TEST_F(JournalFeeding, TheSnapshotWaitsForAPauseAfterTheLastChange) {
    begin();
    EXPECT_EQ(idle()->interval(), 2000);
    EXPECT_TRUE(idle()->isSingleShot());
    EXPECT_FALSE(idle()->isActive());
    for (int i = 0; i < 1001; ++i)
        log.append(u"x"_s);
    EXPECT_TRUE(idle()->isActive());
    EXPECT_EQ(feed->journal().editsSinceSnapshot(), 1001) << "not while typing";
    idleNow();
    EXPECT_TRUE(compacted());
    ASSERT_EQ(feed->journal().waitForSnapshot(), 0);
    const JournalReplay r = onDisk();
    EXPECT_EQ(r.text, log.kept);
    EXPECT_EQ(r.records, 2) << "the begin record and the snapshot: the edits are in it";
}

// Due after a pause: more than 1,000 edits, or more bytes of edits than the snapshot holds and
// at least 1 MiB.
TEST_F(JournalFeeding, ANewSnapshotIsDueAfterAThousandEditsOrAMebibyte) {
    constexpr qsizetype kMiB = 1 << 20;
    struct Case {
        const char* what;
        qsizetype startLength; // of the text at the start (its snapshot)
        int edits;
        qsizetype editLength; // characters each edit appends (UTF-16: two bytes each)
        bool due;
    } const cases[] = {
        {"a thousand edits", 0, 1000, 1, false},
        {"one more", 0, 1001, 1, true},
        {"a little under 1 MiB", 0, 1, kMiB / 2 - 64, false},
        {"1 MiB", 0, 1, kMiB / 2, true},
        {"a snapshot of 3 MiB and 2 MiB of edits", 3 * kMiB, 2, kMiB, false},
        {"more edits than that snapshot", 3 * kMiB, 4, kMiB, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        begin(QString(c.startLength, u'a'));
        for (int i = 0; i < c.edits; ++i)
            log.append(QString(c.editLength, u'b'));
        const qsizetype bytes = feed->journal().bytesSinceSnapshot();
        const qsizetype limit = std::max(kMiB, feed->journal().snapshotBytes());
        // What the case stands for, in the journal's own counts.
        EXPECT_EQ(c.due, bytes > limit || c.edits > 1000) << bytes << " of " << limit;
        idleNow();
        EXPECT_EQ(compacted(), c.due);
        ASSERT_EQ(feed->journal().waitForSnapshot(), 0);
        EXPECT_EQ(onDisk().text, log.kept);
    }
}

TEST_F(JournalFeeding, NoSnapshotAfterTheClose) {
    begin();
    for (int i = 0; i < 1001; ++i)
        log.append(u"x"_s);
    feed->stop();
    idleNow();
    EXPECT_FALSE(compacted());
}

// Told once per failure, after the change; told again when, after the journal took changes
// again, it fails once more. A failed journal is due for a snapshot at the first pause.
TEST_F(JournalFeeding, AFailureIsToldOnceAfterTheChangeAndAgainAfterARecovery) {
    begin(u"朝の分\r\n"_s);
    std::atomic<bool> refuse = true;
    const QString journal = path();
    ScopedFileFault full([&](FileOp op, const QString& p) {
        return op == FileOp::Write && p == journal && refuse ? FileError::DiskFull : 0;
    });
    log.append(u"一"_s);
    EXPECT_TRUE(dialogs.shown.isEmpty()) << "no box inside the change";
    log.append(u"二"_s);
    QCoreApplication::processEvents();
    EXPECT_EQ(dialogs.messages(), QStringList{warning(61)});
    EXPECT_TRUE(feed->journal().failed());

    refuse = false;
    idleNow(); // a failed journal is due at once
    ASSERT_EQ(feed->journal().waitForSnapshot(), 0);
    log.append(u"三"_s);
    EXPECT_EQ(onDisk().text, log.kept) << "it takes changes again, the failed ones included";
    refuse = true;
    log.append(u"四"_s);
    QCoreApplication::processEvents();
    EXPECT_EQ(dialogs.messages(), (QStringList{warning(61), warning(61)}));
    feed.reset(); // before the seam goes
}

} // namespace
