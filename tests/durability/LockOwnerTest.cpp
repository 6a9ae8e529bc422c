/*
 * Checks how the owner named in a lock file is judged and how InstanceLock acts on that judgement.
 * A table of made-up process facts drives ownerState first; then real forked children, one a
 * zombie and one with only a side thread left, test the reading of live processes. The
 * InstanceLock tests put a file or another holder in place before the constructor runs, because
 * the constructor does the looking, waiting and taking over. Their timing matters: each waits for
 * the child or thread to reach its state before it judges the result.
 */
#include "durability/LockOwner.h"
#include "durability/InstanceLock.h"
#include "durability/LockOwnerProcess.h"
#include "tests/support/TempAppDir.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utime.h>

using namespace parlevo;
using parlevo::test::TempAppDir;

namespace {

QString thisProgram() {
    return QFileInfo(QCoreApplication::applicationFilePath()).fileName();
}

/** A lock's owner on this computer in this boot. */
LockOwner ownerHere(qint64 pid, const QString& program) {
    // Host, machine and boot are this computer's own, so only the pid and the program decide the
    // judgement unless a test changes the others.
    return {pid, program, QSysInfo::machineHostName(), QSysInfo::machineUniqueId(), QSysInfo::bootUniqueId()};
}

// The lock file's text: five lines in the same order as the fields of LockOwner, each ended by a
// line feed, the last one too.
QByteArray lockBytes(qint64 pid, const QString& program) {
    return QByteArray::number(pid) + '\n' + program.toUtf8() + '\n' + QSysInfo::machineHostName().toUtf8() +
           '\n' + QSysInfo::machineUniqueId() + '\n' + QSysInfo::bootUniqueId() + '\n';
}

char stateOf(pid_t pid) {
    return readProcessFacts(pid).state;
}

/** Waits (five seconds at most) until pid's state letter is state. */
bool becomes(pid_t pid, char state) {
    // The state is looked at before the deadline, so a process already in the wanted state returns
    // at once. The short sleep keeps the loop from taking up a processor.
    const QDeadlineTimer deadline(5000);
    while (stateOf(pid) != state) {
        if (deadline.hasExpired())
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

TEST(LockOwner, WhatTheProcessOfALocksNumberTellsOfItsOwner) {
    const QString ours = QStringLiteral("parlevo");
    const QString longName = QStringLiteral("parlevo-portable-amd64");
    // Cut by the kernel inside its fifth character (three bytes each, after one).
    const QString japanese = QStringLiteral("pパーレボ版チャット");
    // Host, machine and boot all differ here, while the copy for an earlier boot below differs in
    // its boot alone. Process numbers start over at a boot, so a live process of the same number
    // and name is then not the owner.
    LockOwner elsewhere = ownerHere(4242, ours);
    elsewhere.hostName = QStringLiteral("elsewhere");
    elsewhere.machineId = "its-machine";
    elsewhere.bootId = "its-boot";
    LockOwner earlierBoot = ownerHere(4242, ours);
    earlierBoot.bootId = "an-earlier-boot";
    struct Case {
        const char* what;
        LockOwner owner;
        // The facts are, in order: whether the process exists, its state letter, whether it is
        // ending, the kernel's name for it (cut to 15 bytes) and its executable's name, which is
        // empty when unreadable. The kernel's name must equal the cut name exactly: parlevo alone
        // does not match parlevo-portable-amd64. Where there is nothing to compare, the owner
        // counts as running.
        ProcessFacts process;
        OwnerState state;
    } cases[] = {
        {"alive, this program",
         ownerHere(4242, ours),
         {true, 'S', false, "parlevo", ours},
         OwnerState::Running},
        {"alive, this program, another user's (its executable unreadable)",
         ownerHere(4242, ours),
         {true, 'S', false, "parlevo", {}},
         OwnerState::Running},
        {"a zombie: killed, not yet reaped",
         ownerHere(4242, ours),
         {true, 'Z', false, "parlevo", {}},
         OwnerState::Ending},
        {"dead, as it is reaped",
         ownerHere(4242, ours),
         {true, 'X', false, "parlevo", {}},
         OwnerState::Ending},
        {"killed, still freeing its memory",
         ownerHere(4242, ours),
         {true, 'R', true, "parlevo", ours},
         OwnerState::Ending},
        {"the number now another program's",
         ownerHere(4242, ours),
         {true, 'S', false, "bash", "bash"},
         OwnerState::Gone},
        {"the number now another user's program (its executable unreadable)",
         ownerHere(4242, ours),
         {true, 'S', false, "sshd", {}},
         OwnerState::Gone},
        {"another user's copy of a long name, as the kernel keeps it",
         ownerHere(4242, longName),
         {true, 'S', false, "parlevo-portabl", {}},
         OwnerState::Running},
        {"another user's copy of a Japanese name, cut inside a character",
         ownerHere(4242, japanese),
         {true, 'S', false, QFile::encodeName(japanese).left(15), {}},
         OwnerState::Running},
        {"a program whose name begins as this one's",
         ownerHere(4242, longName),
         {true, 'S', false, "parlevo", {}},
         OwnerState::Gone},
        {"nothing of it can be read (a /proc that hides other users' processes)",
         ownerHere(4242, ours),
         {true, 0, false, {}, {}},
         OwnerState::Running},
        {"an older lock, the number alone",
         ownerHere(4242, {}),
         {true, 'S', false, "bash", "bash"},
         OwnerState::Running},
        {"gone", ownerHere(4242, ours), {false, 0, false, {}, {}}, OwnerState::Gone},
        {"another computer's (a shared folder)",
         elsewhere,
         {true, 'S', false, "parlevo", ours},
         OwnerState::OtherComputer},
        {"before this computer restarted",
         earlierBoot,
         {true, 'S', false, "parlevo", ours},
         OwnerState::Gone},
    };
    for (const Case& c : cases) {
        // Counts the calls of the reader, to prove that it is not asked at all about another
        // computer's process.
        int asked = 0;
        const OwnerState state = ownerState(c.owner, [&](qint64 pid) {
            ++asked;
            EXPECT_EQ(pid, 4242) << c.what;
            return c.process;
        });
        EXPECT_EQ(state, c.state) << c.what;
        if (c.state == OwnerState::OtherComputer) {
            EXPECT_EQ(asked, 0) << c.what << ": another computer's numbers are not this one's";
        }
    }
}

TEST(LockOwner, TheRealReaderSeesThisProcessAZombieAndAnEndedOne) {
    const ProcessFacts self = readProcessFacts(::getpid());
    EXPECT_TRUE(self.exists);
    EXPECT_EQ(self.state, 'R'); // reading its own state
    EXPECT_FALSE(self.ending);
    EXPECT_EQ(self.program, thisProgram());
    // The kernel keeps 15 bytes of a name, so this program's name must be cut in the same way
    // before the two can be equal.
    EXPECT_EQ(self.comm, kernelProgramName(thisProgram())) << "the test program's name has 16 letters";
    EXPECT_EQ(ownerState(ownerHere(::getpid(), thisProgram())), OwnerState::Running);

    // A child that has ended and that this process, its parent, does not reap yet.
    const pid_t zombie = ::fork();
    // The child leaves by _exit, because it is a copy of the test program and must not run its
    // exit handlers or write out its buffers a second time.
    ASSERT_GE(zombie, 0);
    if (zombie == 0)
        ::_exit(0);
    ASSERT_TRUE(becomes(zombie, 'Z'));
    // This is why existence alone cannot decide: by that test the zombie would pass for a running
    // copy.
    EXPECT_EQ(::kill(zombie, 0), 0) << "a zombie is there for kill(pid, 0)";
    const ProcessFacts dead = readProcessFacts(zombie);
    EXPECT_TRUE(dead.exists);
    EXPECT_TRUE(dead.program.isEmpty()) << "a zombie's executable cannot be read";
    EXPECT_EQ(ownerState(ownerHere(zombie, thisProgram())), OwnerState::Ending);

    // Its lock is taken over, not called a running copy's.
    TempAppDir dir;
    dir.write(QStringLiteral("parlevo.lock"), lockBytes(zombie, thisProgram()));
    {
        InstanceLock lock(dir.appDir());
        EXPECT_EQ(lock.state(), InstanceLock::State::Held);
        // The file now names this process, so the lock was rewritten and not merely left in place.
        EXPECT_EQ(parseLockOwner(dir.read(QStringLiteral("parlevo.lock")))->pid, ::getpid());
    }
    // Only reaping frees the number, and after it the process is gone. The two numbers below are
    // no process either: 0 means the caller's own group to kill, and 2 to the power 40 would turn
    // into 0 if it were narrowed to 32 bits.
    ASSERT_EQ(::waitpid(zombie, nullptr, 0), zombie);
    EXPECT_FALSE(readProcessFacts(zombie).exists);
    EXPECT_FALSE(readProcessFacts(0).exists);
    EXPECT_FALSE(readProcessFacts(qint64(1) << 40).exists);
}

/**
 * A copy whose main thread has ended while another of its threads lives on for holdMs: its
 * number is a zombie's, and its lock stays held until that thread ends, as when a large
 * process is killed and its threads take a while to go.
 */
pid_t endingCopy(const TempAppDir& dir, int holdMs) {
    // Over the pipe the child tells whether it got the lock, so that the parent does not go on
    // before the lock is held.
    int ready[2];
    if (::pipe(ready) != 0)
        return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(ready[0]);
        auto* lock = new InstanceLock(dir.appDir()); // never released: the process just ends
        const char held = lock->state() == InstanceLock::State::Held ? 'y' : 'n';
        // The thread is started before the main thread leaves, or nothing would keep the process
        // alive. Its _exit ends the whole process and with it the hold on the lock, while the raw
        // SYS_exit call below ends just the thread that makes it.
        std::thread([holdMs] {
            std::this_thread::sleep_for(std::chrono::milliseconds(holdMs));
            ::_exit(0);
        }).detach();
        (void)!::write(ready[1], &held, 1);
        ::syscall(SYS_exit, 0); // this thread alone
    }
    ::close(ready[1]);
    // The parent has closed its own writing end, so if the child dies early the read returns 0
    // instead of blocking for good. The answer then stays n and the caller gets -1.
    char held = 'n';
    const bool ok = ::read(ready[0], &held, 1) == 1 && held == 'y';
    ::close(ready[0]);
    return ok ? child : -1;
}

TEST(InstanceLock, ALockStillHeldByAnEndingCopyIsWaitedForAFewSecondsAtMost) {
    // The hold times keep clear of the limit on both sides: one ends 1500 ms before the wait
    // would, the other 3000 ms after it. The margins allow for the time between the child's start
    // and the moment the parent begins to look.
    const struct {
        const char* what;
        int holdMs;
        InstanceLock::State state;
    } cases[] = {
        {"lets go within the wait", InstanceLock::kLookAgainForMs - 1500, InstanceLock::State::Held},
        {"still held when the wait is over", InstanceLock::kLookAgainForMs + 3000,
         InstanceLock::State::InUse},
    };
    for (const auto& c : cases) {
        TempAppDir dir;
        const pid_t child = endingCopy(dir, c.holdMs);
        ASSERT_GT(child, 0) << c.what;
        // Until the main thread has ended, the child is an ordinary running copy and not an ending
        // one, so the wait under test must not begin earlier.
        ASSERT_TRUE(becomes(child, 'Z')) << c.what;
        QElapsedTimer waited;
        waited.start();
        {
            InstanceLock lock(dir.appDir());
            EXPECT_EQ(lock.state(), c.state) << c.what;
            if (c.state == InstanceLock::State::InUse) {
                EXPECT_EQ(lock.owner().pid, child) << c.what;
                // Giving up sooner would also report the lock as in use, so the time is checked to
                // prove that the full wait was made.
                EXPECT_GE(waited.elapsed(), InstanceLock::kLookAgainForMs) << c.what;
            }
        }
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
    }
}

TEST(InstanceLock, AnEmptyLockMadeAMomentAgoIsAStartingCopys) {
    // A copy starting makes the file, then locks it and writes its lines: in between, the
    // file is empty and nobody's lock.
    TempAppDir dir;
    dir.write(QStringLiteral("parlevo.lock"), QByteArray());
    const QByteArray path = QFile::encodeName(dir.file(QStringLiteral("parlevo.lock")));
    // The starting copy is played by a thread of this same process. That works because flock
    // belongs to the open file and not to the process: this descriptor conflicts with one opened
    // separately, just as another program's would.
    const int fd = ::open(path.constData(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    const QByteArray lines = lockBytes(::getpid(), thisProgram());
    std::thread starting([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        // The lock's own look holds the file locked for a moment now and then.
        const QDeadlineTimer deadline(1000);
        // The attempt does not block and is given up after a second, so the thread always ends and
        // the join below cannot hang.
        while (::flock(fd, LOCK_EX | LOCK_NB) != 0 && !deadline.hasExpired())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_EQ(::write(fd, lines.constData(), size_t(lines.size())), ssize_t(lines.size()));
    });
    {
        // The constructor starts while the file is still empty, and the lines arrive about 200 ms
        // later. It must therefore look again instead of taking the file over at first sight.
        InstanceLock lock(dir.appDir());
        starting.join();
        EXPECT_EQ(lock.state(), InstanceLock::State::InUse);
        EXPECT_EQ(lock.owner().pid, ::getpid());
        // The descriptor stays open until after these checks, since closing it would let go of the
        // starting copy's lock.
        EXPECT_EQ(dir.read(QStringLiteral("parlevo.lock")), lines)
            << "the starting copy's lock, left as it is";
    }
    ::close(fd);

    // Empty for longer: a run killed before it wrote its lines.
    TempAppDir old;
    old.write(QStringLiteral("parlevo.lock"), QByteArray());
    const QByteArray oldPath = QFile::encodeName(old.file(QStringLiteral("parlevo.lock")));
    // Both file times are set ten seconds back, after the write, which would have renewed them.
    // Age is all that separates this empty file from the one above, and here the lock is taken at
    // last.
    const utimbuf earlier{::time(nullptr) - 10, ::time(nullptr) - 10};
    ASSERT_EQ(::utime(oldPath.constData(), &earlier), 0);
    InstanceLock lock(old.appDir());
    EXPECT_EQ(lock.state(), InstanceLock::State::Held);
}

} // namespace
