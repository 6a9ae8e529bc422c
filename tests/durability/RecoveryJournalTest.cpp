#include "durability/RecoveryJournal.h"
#include "durability/FileErrors.h"
#include "durability/JournalFormat.h"
#include "tests/doubles/FixedClock.h"
#include "tests/support/JournalThread.h"
#include "tests/support/TempAppDir.h"

#include <QDir>
#include <QFile>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace parlevo;
using namespace parlevo::test;

namespace {

struct Journal : ::testing::Test {
    TempAppDir dir;
    QString path = recoveryJournalPath(dir.appDir());
    JournalReplay onDisk() const { return replayJournal(dir.read("parlevo-recovery.journal")); }
    /** Every entry of the application directory, hidden ones (a temporary file) included. */
    QStringList entries() const {
        return QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }
};

qint64 sizeOf(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? qint64(st.st_size) : -1;
}

TEST_F(Journal, ItLivesInTheApplicationDirectoryOutsideTheTempPattern) {
    EXPECT_EQ(path, dir.appDir() + "parlevo-recovery.journal");
}

TEST_F(Journal, EveryChangeIsOnDiskWhenTheCallReturns) {
    RecoveryJournal j;
    ASSERT_EQ(j.start(path, 7, "20250103", "/l/20250103.txt", u"head\r\n"), 0);
    ASSERT_EQ(j.recordEdit(6, 0, u"one\r\n"), 0);
    // Read back with the writer still open, as a start after a kill reads it.
    EXPECT_EQ(onDisk().text, "head\r\none\r\n");
    ASSERT_EQ(j.recordEdit(6, 5, QString()), 0);
    ASSERT_EQ(j.recordPathChange("/l/20250103.html"), 0);
    const JournalReplay r = onDisk();
    EXPECT_EQ(r.text, "head\r\n");
    EXPECT_EQ(r.logPath, "/l/20250103.html");
    EXPECT_EQ(r.pid, 7u);
    EXPECT_FALSE(r.damaged);
    EXPECT_EQ(j.editsSinceSnapshot(), 2);
}

TEST_F(Journal, CompactStartsAgainFromASnapshotWithTheLatestPath) {
    RecoveryJournal j;
    ASSERT_EQ(j.start(path, 7, "20250103", "/l/a.txt", u"x"), 0);
    for (int i = 0; i < 50; ++i)
        ASSERT_EQ(j.recordEdit(1 + i, 0, u"y"), 0);
    ASSERT_EQ(j.recordPathChange("/l/a.html"), 0);
    const qsizetype before = dir.read("parlevo-recovery.journal").size();
    ASSERT_TRUE(j.compact(QString("x") + QString(50, 'y')));
    EXPECT_EQ(j.editsSinceSnapshot(), 0) << "counted from the snapshot on";
    ASSERT_EQ(j.waitForSnapshot(), 0);
    EXPECT_LT(dir.read("parlevo-recovery.journal").size(), before);
    EXPECT_EQ(j.editsSinceSnapshot(), 0);
    ASSERT_EQ(j.recordEdit(51, 0, u"z"), 0); // appends go to the new file
    const JournalReplay r = onDisk();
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
    EXPECT_EQ(onDisk().text, "ab");
}

TEST_F(Journal, AFailedAppendStopsTheJournalUntilACompactSucceeds) {
    RecoveryJournal j;
    ASSERT_EQ(j.start(path, 1, "20250103", "/l/a.txt", u"a"), 0);
    {
        ScopedFileFault full(
            [](FileOp op, const QString&) { return op == FileOp::Write ? FileError::DiskFull : 0; });
        EXPECT_EQ(j.recordEdit(1, 0, u"b"), FileError::DiskFull);
    }
    EXPECT_TRUE(j.failed());
    EXPECT_EQ(j.lastError(), FileError::DiskFull);
    EXPECT_EQ(j.recordEdit(2, 0, u"c"), FileError::DiskFull) << "no record after a failed one";
    EXPECT_EQ(onDisk().text, "a");
    ASSERT_TRUE(j.compact(u"abc"));
    ASSERT_EQ(j.waitForSnapshot(), 0);
    EXPECT_FALSE(j.failed());
    ASSERT_EQ(j.recordEdit(3, 0, u"d"), 0);
    EXPECT_EQ(onDisk().text, "abcd");
}

// A snapshot that fails at any step (a full disk refuses the new file, a write or the rename
// fails): the open journal, whole, goes on, and no new file is left behind.
TEST_F(Journal, ACompactionThatFailsLeavesTheOpenJournalRunning) {
    for (FileOp failing : {FileOp::OpenWrite, FileOp::Write, FileOp::Rename}) {
        SCOPED_TRACE(int(failing));
        RecoveryJournal j;
        ASSERT_EQ(j.start(path, 1, "20250103", "/l/a.txt", u"a"), 0);
        ASSERT_EQ(j.recordEdit(1, 0, u"b"), 0);
        {
            // Only the snapshot's steps fail; appends to the open file are not refused.
            ScopedFileFault full([failing](FileOp op, const QString&) {
                return op == failing && onJournalThread() ? FileError::DiskFull : 0;
            });
            ASSERT_TRUE(j.compact(u"ab"));
            EXPECT_EQ(j.waitForSnapshot(), FileError::DiskFull);
        }
        EXPECT_TRUE(j.active());
        EXPECT_FALSE(j.failed()) << "the journal still takes every change";
        EXPECT_EQ(j.lastError(), 0);
        EXPECT_EQ(j.recordEdit(2, 0, u"c"), 0);
        EXPECT_EQ(j.editsSinceSnapshot(), 1) << "the next try waits for as many changes again";
        EXPECT_EQ(onDisk().text, "abc");
        EXPECT_EQ(onDisk().records, 4) << "begin, snapshot and both edits";
        EXPECT_EQ(entries(), QStringList{"parlevo-recovery.journal"});
    }
}

// A kill may come at any moment of a compaction: the journal's place must then hold a whole
// journal of the text as of the last change, and the changes made while the new file is being
// written must follow its snapshot in it, in their order.
TEST_F(Journal, ChangesMadeWhileASnapshotIsWrittenAreOnDiskAndFollowIt) {
    struct Case {
        const char* what;
        FileOp held;
        bool appendFailedBefore;
    } cases[] = {
        {"held before the new file is made", FileOp::OpenWrite, false},
        {"held half-way through the snapshot", FileOp::Write, false},
        {"after a failed append, held half-way", FileOp::Write, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecoveryJournal j;
        ASSERT_EQ(j.start(path, 1, "20250103", "/l/a.txt", u"ab"), 0);
        ASSERT_EQ(j.recordEdit(2, 0, u"c"), 0);
        if (c.appendFailedBefore) {
            ScopedFileFault full([](FileOp op, const QString&) { return op == FileOp::Write ? 61 : 0; });
            ASSERT_EQ(j.recordEdit(3, 0, u"!"), 61);
        }
        const QString taken = c.appendFailedBefore ? "abc!" : "abc";
        // What a kill would leave at each step, as the journal's thread meets it.
        QStringList atSteps;
        SnapshotHold hold(c.held);
        const FileFaultHook holding = hold.hook();
        ScopedFileFault seam([&](FileOp op, const QString& p) {
            if (onJournalThread())
                atSteps << replayJournal(dir.read("parlevo-recovery.journal")).text;
            return holding(op, p);
        });
        ASSERT_TRUE(j.compact(taken));
        hold.waitUntilHeld();
        const int error = c.appendFailedBefore ? 61 : 0;
        EXPECT_EQ(j.recordEdit(taken.size(), 0, u"d"), error);
        if (!c.appendFailedBefore) {
            EXPECT_EQ(onDisk().text, taken + "d") << "on the disk when the call returns";
        }
        EXPECT_EQ(j.recordPathChange("/l/a.html"), error);
        EXPECT_EQ(j.recordEdit(0, 1, QString()), error);
        hold.release();
        ASSERT_EQ(j.waitForSnapshot(), 0);
        EXPECT_FALSE(j.failed());
        const QString last = taken.mid(1) + "d";
        for (const QString& atStep : atSteps) {
            if (c.appendFailedBefore) {
                EXPECT_EQ(atStep, "abc") << "the file as the failed append left it";
            } else {
                EXPECT_TRUE(atStep == taken || atStep == last) << atStep.toStdString();
            }
        }
        EXPECT_EQ(atSteps.size(), 3) << "made, half-way, renamed";
        if (!c.appendFailedBefore) {
            EXPECT_EQ(atSteps.back(), last) << "the old file up to the rename";
        }
        JournalReplay r = onDisk();
        EXPECT_EQ(r.text, last);
        EXPECT_EQ(r.logPath, "/l/a.html");
        EXPECT_EQ(r.records, 5) << "begin, snapshot, then the three changes";
        ASSERT_EQ(j.recordEdit(last.size(), 0, u"e"), 0) << "appends go to the new file";
        r = onDisk();
        EXPECT_EQ(r.text, last + "e");
        EXPECT_EQ(r.records, 6);
        EXPECT_EQ(entries(), QStringList{"parlevo-recovery.journal"});
    }
}

// The window is not held for a large log at start: its snapshot is written on the journal's
// thread, and a change made before it is in place waits for it.
TEST_F(Journal, ALargeStartIsWrittenOnItsOwnThreadAndAChangeMeanwhileWaitsForIt) {
    const QString large(100000, QChar(0x3042));
    SnapshotHold hold(FileOp::OpenWrite);
    ScopedFileFault seam(hold.hook());
    RecoveryJournal j;
    ASSERT_EQ(j.start(path, 1, "20250103", "/l/a.txt", large), 0);
    hold.waitUntilHeld();
    EXPECT_FALSE(dir.exists("parlevo-recovery.journal")) << "start() returned before writing it";
    int error = -1;
    JournalReplay seen;
    std::thread typing([&] {
        error = j.recordEdit(large.size(), 0, u"x");
        seen = onDisk(); // as a kill right after the change would leave it
    });
    hold.release();
    typing.join();
    EXPECT_EQ(error, 0);
    EXPECT_EQ(seen.text, large + "x");
    EXPECT_EQ(seen.records, 3);
}

// A text handed in pieces (as the log view's chunks come) is written a block at a time; the
// file holds it whole. One that gives fewer units than it said is a failed snapshot.
TEST_F(Journal, ASnapshotInPiecesComesBackWhole) {
    QStringList lines;
    for (int i = 0; i < 60000; ++i)
        lines << QStringLiteral("%1 行目の発言です\r\n").arg(i); // 2 MB and more to write
    const QString text = lines.join(QString());
    const TextSnapshot pieces{text.size(), [&lines](const TextSnapshot::Take& take) {
                                  for (const QString& line : lines)
                                      take(line);
                              }};
    RecoveryJournal j;
    ASSERT_EQ(j.start(path, 1, "20250103", "/l/a.txt", pieces), 0);
    ASSERT_EQ(j.waitForSnapshot(), 0);
    ASSERT_EQ(j.recordEdit(text.size(), 0, u"x"), 0);
    EXPECT_EQ(onDisk().text, text + "x");
    EXPECT_FALSE(onDisk().damaged);

    const TextSnapshot shortOne{text.size() + 1, pieces.pieces};
    ASSERT_TRUE(j.compact(shortOne));
    EXPECT_EQ(j.waitForSnapshot(), FileError::DeviceIO);
    EXPECT_FALSE(j.failed()) << "the open file goes on";
    ASSERT_EQ(j.recordEdit(text.size() + 1, 0, u"y"), 0);
    EXPECT_EQ(onDisk().text, text + "xy");
}

TEST_F(Journal, ALargeStartThatFailsIsToldByTheNextChange) {
    dir.write("parlevo-recovery.journal/inside", "x"); // a directory where the file goes
    std::atomic<int> told = 0;
    RecoveryJournal j;
    j.setFailureListener([&](int error) { told = error; });
    ASSERT_EQ(j.start(path, 1, "20250103", "/l/a.txt", QString(100000, 'a')), 0);
    EXPECT_EQ(j.waitForSnapshot(), FileError::PermissionDenied);
    EXPECT_EQ(told, FileError::PermissionDenied) << "and to the listener, at once";
    EXPECT_TRUE(j.failed());
    EXPECT_EQ(j.recordEdit(0, 0, u"b"), FileError::PermissionDenied);
}

// A journal removed, renamed away or replaced while the run goes on is seen, and put back at its
// place whole: a kill right after loses nothing.
TEST_F(Journal, AJournalGoneFromItsPlaceIsSeenAndWrittenThereAgainWhole) {
    const struct {
        const char* what;
        std::function<void(const QString&)> act;
    } cases[] = {
        {"removed", [](const QString& p) { ASSERT_TRUE(QFile::remove(p)); }},
        {"renamed away", [](const QString& p) { ASSERT_TRUE(QFile::rename(p, p + ".old")); }},
        {"replaced by an older copy",
         [](const QString& p) {
             const QString copy = p + ".copy";
             ASSERT_TRUE(QFile::copy(p, copy));
             ASSERT_EQ(::rename(QFile::encodeName(copy).constData(), QFile::encodeName(p).constData()), 0);
         }},
    };
    for (const auto& c : cases) {
        for (const QString& e : entries())
            QFile::remove(dir.file(e));
        RecoveryJournal j;
        ASSERT_EQ(j.start(path, 1, "20250103", "/l/a.txt", u"head\r\n"), 0) << c.what;
        ASSERT_EQ(j.recordEdit(6, 0, u"alpha\r\n"), 0) << c.what;
        EXPECT_FALSE(j.detached()) << c.what;
        c.act(path);
        EXPECT_TRUE(j.detached()) << c.what;
        ASSERT_EQ(j.recordEdit(13, 0, u"beta\r\n"), 0) << c.what << ": the open file takes it";
        const QString text = QStringLiteral("head\r\nalpha\r\nbeta\r\n");
        ASSERT_EQ(j.reattach(text), 0) << c.what;
        EXPECT_FALSE(j.detached()) << c.what;
        EXPECT_EQ(onDisk().text, text) << c.what << ": there before the call returned";
        ASSERT_EQ(j.recordEdit(text.size(), 0, u"gamma\r\n"), 0) << c.what;
        EXPECT_EQ(onDisk().text, text + "gamma\r\n") << c.what << ": the changes go on there";
        EXPECT_FALSE(onDisk().damaged) << c.what;
    }
}

// A journal whose place cannot take a file again is let go and said, on either thread.
TEST_F(Journal, AJournalThatCannotBePutBackIsToldAndFailed) {
    for (qsizetype length : {qsizetype(10), qsizetype(100000)}) {
        QDir(path).removeRecursively();
        QFile::remove(path);
        std::atomic<int> told = 0;
        RecoveryJournal j;
        j.setFailureListener([&](int error) { told = error; });
        ASSERT_EQ(j.start(path, 1, "20250103", "/l/a.txt", u"a"), 0);
        EXPECT_EQ(told, 0);
        ASSERT_TRUE(QFile::remove(path));
        dir.write("parlevo-recovery.journal/inside", "x"); // a directory where the file goes
        ASSERT_TRUE(j.detached()) << length;
        const int answer = j.reattach(QString(length, 'a'));
        EXPECT_EQ(j.waitForSnapshot(), FileError::PermissionDenied) << length;
        EXPECT_EQ(answer, length == 10 ? FileError::PermissionDenied : 0) << length;
        EXPECT_EQ(told, FileError::PermissionDenied) << length;
        EXPECT_TRUE(j.failed()) << length;
        EXPECT_FALSE(j.active()) << length << ": the file no start finds is let go";
        EXPECT_EQ(j.recordEdit(0, 0, u"b"), FileError::PermissionDenied) << length;
    }
}

// The close does not leave a snapshot behind it: kept, the file holds every change; finished,
// it is gone and stays gone.
TEST_F(Journal, KeepAndFinishLetASnapshotOnItsWayGo) {
    {
        RecoveryJournal j;
        ASSERT_EQ(j.start(path, 1, "20250103", "/l/a.txt", u"a"), 0);
        ASSERT_EQ(j.recordEdit(1, 0, u"b"), 0);
        ASSERT_TRUE(j.compact(u"ab"));
        ASSERT_EQ(j.recordEdit(2, 0, u"c"), 0);
        j.keep();
        EXPECT_EQ(onDisk().text, "abc");
        EXPECT_EQ(entries(), QStringList{"parlevo-recovery.journal"});
    }
    {
        RecoveryJournal j;
        ASSERT_EQ(j.start(path, 1, "20250103", "/l/a.txt", u"a"), 0);
        ASSERT_TRUE(j.compact(u"a"));
        j.finish();
        EXPECT_TRUE(entries().isEmpty());
    }
}

// ulimit -f: a change past the file-size limit is an I/O error (57), not a full disk. It is
// refused whole, before the limit tears it, and the file says it stopped there; the close's
// record still fits after that.
TEST_F(Journal, AWritePastTheFileSizeLimitIsAnIOError) {
    RecoveryJournal j;
    ASSERT_EQ(j.start(path, 1, "20250103", "/l/a.txt", u"a"), 0);
    int error = -1;
    int after = -1;
    const qint64 before = sizeOf(path);
    {
        const FileSizeLimit limit(rlim_t(before + 40)); // the record is longer
        ASSERT_TRUE(limit.set());
        error = j.recordEdit(1, 0, QString(100, 'b'));
        after = j.recordEdit(1, 0, u"c");
        j.keep(journal::KeptReason::LogUnwritten);
    }
    EXPECT_EQ(error, FileError::DeviceIO);
    EXPECT_EQ(after, FileError::DeviceIO) << "no change after a lost one";
    EXPECT_EQ(j.lastError(), FileError::DeviceIO);
    EXPECT_TRUE(j.failed());
    EXPECT_EQ(sizeOf(path), before + journal::stoppedRecord().size() +
                                journal::keptRecord(journal::KeptReason::LogUnwritten).size())
        << "no record torn by the limit";
    const JournalReplay r = onDisk();
    EXPECT_EQ(r.text, "a");
    EXPECT_FALSE(r.damaged);
    EXPECT_TRUE(r.stopped);
    EXPECT_EQ(r.kept, journal::KeptReason::LogUnwritten);

    RecoveryJournal k;
    ASSERT_EQ(k.start(path, 1, "20250103", "/l/a.txt", u"a"), 0);
    {
        const FileSizeLimit limit(1000);
        ASSERT_TRUE(limit.set());
        ASSERT_TRUE(k.compact(QString(1000, 'a')));
        error = k.waitForSnapshot();
    }
    EXPECT_EQ(error, FileError::DeviceIO) << "the snapshot too";
    EXPECT_EQ(onDisk().text, "a");
}

// Under a file-size limit a change goes while the records that close the file still fit after
// it (32 bytes), and is refused one byte short of that; a snapshot the same.
TEST_F(Journal, TheClosingRecordsKeepTheirRoomUnderAFileSizeLimit) {
    const QByteArray edit = journal::editRecord(1, 0, QString(20, 'b'));
    for (qint64 spare : {qint64(32), qint64(31)}) {
        QFile::remove(path);
        RecoveryJournal j;
        ASSERT_EQ(j.start(path, 1, "20250103", "/l/a.txt", u"a"), 0);
        const qint64 before = sizeOf(path);
        int error = -1;
        {
            const FileSizeLimit limit(rlim_t(before + edit.size() + spare));
            ASSERT_TRUE(limit.set());
            error = j.recordEdit(1, 0, QString(20, 'b'));
        }
        EXPECT_EQ(error, spare == 32 ? 0 : FileError::DeviceIO) << spare;
        EXPECT_EQ(onDisk().stopped, spare != 32) << spare;
        j.keep();
    }
    const qint64 snapshotFile = [&] {
        QFile::remove(path);
        RecoveryJournal j;
        EXPECT_EQ(j.start(path, 1, "20250103", "/l/a.txt", QString(100, 'a')), 0);
        j.keep();
        return sizeOf(path);
    }();
    for (qint64 spare : {qint64(32), qint64(31)}) {
        QFile::remove(path);
        int error = -1;
        {
            RecoveryJournal j;
            const FileSizeLimit limit(rlim_t(snapshotFile + spare));
            ASSERT_TRUE(limit.set());
            error = j.start(path, 1, "20250103", "/l/a.txt", QString(100, 'a'));
            j.keep();
        }
        EXPECT_EQ(error, spare == 32 ? 0 : FileError::DeviceIO) << spare;
    }
}

// A change the disk refuses: the file says it stopped there, and a start reads every record whole.
TEST_F(Journal, AFailedChangeLeavesAWholeFileThatSaysItStopped) {
    RecoveryJournal j;
    ASSERT_EQ(j.start(path, 1, "20250103", "/l/a.txt", u"a"), 0);
    ASSERT_EQ(j.recordEdit(1, 0, u"b"), 0);
    int refusals = 1;
    {
        ScopedFileFault full([&](FileOp op, const QString&) {
            return op == FileOp::Write && refusals-- > 0 ? FileError::DiskFull : 0;
        });
        EXPECT_EQ(j.recordEdit(2, 0, u"c"), FileError::DiskFull);
        EXPECT_EQ(j.recordEdit(2, 0, u"d"), FileError::DiskFull);
        EXPECT_FALSE(j.active());
        j.keep(journal::KeptReason::LogUnwritten);
    }
    const JournalReplay r = onDisk();
    EXPECT_EQ(r.text, "ab");
    EXPECT_TRUE(r.stopped);
    EXPECT_FALSE(r.damaged);
    EXPECT_EQ(r.kept, journal::KeptReason::LogUnwritten);
}

// The edits after a snapshot have their room on the disk before they come.
TEST_F(Journal, EachJournalFileReservesRoomForTheEditsThatFollow) {
    {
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
    EXPECT_LT(st.st_size, 1024);
    EXPECT_GE(qint64(st.st_blocks) * 512, qint64(2) << 20);
}

TEST_F(Journal, AJournalThatCannotBeMadeSaysWhy) {
    dir.write("parlevo-recovery.journal/inside", "x"); // a directory where the file goes
    RecoveryJournal j;
    EXPECT_EQ(j.start(path, 1, "20250103", "/l/a.txt", u"a"), FileError::PermissionDenied);
    EXPECT_TRUE(j.failed());
    EXPECT_FALSE(j.active());
}

// What the run read of its log and when its changes came reach every file of the journal.
TEST_F(Journal, TheRunsRecordsAndTheTimesOfItsChangesOutliveACompaction) {
    FixedClock clock(QDateTime(QDate(2025, 1, 3), QTime(9, 5, 7)));
    const qint64 at905 = clock.time.toMSecsSinceEpoch();
    RecoveryJournal j;
    j.setClock(&clock);
    j.setRunRecords(journal::logReadRecord("/l/a.txt", FileDigest{true, 3, 0xABCD}));
    ASSERT_EQ(j.start(path, 1, "20250103", "/l/a.txt", u"a"), 0);
    EXPECT_EQ(onDisk().changedAtMs, 0) << "no change yet";
    ASSERT_EQ(j.recordEdit(1, 0, u"b"), 0);
    clock.time = clock.time.addSecs(30);
    ASSERT_EQ(j.recordEdit(2, 0, u"c"), 0);
    EXPECT_EQ(onDisk().changedAtMs, at905) << "one time for the minute";
    EXPECT_EQ(onDisk().records, 6) << "begin, read, snapshot, time, two edits";
    clock.time = clock.time.addSecs(60);
    ASSERT_EQ(j.recordEdit(3, 0, u"d"), 0);
    EXPECT_EQ(onDisk().changedAtMs, at905 + 90000);
    ASSERT_TRUE(j.compact(u"abcd"));
    ASSERT_EQ(j.waitForSnapshot(), 0);
    JournalReplay r = onDisk();
    EXPECT_EQ(r.changedAtMs, at905 + 90000) << "the snapshot holds the changes up to then";
    ASSERT_TRUE(r.logRead.has_value());
    EXPECT_EQ(*r.logRead, (FileDigest{true, 3, 0xABCD}));
    EXPECT_EQ(r.logReadPath, "/l/a.txt");
    ASSERT_EQ(j.recordEdit(4, 0, u"e"), 0);
    EXPECT_EQ(onDisk().records, r.records + 1) << "the same minute: no second time";
    j.keep(journal::KeptReason::LogUnwritten);
    r = onDisk();
    EXPECT_EQ(r.text, "abcde");
    EXPECT_EQ(r.kept, journal::KeptReason::LogUnwritten);
}

// A run as root left its journal (root's, 0600) in a user's folder; the user's next run restores
// it and must be able to put its own journal in its place.
TEST_F(Journal, ARunReplacesAJournalItCannotWriteToInAFolderItCan) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to leave a journal of another user";
    const struct passwd* nobody = ::getpwnam("nobody");
    ASSERT_NE(nobody, nullptr);
    const QByteArray folder = QFile::encodeName(dir.path());
    {
        RecoveryJournal root;
        ASSERT_EQ(root.start(path, 1, "20250103", "/l/a.txt", u"root's"), 0);
        root.keep();
    }
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0600), 0);
    ASSERT_EQ(::chown(folder.constData(), nobody->pw_uid, nobody->pw_gid), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::setgid(nobody->pw_gid) != 0 || ::setuid(nobody->pw_uid) != 0)
            ::_exit(2);
        RecoveryJournal mine;
        const int started = mine.start(path, 2, "20250103", "/l/a.txt", u"mine");
        const int edited = mine.recordEdit(4, 0, u"!");
        mine.keep();
        ::_exit(started == 0 && edited == 0 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_EQ(::chown(folder.constData(), 0, 0), 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the journal was refused; 2: could not become the folder's owner";
    EXPECT_EQ(onDisk().text, "mine!");
    EXPECT_EQ(onDisk().pid, 2u);
}

} // namespace
