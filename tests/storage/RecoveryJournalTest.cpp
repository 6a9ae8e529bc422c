/*
 * Drives the journal writer through start, edits, path changes, compaction and its two ways of
 * ending, and judges it by replaying the file on disk rather than by its own state alone. Start
 * writes the opening records, edits are appended, and compact replaces the file with one that
 * begins from a fresh snapshot. Scoped faults refuse chosen file operations, to show which
 * failures stop the journal and which leave it running.
 */
#include "storage/RecoveryJournal.h"
#include "storage/FileErrors.h"
#include "storage/JournalFormat.h"
#include "tests/doubles/FixedClock.h"
#include "tests/support/TempAppDir.h"

#include <QFile>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace parlevo;
using parlevo::test::TempAppDir;

namespace {

struct Journal : ::testing::Test {
    TempAppDir dir;
    QString path = recoveryJournalPath(dir.appDir());
    // Reads the file anew on each call, so a test sees what a later start would find, even while
    // the writer is open.
    JournalReplay onDisk() const { return replayJournal(dir.read("parlevo-recovery.journal")); }
};

TEST_F(Journal, ItLivesInTheApplicationDirectoryOutsideTheTempPattern) {
    EXPECT_EQ(path, dir.appDir() + "parlevo-recovery.journal");
}

TEST_F(Journal, EveryChangeIsOnDiskWhenTheCallReturns) {
    RecoveryJournal j;
    ASSERT_EQ(j.start(path, 7, "20250103", "/l/20250103.txt", u"head\r\n"), 0);
    ASSERT_EQ(j.recordEdit(6, 0, u"one\r\n"), 0);
    // Read back with the writer still open, as a start after a kill reads it.
    EXPECT_EQ(onDisk().text, "head\r\none\r\n");
    // The head is six characters, so this removes exactly the five of "one\r\n" added above.
    ASSERT_EQ(j.recordEdit(6, 5, QString()), 0);
    ASSERT_EQ(j.recordPathChange("/l/20250103.html"), 0);
    const JournalReplay r = onDisk();
    EXPECT_EQ(r.text, "head\r\n");
    EXPECT_EQ(r.logPath, "/l/20250103.html");
    EXPECT_EQ(r.pid, 7u);
    EXPECT_FALSE(r.damaged);
    // The path change is a record but not an edit, so it does not count.
    EXPECT_EQ(j.editsSinceSnapshot(), 2);
}

TEST_F(Journal, CompactStartsAgainFromASnapshotWithTheLatestPath) {
    RecoveryJournal j;
    ASSERT_EQ(j.start(path, 7, "20250103", "/l/a.txt", u"x"), 0);
    // Each edit appends one character: the text grows from 1 to 51, which makes 51 the end
    // position for the edit after the compaction.
    for (int i = 0; i < 50; ++i)
        ASSERT_EQ(j.recordEdit(1 + i, 0, u"y"), 0);
    ASSERT_EQ(j.recordPathChange("/l/a.html"), 0);
    const qsizetype before = dir.read("parlevo-recovery.journal").size();
    ASSERT_EQ(j.compact(QString("x") + QString(50, 'y')), 0);
    EXPECT_LT(dir.read("parlevo-recovery.journal").size(), before);
    EXPECT_EQ(j.editsSinceSnapshot(), 0);
    ASSERT_EQ(j.recordEdit(51, 0, u"z"), 0); // appends go to the new file
    const JournalReplay r = onDisk();
    // No path record is among the three, so the new begin record itself carries the changed path.
    EXPECT_EQ(r.records, 3); // begin, snapshot, edit
    EXPECT_EQ(r.text, "x" + QString(50, 'y') + "z");
    EXPECT_EQ(r.logPath, "/l/a.html");
}

TEST_F(Journal, FinishRemovesTheFileAndKeepLeavesIt) {
    {
        RecoveryJournal j;
        ASSERT_EQ(j.start(path, 1, "20250103", "/l/a.txt", u"a"), 0);
        j.finish();
        EXPECT_FALSE(dir.exists("parlevo-recovery.journal"));
    }
    {
        RecoveryJournal j;
        ASSERT_EQ(j.start(path, 1, "20250103", "/l/a.txt", u"a"), 0);
        ASSERT_EQ(j.recordEdit(1, 0, u"b"), 0);
        j.keep();
        EXPECT_EQ(j.recordEdit(2, 0, u"c"), 0) << "nothing more is written, and that is no failure";
    }
    // Read after the writer is destroyed: after keep, the destructor leaves the file too, and the
    // refused "c" is not in it.
    EXPECT_EQ(onDisk().text, "ab");
}

TEST_F(Journal, AFailedAppendStopsTheJournalUntilACompactSucceeds) {
    RecoveryJournal j;
    ASSERT_EQ(j.start(path, 1, "20250103", "/l/a.txt", u"a"), 0);
    {
        // The fault ends with this block, so the later refusal comes from the journal's remembered
        // error, not from the disk.
        ScopedFileFault full(
            [](FileOp op, const QString&) { return op == FileOp::Write ? FileError::DiskFull : 0; });
        EXPECT_EQ(j.recordEdit(1, 0, u"b"), FileError::DiskFull);
    }
    EXPECT_TRUE(j.failed());
    EXPECT_EQ(j.lastError(), FileError::DiskFull);
    // Without "b" in the file, position 2 would lie past the one-character text, and replay would
    // take the record for damage.
    EXPECT_EQ(j.recordEdit(2, 0, u"c"), FileError::DiskFull) << "no record after a failed one";
    EXPECT_EQ(onDisk().text, "a");
    // The caller passes the whole current text, which brings back "b" and "c" although neither
    // reached the file as an edit.
    ASSERT_EQ(j.compact(u"abc"), 0);
    EXPECT_FALSE(j.failed());
    ASSERT_EQ(j.recordEdit(3, 0, u"d"), 0);
    EXPECT_EQ(onDisk().text, "abcd");
}

// A full disk refuses the new file of a compaction: the open journal, whole, goes on.
TEST_F(Journal, ACompactionThatDoesNotFitLeavesTheOpenJournalRunning) {
    RecoveryJournal j;
    ASSERT_EQ(j.start(path, 1, "20250103", "/l/a.txt", u"a"), 0);
    ASSERT_EQ(j.recordEdit(1, 0, u"b"), 0);
    {
        // The new file cannot be made; appends to the open one are not refused.
        ScopedFileFault full(
            [](FileOp op, const QString&) { return op == FileOp::OpenWrite ? FileError::DiskFull : 0; });
        EXPECT_EQ(j.compact(u"ab"), FileError::DiskFull);
        EXPECT_TRUE(j.active());
        EXPECT_FALSE(j.failed());
        EXPECT_EQ(j.recordEdit(2, 0, u"c"), 0);
        // The failed compaction sets the count back to 0 although no snapshot was written, so "c"
        // makes it 1 while the file holds two edits.
        EXPECT_EQ(j.editsSinceSnapshot(), 1) << "the next try waits for as many changes again";
    }
    EXPECT_EQ(onDisk().text, "abc");
    EXPECT_EQ(onDisk().records, 4) << "begin, snapshot and both edits";
}

// The edits after a snapshot have their room on the disk before they come.
TEST_F(Journal, EachJournalFileReservesRoomForTheEditsThatFollow) {
    {
        // Not every file system supports reservation, so a probe file asks first, and the test is
        // skipped where the call is refused.
        const QByteArray probe = QFile::encodeName(dir.file("probe"));
        const int fd = ::open(probe.constData(), O_CREAT | O_WRONLY, 0600);
        ASSERT_GE(fd, 0);
        const bool canReserve = ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, 4096) == 0;
        ::close(fd);
        if (!canReserve)
            GTEST_SKIP() << "this file system reserves no room";
    }
    RecoveryJournal j;
    ASSERT_EQ(j.start(path, 1, "20250103", "/l/a.txt", u"a"), 0);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    // The reservation must not show in the file size, which still marks the end of the records.
    // Blocks are counted in units of 512 bytes, so the 2 MiB expected here are at least 4096 of
    // them.
    EXPECT_LT(st.st_size, 1024);
    EXPECT_GE(qint64(st.st_blocks) * 512, qint64(2) << 20);
}

