#pragma once
#include "durability/FileErrors.h"

#include <QString>
#include <atomic>
#include <condition_variable>
#include <csignal>
#include <mutex>
#include <sys/resource.h>
#include <thread>

// Helpers for tests of the recovery journal's own thread: telling its calls from the test's,
// holding it at one step of a snapshot, and a real file-size limit.

namespace parlevo::test {

/** Set before main(), on the thread every test runs on. */
inline const std::thread::id kTestThread = std::this_thread::get_id();

/** True on a thread other than the test's own: the journal's, writing a snapshot. */
inline bool onJournalThread() {
    return std::this_thread::get_id() != kTestThread;
}

/**
 * Holds the journal's thread at one step of its next snapshot (the fault seam's question for
 * that operation) until the test lets it go. Use hook() as (part of) a ScopedFileFault.
 */
class SnapshotHold {
public:
    explicit SnapshotHold(FileOp at) : m_at(at) {}
    ~SnapshotHold() { release(); }
    SnapshotHold(const SnapshotHold&) = delete;
    SnapshotHold& operator=(const SnapshotHold&) = delete;

    /** The seam's hook: answers 0, after holding the journal's thread at the step. */
    FileFaultHook hook() {
        return [this](FileOp op, const QString&) {
            if (op == m_at && onJournalThread()) {
                std::unique_lock lock(m_mutex);
                m_held = true;
                m_changed.notify_all();
                m_changed.wait(lock, [this] { return m_released; });
            }
            return 0;
        };
    }
    bool held() {
        std::lock_guard lock(m_mutex);
        return m_held;
    }
    void waitUntilHeld() {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_held; });
    }
    void release() {
        std::lock_guard lock(m_mutex);
        m_released = true;
        m_changed.notify_all();
    }

private:
    FileOp m_at;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_held = false;
    bool m_released = false;
};

/**
 * A file-size limit (ulimit -f) on this process while it lives, with SIGXFSZ ignored as the
 * program ignores it; it holds for root too.
 */
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) : m_oldHandler(std::signal(SIGXFSZ, SIG_IGN)) {
        ::getrlimit(RLIMIT_FSIZE, &m_saved);
        struct rlimit small = m_saved;
        small.rlim_cur = bytes;
        m_set = ::setrlimit(RLIMIT_FSIZE, &small) == 0;
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    bool set() const { return m_set; }

private:
    void (*m_oldHandler)(int);
    struct rlimit m_saved {};
    bool m_set = false;
};

} // namespace parlevo::test
