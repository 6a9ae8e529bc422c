/*
 * Runs each work on its own std::thread and brings results back as queued calls on the owner's
 * thread. A generation number, raised by start() and the destructor, decides whether a queued call
 * still runs, while a flag in each Run asks its work to stop. Superseded runs stay in m_runs until
 * they are joined.
 */
#include "platform/BackgroundTask.h"

#include <QMetaObject>
#include <system_error>

namespace parlevo {

// Shared by the owner and the work's thread, hence the atomic flags; wake and thread are used by
// the owner alone.
struct BackgroundTask::Run {
    std::atomic<bool> cancelled{false};
    std::atomic<bool> finished{false};
    std::function<void()> wake;
    std::thread thread;
};

/** What the posts read on the owner's thread: which start they belong to. */
struct BackgroundTask::Shared {
    // A plain int suffices because it is read and raised on the owner's thread only.
    int generation = 0;
};

BackgroundTask::BackgroundTask(QObject* owner) : m_owner(owner), m_shared(std::make_shared<Shared>()) {}

BackgroundTask::~BackgroundTask() {
    ++m_shared->generation; // posts queued but not yet run are dropped
    // All are cancelled before the first join, so they wind down together. wake may also be called
    // for work that has already returned.
    for (const std::shared_ptr<Run>& run : m_runs) {
        run->cancelled = true;
        if (run->wake)
            run->wake();
    }
    for (const std::shared_ptr<Run>& run : m_runs)
        run->thread.join();
}

bool BackgroundTask::start(Work work, std::function<void()> wake) {
    if (m_current) {
        m_current->cancelled = true;
        if (m_current->wake)
            m_current->wake();
    }
    // Cleared first, so running() is false if no thread can be had.
    m_current.reset();
    const int generation = ++m_shared->generation;
    reapFinished();
    auto run = std::make_shared<Run>();
    run->wake = std::move(wake);
    Token token(m_owner, m_shared, run, generation);
    try {
        // work must not let an exception out: leaving a thread's function, it would end the
        // process.
        run->thread = std::thread([run, token, work = std::move(work)] {
            work(token);
            run->finished = true;
        });
    } catch (const std::system_error&) {
        return false;
    }
    m_runs.push_back(run);
    m_current = std::move(run);
    return true;
}

void BackgroundTask::cancel() {
    if (!m_current)
        return;
    m_current->cancelled = true;
    if (m_current->wake)
        m_current->wake();
}

bool BackgroundTask::running() const {
    return m_current && !m_current->finished;
}

void BackgroundTask::reapFinished() {
    for (auto it = m_runs.begin(); it != m_runs.end();) {
        // finished is set after work returns, so this join is brief; destroying a joinable
        // std::thread would end the process.
        if ((*it)->finished) {
            (*it)->thread.join();
            it = m_runs.erase(it);
        } else {
            ++it;
        }
    }
}

bool BackgroundTask::Token::cancelled() const {
    return m_run->cancelled;
}

void BackgroundTask::Token::post(std::function<void()> f) const {
    QMetaObject::invokeMethod(
        m_owner,
        [shared = m_shared, generation = m_generation, f = std::move(f)] {
            // Compared when the call runs, not when it is queued, so a later start() also drops
            // calls already waiting.
            if (shared->generation == generation)
                f();
        },
        Qt::QueuedConnection);
}

} // namespace parlevo
