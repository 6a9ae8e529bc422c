/*
 * Exercises the guards around the program's files against a real directory and real processes: the
 * lock that admits one copy per application directory, the removal of temporary files a killed
 * write leaves behind, and the survival of a write past the file size limit. Some tests change
 * state of the whole process, such as the resource limit, and must put it back before they check
 * results.
 */
#include "storage/FileAccess.h"
#include "storage/FileErrors.h"
#include "storage/InstanceLock.h"
#include "storage/LeftoverFiles.h"
#include "tests/support/TempAppDir.h"
#include "toolkit/core/SignalBridge.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

using namespace parlevo;
using parlevo::test::TempAppDir;

namespace {

TEST(InstanceLock, ASecondCopyOnTheSameDirectoryIsRefusedEvenWhenTheLockIsOld) {
    TempAppDir dir;
    InstanceLock first(dir.appDir());
    ASSERT_EQ(first.state(), InstanceLock::State::Held);
    EXPECT_TRUE(dir.exists("parlevo.lock"));
    // A live owner's lock hours old is still its own.
    const time_t old = ::time(nullptr) - 6 * 3600;
    // Access and modification time both go back six hours, so a lock judged by its age alone would
    // look abandoned while first still holds it.
    struct utimbuf times {
        old, old
    };
    ASSERT_EQ(::utime(QFile::encodeName(dir.file("parlevo.lock")).constData(), &times), 0);
    InstanceLock second(dir.appDir());
    EXPECT_EQ(second.state(), InstanceLock::State::InUse);
    TempAppDir other;
    EXPECT_EQ(InstanceLock(other.appDir()).state(), InstanceLock::State::Held) << "another directory is free";
}

TEST(InstanceLock, ALockLeftByAKilledRunIsTakenOver) {
    TempAppDir dir;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // _exit skips destructors and exit handlers, so the child removes neither the lock nor the
        // directory it shares with the parent. Its exit code carries the result, as a failed check
        // in the child would not reach the parent's test.
        auto* lock = new InstanceLock(dir.appDir()); // never released: the process just ends
        ::_exit(lock->state() == InstanceLock::State::Held ? 0 : 1);
    }
    int status = 0;
    // Waiting also reaps the child; until then its process id would still exist as a zombie.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_TRUE(dir.exists("parlevo.lock")) << "the dead run's lock is still there";
    InstanceLock next(dir.appDir());
    EXPECT_EQ(next.state(), InstanceLock::State::Held);
}

// The caller can tell a lock that cannot be created from one that another copy holds.
TEST(InstanceLock, ADirectoryThatCannotHoldALockIsNotInUse) {
    TempAppDir dir;
    EXPECT_EQ(InstanceLock(dir.appDir() + "missing/").state(), InstanceLock::State::Unavailable);
}

TEST(LeftoverFiles, OnlyTheAtomicWritersTemporaryNamesAreRemoved) {
    TempAppDir dir;
    const QStringList leftovers = {".parlevo-AbC123", "log/.parlevo-000000", "data/.parlevo-zzzzzz"};
    const QStringList kept = {
        ".parlevo-AbC12",   // five characters
        ".parlevo-AbC1234", // seven
        ".parlevo-AbC12_",  // not a letter or digit
        "parlevo-AbC123",   // not hidden
        ".parlevo-recovery.journal",
        "parlevo.lock",
        "log/20250103.txt",
        "data/sample.dat",
        "other/.parlevo-AbC123", // a directory the program does not write
    };
    for (const QString& f : leftovers + kept)
        dir.write(f, "x");
    QDir().mkpath(dir.file("log/.parlevo-Dir123")); // a directory of that name is not a file
    // The directories come with and without a closing slash, and one does not exist, which must
    // not stop the others. "other" is not listed, so its file stays although the name matches.
    const QStringList removed =
        removeLeftoverTempFiles({dir.path(), dir.file("data"), dir.appDir() + "log/", dir.file("missing")});
    EXPECT_EQ(removed.size(), 3);
    for (const QString& f : leftovers)
        EXPECT_FALSE(dir.exists(f)) << f.toStdString();
    for (const QString& f : kept)
        EXPECT_TRUE(dir.exists(f)) << f.toStdString();
    EXPECT_TRUE(QFileInfo(dir.file("log/.parlevo-Dir123")).isDir());
}

TEST(LeftoverFiles, TheWritersOwnTemporaryFileHasSuchAName) {
    TempAppDir dir;
    QDir().mkpath(dir.file("log"));
    QStringList seen; // the directory half-way through a write, when a kill would leave it so
    // The hook only looks: returning 0 lets each operation go on. Hidden entries must be asked
    // for, since the temporary name starts with a dot.
    ScopedFileFault look([&](FileOp op, const QString&) {
        if (op == FileOp::Write)
            seen = QDir(dir.file("log")).entryList(QDir::Files | QDir::Hidden);
        return 0;
    });
    ASSERT_EQ(writeFileAtomically(dir.file("log/a.txt"), "abc"), 0);
    // One entry means the temporary file stands alone: the target name does not appear until the
    // content is written.
    ASSERT_EQ(seen.size(), 1);
    EXPECT_TRUE(isAtomicWriteTempName(seen[0])) << seen[0].toStdString();
}

TEST(FileSizeLimit, AWritePastTheLimitFailsInsteadOfKillingTheProgram) {
    // Must come before the limit is lowered, because the default action of SIGXFSZ ends the
    // process; with it ignored, the write returns EFBIG instead.
    ignoreFileSizeSignal();
    TempAppDir dir;
    struct rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    struct rlimit small = saved;
    // Only the soft limit drops, so the process may raise it again without privileges.
    small.rlim_cur = 1000;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const int error = writeFileAtomically(dir.file("big.txt"), QByteArray(5000, 'a'));
    // Restored before the result is checked, so that a failed expectation cannot leave the rest of
    // the test program under a limit of 1000 bytes.
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &saved), 0);
    EXPECT_EQ(error, FileError::DeviceIO); // EFBIG
    EXPECT_FALSE(dir.exists("big.txt"));
}

} // namespace
