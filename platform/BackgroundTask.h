#pragma once
#include <QObject>

#include <atomic>
#include <functional>
#include <list>
#include <memory>
#include <thread>

namespace parlevo {

/**
 * Work off the window's thread whose results come back on its owner's thread: the one way the
 * program runs such work (a search over the days, the days' summaries, an export).
 *
 * start(work) runs work(token) on a thread of its own. Inside it, token.post(f) queues f to run
 * on the owner's thread, and token.cancelled() says that the work should stop. cancel() asks
 * the work to stop; what it posts still arrives (so it can say how it ended). start() again
 * cancels the work running without waiting for it, and nothing that work posts arrives any
 * more. The destructor cancels and waits for every thread the task started: no work outlives
 * its owner, and nothing is posted to it afterwards. Declare the task after the members its
 * work and posts use, so it is destroyed first. Use from the owner's thread only.
 */
class BackgroundTask {
public:
    class Token;
    using Work = std::function<void(const Token&)>;

    explicit BackgroundTask(QObject* owner);
    ~BackgroundTask();
    BackgroundTask(const BackgroundTask&) = delete;
    BackgroundTask& operator=(const BackgroundTask&) = delete;

    /**
     * Starts work; work running is cancelled and its posts dropped. wake, if given, runs on the
     * owner's thread after a cancel, to rouse work that sleeps (a condition variable's notify).
     * false when no thread could be had: then nothing runs.
     */
    bool start(Work work, std::function<void()> wake = {});
    /** Asks the work running to stop; its posts still arrive. */
    void cancel();
    /** Whether work started by the last start() is still running (until its thread returns). */
    bool running() const;

private:
    struct Run;
    struct Shared;
    void reapFinished();

    QObject* m_owner;
    std::shared_ptr<Shared> m_shared;
    std::shared_ptr<Run> m_current;
    std::list<std::shared_ptr<Run>> m_runs;
};

/** What the work of a BackgroundTask holds: whether to stop, and the way back to the owner. */
class BackgroundTask::Token {
public:
    bool cancelled() const;
    /** Runs f on the owner's thread, unless the task was started again or destroyed since. */
    void post(std::function<void()> f) const;

private:
    friend class BackgroundTask;
    Token(QObject* owner, std::shared_ptr<Shared> shared, std::shared_ptr<Run> run, int generation)
        : m_owner(owner), m_shared(std::move(shared)), m_run(std::move(run)), m_generation(generation) {}
    QObject* m_owner;
    std::shared_ptr<Shared> m_shared;
    std::shared_ptr<Run> m_run;
    int m_generation;
};

} // namespace parlevo
