#pragma once
#include "durability/LockOwnerProcess.h"

#include <QString>
#include <memory>

class QLockFile;

namespace parlevo {

/**
 * Keeps a second copy of the program off an application directory: a lock file in it,
 * held while the object lives. A lock left by a run whose process is gone is taken over,
 * also when it is another user's or read-only; a live owner's lock never is, however old it
 * is. A lock still held by a copy that is ending (killed, its memory still being freed) is
 * looked at again until it lets go, for a few seconds at most, as is an empty one made a moment
 * ago (a copy starting now writes its lines next). A lock file that is neither (a directory,
 * one that cannot be read or removed) is left as it is and said to be in the way, never taken
 * for a running copy.
 */
class InstanceLock {
public:
    enum class State {
        Held,        // this run has the directory
        InUse,       // another running copy has it (owner())
        Blocked,     // a lock file no running copy holds is in the way (obstacle(), error())
        Unavailable, // no lock file can be made there (the run goes on without one)
    };
    /** Why a lock file in the way cannot be taken over. */
    enum class Obstacle {
        None,
        Directory,   // a directory has the lock's name
        NotAFile,    // something else that is not a regular file (a link, a device)
        NotALock,    // a file too large to be a lock: not this program's, so not removed
        Unreadable,  // whose lock it is cannot be read
        Unremovable, // its owner is gone, but the file cannot be removed
    };
    /** Whose lock it is. */
    struct Owner {
        qint64 pid = 0; // 0 when the lock does not say
        bool otherComputer = false;
        QString computerName; // the other computer's, when the lock says
    };

    /** How long a lock that is about to be let go is looked at again, at most. */
    static constexpr int kLookAgainForMs = 3000;

    /** Tries to take the lock of appDir (with its trailing "/"); read looks at its owner. */
    explicit InstanceLock(const QString& appDir, const ProcessReader& read = readProcessFacts);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    State state() const { return m_state; }
    /** The running copy (InUse), or the run that left an unremovable lock. */
    const Owner& owner() const { return m_owner; }
    Obstacle obstacle() const { return m_obstacle; }
    /** The error number that stopped the take-over (Blocked; 0 for NotALock). */
    int error() const { return m_error; }
    const QString& path() const { return m_path; }
    static QString lockPath(const QString& appDir);

private:
    enum class Found { Nothing, InUse, Blocked, LookAgain };
    /** Looks at a lock file already there; removes it when its owner is gone. */
    Found examine(const ProcessReader& read);
    Found blocked(Obstacle obstacle, int error);

    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
    State m_state = State::Unavailable;
    Owner m_owner;
    Obstacle m_obstacle = Obstacle::None;
    int m_error = 0;
};

} // namespace parlevo
