/*
 * Leaves behind what a crash, a kill or a second copy would leave, such as lock files, temporary
 * files and writes cut short, and checks what the program makes of it at its next start. Forked
 * children play the other runs: some end while holding the lock, and RunningCopy keeps one alive
 * and holding it. Other locks are written by hand with lockBytes, so that one line at a time can
 * be made to disagree with this process. A child must be reaped before its number counts as gone,
 * and children leave by _exit so that they never run on into the rest of the tests.
 */
#include "durability/FileAccess.h"
#include "durability/FileErrors.h"
#include "durability/InstanceLock.h"
#include "durability/LeftoverFiles.h"
#include "durability/LockOwner.h"
#include "platform/SignalBridge.h"
#include "tests/support/TempAppDir.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <functional>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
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
    struct utimbuf times {
        old, old
    };
    // Both file times go back six hours, so a rule that judged a lock by its age would hand it to
    // the second copy here.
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
        auto* lock = new InstanceLock(dir.appDir()); // never released: the process just ends
        ::_exit(lock->state() == InstanceLock::State::Held ? 0 : 1);
    }
    int status = 0;
    // Waiting also reaps the child. Until then it would be a zombie whose number still exists, and
    // its lock would not yet be that of a vanished process.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_TRUE(dir.exists("parlevo.lock")) << "the dead run's lock is still there";
    InstanceLock next(dir.appDir());
    EXPECT_EQ(next.state(), InstanceLock::State::Held);
}

TEST(InstanceLock, ADirectoryThatCannotHoldALockIsNotInUse) {
    TempAppDir dir;
    // The folder "missing/" is never made, so there is no place for a lock file. That must be told
    // apart from a copy already running.
    EXPECT_EQ(InstanceLock(dir.appDir() + "missing/").state(), InstanceLock::State::Unavailable);
}

/** Another copy holding the lock of a directory until the object goes. */
class RunningCopy {
public:
    // The child takes the lock and reports through the first pipe. The parent blocks on that byte,
    // so held() is settled when the constructor returns.
    explicit RunningCopy(const QString& appDir) {
        int ready[2], release[2];
        if (::pipe(ready) != 0 || ::pipe(release) != 0)
            return;
        // When fork fails, m_pid is -1 and the parent's path still ends: with no child holding the
        // write end, the read meets the end of the pipe and m_held stays false.
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(ready[0]);
            ::close(release[1]);
            InstanceLock lock(appDir);
            const char held = lock.state() == InstanceLock::State::Held ? 'y' : 'n';
            (void)!::write(ready[1], &held, 1);
            // The child sleeps here until the last write end of this pipe closes. It closed its
            // own copy above; otherwise it would wait on itself for ever.
            char byte;
            (void)!::read(release[0], &byte, 1); // until the test lets go (or ends)
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(release[0]);
        m_release = release[1];
        char held = 'n';
        m_held = ::read(ready[0], &held, 1) == 1 && held == 'y';
        ::close(ready[0]);
    }
    // The pipe must close before the wait, since the child ends only when it sees that close. A
    // later RunningCopy's child inherits this write end too, so objects must go in the reverse of
    // the order they were made, as locals do.
    ~RunningCopy() {
        if (m_pid <= 0)
            return;
        ::close(m_release);
        int status = 0;
        ::waitpid(m_pid, &status, 0);
    }
    // A copy would close the same descriptor and wait for the same child a second time.
    RunningCopy(const RunningCopy&) = delete;
    RunningCopy& operator=(const RunningCopy&) = delete;
    bool held() const { return m_held; }
    pid_t pid() const { return m_pid; }

private:
    pid_t m_pid = -1;
    int m_release = -1;
    bool m_held = false;
};

/** A lock as this program writes it, with the fields given. */
QByteArray lockBytes(qint64 pid, const QString& program, const QString& host, const QByteArray& boot) {
    // Five lines, each ended by a newline: number, program, host, machine, boot. The machine line
    // is this computer's own, so a lock of another computer has to be written out by hand.
    return QByteArray::number(pid) + '\n' + program.toUtf8() + '\n' + host.toUtf8() + '\n' +
           QSysInfo::machineUniqueId() + '\n' + boot + '\n';
}
QString thisProgram() {
    return QFileInfo(QCoreApplication::applicationFilePath()).fileName();
}

