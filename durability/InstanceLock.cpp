#include "durability/InstanceLock.h"

#include "durability/FileAccess.h"
#include "durability/FileErrors.h"
#include "durability/LockOwner.h"
#include "durability/NativeNames.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QLockFile>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace parlevo {

namespace {

/** More than any lock file holds (five short lines): a file this large is something else. */
constexpr qsizetype kMaxLockBytes = 4096;
/** A lock taken over here may be taken at the same moment by another copy starting. */
constexpr int kRounds = 3;
/** The pause before a lock about to be let go is looked at again. */
constexpr auto kLookAgainPause = std::chrono::milliseconds(20);
/** An empty lock younger than this may be a copy's that is starting now: its lines come next. */
constexpr qint64 kStartingLockMs = 1000;

class FdGuard {
public:
    explicit FdGuard(int fd) : m_fd(fd) {}
    ~FdGuard() { ::close(m_fd); }
    FdGuard(const FdGuard&) = delete;
    FdGuard& operator=(const FdGuard&) = delete;

private:
    int m_fd;
};

QByteArray readSome(int fd) {
    QByteArray bytes(kMaxLockBytes, '\0');
    qsizetype got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + got, static_cast<size_t>(bytes.size() - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += n;
    }
    bytes.truncate(got);
    return bytes;
}

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

} // namespace

QString InstanceLock::lockPath(const QString& appDir) {
    return appDir + QStringLiteral("parlevo.lock");
}

InstanceLock::InstanceLock(const QString& appDir, const ProcessReader& read)
    : m_path(lockPath(appDir)), m_lock(std::make_unique<QLockFile>(m_path)) {
    // No age limit: a copy that has run for hours still owns its directory.
    m_lock->setStaleLockTime(0);
    const QDeadlineTimer lookAgainUntil(kLookAgainForMs);
    for (int round = 0; round < kRounds;) {
        switch (examine(read)) {
        case Found::InUse:
            m_state = State::InUse;
            return;
        case Found::Blocked:
            m_state = State::Blocked;
            return;
        case Found::LookAgain:
            if (lookAgainUntil.hasExpired()) {
                m_state = State::InUse; // still held: it is a running copy's to the user
                return;
            }
            std::this_thread::sleep_for(kLookAgainPause);
            continue;
        case Found::Nothing:
            break;
        }
        ++round;
        if (m_lock->tryLock(0)) {
            m_state = State::Held;
            return;
        }
        if (m_lock->error() != QLockFile::LockFailedError) {
            m_state = State::Unavailable;
            return;
        }
    }
    m_owner = {};
    m_state = State::InUse; // another copy starting keeps taking it first
}

InstanceLock::~InstanceLock() = default; // QLockFile removes the file it holds

InstanceLock::Found InstanceLock::blocked(Obstacle obstacle, int error) {
    m_obstacle = obstacle;
    m_error = error;
    return Found::Blocked;
}

InstanceLock::Found InstanceLock::examine(const ProcessReader& read) {
    m_owner = {};
    QByteArray native;
    struct stat seen {};
    // Nothing there, or nothing that can be looked at: QLockFile's own attempt tells.
    if (!nativePath(m_path, native) || ::lstat(native.constData(), &seen) != 0)
        return Found::Nothing;
    if (S_ISDIR(seen.st_mode))
        return blocked(Obstacle::Directory, errorFromErrno(EISDIR, m_path));
    if (!S_ISREG(seen.st_mode))
        return blocked(Obstacle::NotAFile, FileError::PermissionDenied);
    if (const int fault = injectedFault(FileOp::OpenRead, m_path))
        return blocked(Obstacle::Unreadable, fault);
    // Read-only is enough to look and to hold it still; root's lock or a read-only one is read too.
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return errno == ENOENT ? Found::Nothing
                               : blocked(Obstacle::Unreadable, errorFromErrno(errno, m_path));
    const FdGuard closeAtEnd(fd);

    // A running copy keeps its lock file locked (QLockFile does): that says more than any number.
    const bool lockedThere = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    const QByteArray bytes = readSome(fd);
    const std::optional<LockOwner> owner = parseLockOwner(bytes);
    if (owner)
        m_owner.pid = owner->pid;
    if (lockedThere) {
        // Killed, its memory still being freed: its files, and with them the lock, go next.
        if (owner && ownerState(*owner, read) == OwnerState::Ending)
            return Found::LookAgain;
        return Found::InUse;
    }
    if (bytes.size() >= kMaxLockBytes)
        return blocked(Obstacle::NotALock, 0);
    if (owner) {
        switch (ownerState(*owner, read)) {
        case OwnerState::Running:
            return Found::InUse;
        case OwnerState::OtherComputer:
            m_owner.otherComputer = true;
            m_owner.computerName = owner->hostName;
            return Found::InUse;
        case OwnerState::Ending:
        case OwnerState::Gone:
            break;
        }
    } else if (bytes.isEmpty()) {
        // A copy starting makes the file, then locks it and writes its lines: made a moment
        // ago, it may be that copy's; older, it is a run's killed before it wrote them.
        struct stat made {};
        if (::fstat(fd, &made) == 0) {
            const qint64 age = QDateTime::currentMSecsSinceEpoch() -
                               (qint64(made.st_mtim.tv_sec) * 1000 + made.st_mtim.tv_nsec / 1000000);
            if (age >= 0 && age < kStartingLockMs)
                return Found::LookAgain;
        }
    }
    // Unlocked and naming nobody, or no longer anybody's: a run that ended before it wrote
    // its lock's lines, or one that has ended since.
    // The owner is gone: the file goes, while it is still the one looked at (held locked here,
    // so a copy starting now does not remove it at the same time).
    struct stat opened {};
    struct stat now {};
    if (::fstat(fd, &opened) != 0 || ::lstat(native.constData(), &now) != 0 || !sameFile(opened, now))
        return Found::Nothing;
    const int error = removeFile(m_path);
    if (error != 0 && error != FileError::FileNotFound)
        return blocked(Obstacle::Unremovable, error);
    m_owner = {};
    return Found::Nothing;
}

} // namespace parlevo