TEST_F(Journal, AJournalThatCannotBeMadeSaysWhy) {
    // A directory in the way, unlike missing permission bits, stops the file from being made even
    // when the tests run as root.
    dir.write("parlevo-recovery.journal/inside", "x"); // a directory where the file goes
    RecoveryJournal j;
    EXPECT_EQ(j.start(path, 1, "20250103", "/l/a.txt", u"a"), FileError::PermissionDenied);
    EXPECT_TRUE(j.failed());
    EXPECT_FALSE(j.active());
}

// What the run read of its log and when its changes came reach every file of the journal.
TEST_F(Journal, TheRunsRecordsAndTheTimesOfItsChangesOutliveACompaction) {
    FixedClock clock(QDateTime(QDate(2025, 1, 3), QTime(9, 5, 7)));
    // Taken from the clock itself, so the expected times do not depend on the time zone of the
    // machine.
    const qint64 at905 = clock.time.toMSecsSinceEpoch();
    RecoveryJournal j;
    j.setClock(&clock);
    // Set before start, which writes this record between begin and snapshot; the compaction below
    // has to write it again, as it replaces the whole file.
    j.setRunRecords(journal::logReadRecord("/l/a.txt", FileDigest{true, 3, 0xABCD}));
    ASSERT_EQ(j.start(path, 1, "20250103", "/l/a.txt", u"a"), 0);
    EXPECT_EQ(onDisk().changedAtMs, 0) << "no change yet";
    ASSERT_EQ(j.recordEdit(1, 0, u"b"), 0);
    // Now 9:05:37, so this edit gets no time record of its own and the replayed time stays that of
    // the first edit.
    clock.time = clock.time.addSecs(30);
    ASSERT_EQ(j.recordEdit(2, 0, u"c"), 0);
    EXPECT_EQ(onDisk().changedAtMs, at905) << "one time for the minute";
    EXPECT_EQ(onDisk().records, 6) << "begin, read, snapshot, time, two edits";
    clock.time = clock.time.addSecs(60);
    ASSERT_EQ(j.recordEdit(3, 0, u"d"), 0);
    // 30 + 60 seconds after the first edit; the new time record comes with this edit.
    EXPECT_EQ(onDisk().changedAtMs, at905 + 90000);
    ASSERT_EQ(j.compact(u"abcd"), 0);
    JournalReplay r = onDisk();
    EXPECT_EQ(r.changedAtMs, at905 + 90000) << "the snapshot holds the changes up to then";
    ASSERT_TRUE(r.logRead.has_value());
    EXPECT_EQ(*r.logRead, (FileDigest{true, 3, 0xABCD}));
    EXPECT_EQ(r.logReadPath, "/l/a.txt");
    ASSERT_EQ(j.recordEdit(4, 0, u"e"), 0);
    EXPECT_EQ(onDisk().records, r.records + 1) << "the same minute: no second time";
    // Unlike a plain keep, this one gives a reason, which replay hands back next to the complete
    // text.
    j.keep(journal::KeptReason::LogUnwritten);
    r = onDisk();
    EXPECT_EQ(r.text, "abcde");
    EXPECT_EQ(r.kept, journal::KeptReason::LogUnwritten);
}

} // namespace