/** The pid of a process that has just ended (and been reaped). */
pid_t endedProcess() {
    // The number is free again once the child is reaped. The tests count on no new process getting
    // it before they are done.
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

TEST(InstanceLock, ALockIsTakenOverOnlyWhenItsOwnerIsGoneAndNeverCalledARunningCopyWhenItIsNot) {
    using State = InstanceLock::State;
    using Obstacle = InstanceLock::Obstacle;
    const QString host = QSysInfo::machineHostName();
    const QByteArray boot = QSysInfo::bootUniqueId();
    const qint64 self = ::getpid();
    const qint64 gone = endedProcess();
    // The defaults describe a lock taken over without trouble, so such cases name only their
    // state.
    struct Case {
        const char* what;
        std::function<void(TempAppDir&)> prepare; // leaves the lock file of the case
        State state;
        Obstacle obstacle = Obstacle::None;
        int error = 0;
        qint64 ownerPid = 0;
        bool otherComputer = false;
    } cases[] = {
        {"a run that ended without removing its lock",
         [&](TempAppDir& d) { d.write("parlevo.lock", lockBytes(gone, thisProgram(), host, boot)); },
         State::Held},
        {"a run killed before it wrote its lock's lines", [](TempAppDir& d) { d.write("parlevo.lock", ""); },
         State::Held},
        {"a run before the computer restarted, whose number is in use again",
         [&](TempAppDir& d) {
             // This process does have that number, but a number from another boot says nothing
             // about who has it now.
             d.write("parlevo.lock", lockBytes(self, thisProgram(), host, "an-earlier-boot"));
         },
         State::Held},
        {"a run whose number another program has now",
         [&](TempAppDir& d) { d.write("parlevo.lock", lockBytes(self, "another-program", host, boot)); },
         State::Held},
        {"a running program of that name and number",
         [&](TempAppDir& d) { d.write("parlevo.lock", lockBytes(self, thisProgram(), host, boot)); },
         State::InUse, Obstacle::None, 0, self},
        {"another computer's copy on a shared folder",
         [&](TempAppDir& d) {
             // The number is dead on this computer, which proves nothing about the other one, so
             // the lock must count as in use.
             d.write("parlevo.lock",
                     QByteArray::number(gone) + "\nparlevo\nelsewhere\nits-machine\nits-boot\n");
         },
         State::InUse, Obstacle::None, 0, gone, true},
        {"a directory of the lock's name", [](TempAppDir& d) { QDir().mkpath(d.file("parlevo.lock")); },
         State::Blocked, Obstacle::Directory, FileError::PermissionDenied},
        {"a file of that name far larger than a lock",
         [&](TempAppDir& d) {
             // Padding with x to 5000 bytes leaves the first lines readable. The owner's number is
             // therefore still reported, although the file is refused as a lock.
             d.write("parlevo.lock", lockBytes(gone, thisProgram(), host, boot).leftJustified(5000, 'x'));
         },
         State::Blocked, Obstacle::NotALock, 0, gone},
    };
    for (const Case& c : cases) {
        TempAppDir dir;
        c.prepare(dir);
        const QByteArray before = dir.read("parlevo.lock");
        // The lock lives to the end of the loop body, so the file read below is the one it holds,
        // or the one it left alone.
        InstanceLock lock(dir.appDir());
        EXPECT_EQ(lock.state(), c.state) << c.what;
        EXPECT_EQ(lock.obstacle(), c.obstacle) << c.what;
        EXPECT_EQ(lock.error(), c.error) << c.what;
        EXPECT_EQ(lock.owner().pid, c.ownerPid) << c.what;
        EXPECT_EQ(lock.owner().otherComputer, c.otherComputer) << c.what;
        if (c.otherComputer) {
            EXPECT_EQ(lock.owner().computerName, "elsewhere");
        }
        if (c.state == State::Held) {
            EXPECT_EQ(parseLockOwner(dir.read("parlevo.lock"))->pid, self)
                << c.what << ": this run's lock now";
        } else {
            EXPECT_EQ(dir.read("parlevo.lock"), before) << c.what << ": left as it was";
            EXPECT_TRUE(dir.exists("parlevo.lock")) << c.what;
        }
    }
}

TEST(InstanceLock, ARunningCopysLockIsInUseWithItsNumber) {
    TempAppDir dir;
    RunningCopy other(dir.appDir());
    ASSERT_TRUE(other.held());
    InstanceLock lock(dir.appDir());
    EXPECT_EQ(lock.state(), InstanceLock::State::InUse);
    EXPECT_EQ(lock.owner().pid, other.pid());
    EXPECT_FALSE(lock.owner().otherComputer);
    // Held locked by its owner, it is in use even when its lines say otherwise.
    TempAppDir second;
    // By the lines written below, this lock belongs to an ended run and would be taken over, as in
    // the first case of the table above. Only the living holder makes it in use.
    RunningCopy holder(second.appDir());
    ASSERT_TRUE(holder.held());
    QFile f(second.file("parlevo.lock"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)); // the same file, still locked
    f.write(lockBytes(endedProcess(), thisProgram(), QSysInfo::machineHostName(), QSysInfo::bootUniqueId()));
    // Closing flushes the new lines to the file before the next InstanceLock looks at it.
    f.close();
    EXPECT_EQ(InstanceLock(second.appDir()).state(), InstanceLock::State::InUse);
}

TEST(InstanceLock, ADeadRunsLockThatCannotBeReadOrRemovedIsInTheWayAndLeftAsItIs) {
    struct Case {
        const char* what;
        FileOp op;
        InstanceLock::Obstacle obstacle;
        // Here -1 stands for the ended process's number, which is known only inside the loop; 0
        // means that nothing could be read from the lock.
        qint64 ownerPid; // what the lock tells of its run
    } cases[] = {
        {"unreadable", FileOp::OpenRead, InstanceLock::Obstacle::Unreadable, 0},
        {"unremovable", FileOp::Remove, InstanceLock::Obstacle::Unremovable, -1},
    };
    for (const Case& c : cases) {
        TempAppDir dir;
        const qint64 gone = endedProcess();
        const QByteArray bytes =
            lockBytes(gone, thisProgram(), QSysInfo::machineHostName(), QSysInfo::bootUniqueId());
        dir.write("parlevo.lock", bytes);
        const QString path = dir.file("parlevo.lock");
        // Only the chosen operation on the lock file fails. A result of 0 lets any other operation
        // go ahead.
        ScopedFileFault fault([&](FileOp op, const QString& p) {
            return op == c.op && p == path ? FileError::PermissionDenied : 0;
        });
        InstanceLock lock(dir.appDir());
        EXPECT_EQ(lock.state(), InstanceLock::State::Blocked) << c.what;
        EXPECT_EQ(lock.obstacle(), c.obstacle) << c.what;
        EXPECT_EQ(lock.error(), FileError::PermissionDenied) << c.what;
        EXPECT_EQ(lock.owner().pid, c.ownerPid < 0 ? gone : c.ownerPid) << c.what;
        EXPECT_EQ(lock.path(), path);
        EXPECT_EQ(dir.read("parlevo.lock"), bytes) << c.what;
    }
}

TEST(InstanceLock, ADeadRunsLockOfAnotherUserIsTakenOverByTheFoldersOwner) {
    // Root leaves its lock (0644, root's) in a user's folder; the user starts next.
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to leave a lock of another user";
    const struct passwd* nobody = ::getpwnam("nobody");
    ASSERT_NE(nobody, nullptr);
    TempAppDir dir;
    const QByteArray folder = QFile::encodeName(dir.path());
    // Removing a file takes write permission on its folder, not on the file, so owning the folder
    // is what lets the child replace root's lock.
    ASSERT_EQ(::chown(folder.constData(), nobody->pw_uid, nobody->pw_gid), 0);
    const QByteArray bytes =
        lockBytes(endedProcess(), thisProgram(), QSysInfo::machineHostName(), QSysInfo::bootUniqueId());
    dir.write("parlevo.lock", bytes);
    // With mode 0444 the child can read whose lock it is but cannot write into it.
    ASSERT_EQ(::chmod(QFile::encodeName(dir.file("parlevo.lock")).constData(), 0444), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group has to change first: once the user is no longer root, setgid would be refused.
        if (::setgid(nobody->pw_gid) != 0 || ::setuid(nobody->pw_uid) != 0)
            ::_exit(2);
        InstanceLock lock(dir.appDir());
        ::_exit(lock.state() == InstanceLock::State::Held ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: not taken over; 2: could not become the folder's owner";
    ASSERT_EQ(::chown(folder.constData(), 0, 0), 0);
}

TEST(LockOwner, TheLinesOfALockAndWhatTheyTell) {
    const auto owner = parseLockOwner("12\nparlevo\nhost\nmachine\nboot\n");
    ASSERT_TRUE(owner);
    EXPECT_EQ(owner->pid, 12);
    EXPECT_EQ(owner->appName, "parlevo");
    EXPECT_EQ(owner->hostName, "host");
    EXPECT_EQ(owner->machineId, "machine");
    EXPECT_EQ(owner->bootId, "boot");
    EXPECT_EQ(parseLockOwner("12\n")->appName, "") << "an older lock: the number alone";
    // "12" without its newline is refused because a number cut short looks just the same: it could
    // be the start of 1234. Zero and negative numbers name no single process.
    for (const QByteArray& bytes :
         {QByteArray(), QByteArray("12"), QByteArray("x\n"), QByteArray("-3\n"), QByteArray("0\nparlevo\n")})
        EXPECT_FALSE(parseLockOwner(bytes)) << bytes.constData();
    // The host name is this computer's and only the machine id differs, so the id decides. The
    // next owner is the reverse: another host name with the same id.
    LockOwner elsewhere{
        1, "parlevo", QSysInfo::machineHostName(), QSysInfo::machineUniqueId() + "-other", {}};
    EXPECT_EQ(ownerState(elsewhere), OwnerState::OtherComputer) << "another machine of the same name";
    LockOwner renamed{::getpid(), QFileInfo(QCoreApplication::applicationFilePath()).fileName(),
                      "an-old-name", QSysInfo::machineUniqueId(), QSysInfo::bootUniqueId()};
    EXPECT_EQ(ownerState(renamed), OwnerState::Running) << "this computer, renamed since it started";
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
    // "Dir123" has the six letters and digits of a temporary name, so only its being a directory
    // can save it.
    QDir().mkpath(dir.file("log/.parlevo-Dir123")); // a directory of that name is not a file
    // "other" is not in this list, which is why its well-formed name survives. A folder that does
    // not exist must simply add nothing to the result.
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
    // The hook runs as the write is asked for, when the temporary file is already open but not yet
    // renamed. Returning 0 lets the write go on.
    ScopedFileFault look([&](FileOp op, const QString&) {
        if (op == FileOp::Write)
            seen = QDir(dir.file("log")).entryList(QDir::Files | QDir::Hidden);
        return 0;
    });
    ASSERT_EQ(writeFileAtomically(dir.file("log/a.txt"), "abc"), 0);
    // One entry means that a.txt itself is not there yet. The listing needs QDir::Hidden because
    // the temporary name begins with a dot.
    ASSERT_EQ(seen.size(), 1);
    EXPECT_TRUE(isAtomicWriteTempName(seen[0])) << seen[0].toStdString();
}

TEST(FileSizeLimit, AWritePastTheLimitFailsInsteadOfKillingTheProgram) {
    // By default SIGXFSZ ends a process that writes past its limit. Ignored, it lets the write
    // fail with an error that can be returned.
    ignoreFileSizeSignal();
    TempAppDir dir;
    struct rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    struct rlimit small = saved;
    // Only the soft limit is lowered, so the process may raise it again without privileges.
    small.rlim_cur = 1000;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const int error = writeFileAtomically(dir.file("big.txt"), QByteArray(5000, 'a'));
    // The limit covers the whole process, including any test output sent to a file, so it is put
    // back before the result is checked.
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &saved), 0);
    EXPECT_EQ(error, FileError::DeviceIO); // EFBIG
    EXPECT_FALSE(dir.exists("big.txt"));
}

} // namespace
