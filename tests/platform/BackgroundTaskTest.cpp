// Work off the window's thread: results back on the owner's thread, a restart drops the old
// work's posts, a cancel is heard, and no work outlives its owner.
#include "platform/BackgroundTask.h"
#include "platform/Parallel.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <set>
#include <stdexcept>

using namespace parlevo;

namespace {

/** Runs the owner thread's events until done() or 10 s have passed. */
template <class Done> bool processUntil(Done done) {
    QDeadlineTimer deadline(10000);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

/** A gate the test opens for the work. */
struct Gate {
    std::mutex mutex;
    std::condition_variable opened;
    bool open = false;
    void release() {
        {
            std::lock_guard lock(mutex);
            open = true;
        }
        opened.notify_all();
    }
    void wait() {
        std::unique_lock lock(mutex);
        opened.wait(lock, [this] { return open; });
    }
};

TEST(BackgroundTask, ResultsArriveInOrderOnTheOwnersThread) {
    QObject owner;
    BackgroundTask task(&owner);
    QList<int> got;
    bool allOnOwner = true;
    ASSERT_TRUE(task.start([&](const BackgroundTask::Token& token) {
        EXPECT_NE(QThread::currentThread(), owner.thread());
        for (int i = 0; i < 100; ++i)
            token.post([&, i] {
                allOnOwner = allOnOwner && QThread::currentThread() == owner.thread();
                got.append(i);
            });
    }));
    ASSERT_TRUE(processUntil([&] { return got.size() == 100; }));
    EXPECT_TRUE(allOnOwner);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(got[i], i);
    ASSERT_TRUE(processUntil([&] { return !task.running(); }));
}

TEST(BackgroundTask, StartingAgainCancelsTheOldWorkAndDropsWhatItPosts) {
    QObject owner;
    BackgroundTask task(&owner);
    Gate gate;
    std::atomic<bool> oldToldToStop{false};
    QStringList got;
    task.start([&](const BackgroundTask::Token& token) {
        token.post([&] { got << QStringLiteral("old, before"); });
        gate.wait();
        oldToldToStop = token.cancelled();
        token.post([&] { got << QStringLiteral("old, after"); });
    });
    // The old work's first post is queued, not yet run, when the new start comes.
    QThread::msleep(50);
    task.start(
        [&](const BackgroundTask::Token& token) { token.post([&] { got << QStringLiteral("new"); }); });
    gate.release();
    ASSERT_TRUE(processUntil([&] { return got.contains(QStringLiteral("new")) && oldToldToStop; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(got, QStringList{QStringLiteral("new")});
}

TEST(BackgroundTask, ACancelIsHeardAndTheWorkStillSaysHowItEnded) {
    QObject owner;
    BackgroundTask task(&owner);
    std::mutex mutex;
    std::condition_variable wake;
    bool ended = false;
    bool cancelledSeen = false;
    // Work that sleeps until woken: the wake function rouses it.
    task.start(
        [&](const BackgroundTask::Token& token) {
            std::unique_lock lock(mutex);
            wake.wait(lock, [&] { return token.cancelled(); });
            token.post([&, c = token.cancelled()] {
                cancelledSeen = c;
                ended = true;
            });
        },
        [&] {
            { std::lock_guard lock(mutex); }
            wake.notify_all();
        });
    EXPECT_TRUE(task.running());
    task.cancel();
    ASSERT_TRUE(processUntil([&] { return ended; }));
    EXPECT_TRUE(cancelledSeen);
}

TEST(BackgroundTask, TheOwnerOutlivesEveryThreadAndGetsNothingAfterwards) {
    auto owner = std::make_unique<QObject>();
    std::atomic<bool> workDone{false};
    bool posted = false;
    {
        BackgroundTask task(owner.get());
        // Replaced work and the current one both run when the task goes: it waits for both.
        for (int i = 0; i < 2; ++i)
            task.start([&](const BackgroundTask::Token& token) {
                QThread::msleep(100);
                token.post([&] { posted = true; });
                workDone = true;
            });
    }
    EXPECT_TRUE(workDone) << "the destructor waited";
    QCoreApplication::processEvents();
    EXPECT_FALSE(posted) << "nothing reaches an owner whose task is gone";
}

TEST(Parallel, EveryPartRunsOnceOnSeveralThreads) {
    struct Case {
        std::size_t parts, threads;
    } const cases[] = {{0, 8}, {1, 8}, {3, 1}, {3, 8}, {100, 4}};
    for (const Case& c : cases) {
        std::vector<std::atomic<int>> runs(c.parts);
        std::mutex mutex;
        std::set<std::thread::id> threads;
        inParallel(
            c.parts,
            [&](std::size_t i) {
                ++runs[i];
                std::lock_guard lock(mutex);
                threads.insert(std::this_thread::get_id());
            },
            c.threads);
        for (std::size_t i = 0; i < c.parts; ++i)
            EXPECT_EQ(runs[i], 1) << c.parts << " parts, part " << i;
        EXPECT_LE(threads.size(), std::max<std::size_t>(c.threads, 1));
    }
    // Two parts that each wait for the other can only end on two threads.
    std::atomic<int> arrived{0};
    inParallel(
        2,
        [&](std::size_t) {
            ++arrived;
            QDeadlineTimer deadline(10000);
            while (arrived < 2 && !deadline.hasExpired())
                std::this_thread::yield();
        },
        2);
    EXPECT_EQ(arrived, 2);
}

TEST(Parallel, AFailingPartIsThrownAgainToTheCaller) {
    std::atomic<int> ran{0};
    EXPECT_THROW(inParallel(
                     50,
                     [&](std::size_t i) {
                         ++ran;
                         if (i == 3)
                             throw std::bad_alloc();
                     },
                     4),
                 std::bad_alloc);
    EXPECT_LE(ran, 50);
}

// Rounds in lockstep: every thread runs every round, and none begins a round before all have
// ended the one before (each step sees every thread's count at the round it is in).
TEST(Parallel, StepsInLockstepWaitForEveryThreadBetweenRounds) {
    for (const std::size_t asked : {1, 2, 5}) {
        std::vector<std::atomic<int>> done(asked);
        std::atomic<bool> outOfStep{false};
        std::size_t had = 0, roundsAsked = 0;
        inLockstep(
            asked,
            [&](std::size_t threads) {
                had = threads;
                ++roundsAsked;
                return std::size_t(30);
            },
            [&](std::size_t thread, std::size_t threads, std::size_t round) {
                EXPECT_EQ(threads, had);
                for (std::size_t t = 0; t < threads; ++t) {
                    const int d = done[t];
                    if (d < int(round) || d > int(round) + 1)
                        outOfStep = true; // a thread a round behind or ahead
                }
                ++done[thread];
            });
        EXPECT_EQ(had, asked) << "this machine starts the threads asked for";
        EXPECT_EQ(roundsAsked, 1u);
        EXPECT_FALSE(outOfStep) << asked << " threads";
        for (std::size_t t = 0; t < asked; ++t)
            EXPECT_EQ(done[t], 30) << "thread " << t;
    }
}

// A step that throws ends the work: the steps after it do not run, every thread passes the
// rest of the rounds (none is left waiting), and the exception reaches the caller.
TEST(Parallel, AFailingStepInLockstepIsThrownAgainAndNoThreadWaitsForever) {
    std::atomic<int> ran{0};
    EXPECT_THROW(inLockstep(
                     4, [](std::size_t) { return std::size_t(100); },
                     [&](std::size_t thread, std::size_t, std::size_t round) {
                         ++ran;
                         if (thread == 2 && round == 3)
                             throw std::bad_alloc();
                     }),
                 std::bad_alloc);
    EXPECT_LE(ran, 4 * 5) << "nothing begun a round after the failure";
    EXPECT_GE(ran, 4 * 3 + 1);
}

} // namespace
