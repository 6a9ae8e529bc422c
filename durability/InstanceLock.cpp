#include "durability/InstanceLock.h"

#include "durability/FileAccess.h"
#include "durability/FileErrors.h"
#include "durability/LockOwner.h"
#include "durability/NativeNames.h"

#include <QLockFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace parlevo {

namespace {

/** More than any lock file holds (five short lines): a file this large is something else. */
constexpr qsizetype kMaxLockBytes = 4096;
/** A lock taken over here may be taken at the same moment by another copy starting. */
constexpr int kRounds = 3;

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

InstanceLock::InstanceLock(const QString& appDir)
    : m_path(lockPath(appDir)), m_lock(std::make_unique<QLockFile>(m_path)) {
    // No age limit: a copy that has run for hours still owns its directory.
    m_lock->setStaleLockTime(0);
    for (int round = 0; round < kRounds; ++round) {
        switch (examine()) {
        case Found::InUse:
            m_state = State::InUse;
            return;
        case Found::Blocked:
            m_state = State::Blocked;
            return;
        case Found::Nothing:
            break;
        }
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

InstanceLock::Found InstanceLock::examine() {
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
    if (lockedThere)
        return Found::InUse;
    if (bytes.size() >= kMaxLockBytes)
        return blocked(Obstacle::NotALock, 0);
    // Unlocked and naming nobody: a run that ended before it wrote its lock's lines.
    if (owner) {
        switch (ownerState(*owner)) {
        case OwnerState::Running:
            return Found::InUse;
        case OwnerState::OtherComputer:
            m_owner.otherComputer = true;
            m_owner.computerName = owner->hostName;
            return Found::InUse;
        case OwnerState::Gone:
            break;
        }
    }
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
