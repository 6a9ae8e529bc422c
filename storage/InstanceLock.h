#pragma once
#include <QString>
#include <memory>

class QLockFile;

namespace parlevo {

/**
 * Keeps a second copy of the program off an application directory: a lock file in it,
 * held while the object lives. A lock left by a run whose process is gone is taken over;
 * a live owner's lock never is, however old it is.
 */
class InstanceLock {
public:
    enum class State {
        Held,        // this run has the directory
        InUse,       // another running copy has it
        Unavailable, // no lock file can be made there (the run goes on without one)
    };

    /** Tries to take the lock of appDir (with its trailing "/"). */
    explicit InstanceLock(const QString& appDir);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    State state() const { return m_state; }
    static QString lockPath(const QString& appDir);

private:
    std::unique_ptr<QLockFile> m_lock;
    State m_state = State::Unavailable;
};

} // namespace parlevo
