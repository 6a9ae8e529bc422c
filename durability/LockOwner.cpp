#include "durability/LockOwner.h"

#include <QFile>
#include <QList>
#include <QSysInfo>
#include <cerrno>
#include <csignal>
#include <limits>
#include <unistd.h>

namespace parlevo {

namespace {

/** The file name of the program a process runs; empty when it cannot be read (another user's). */
QString programOf(pid_t pid) {
    char buffer[4096];
    const QByteArray link = "/proc/" + QByteArray::number(pid) + "/exe";
    const ssize_t n = ::readlink(link.constData(), buffer, sizeof buffer);
    if (n <= 0 || n == static_cast<ssize_t>(sizeof buffer))
        return QString();
    QByteArray target(buffer, n);
    // A program replaced on disk while it runs (an upgrade) is still that program.
    const QByteArray deleted = " (deleted)";
    if (target.endsWith(deleted))
        target.chop(deleted.size());
    return QFile::decodeName(target.mid(target.lastIndexOf('/') + 1));
}

bool differs(const QByteArray& theirs, const QByteArray& ours) {
    return !theirs.isEmpty() && !ours.isEmpty() && theirs != ours;
}

} // namespace

std::optional<LockOwner> parseLockOwner(const QByteArray& bytes) {
    const QList<QByteArray> lines = bytes.split('\n');
    // Every field ends with a line break: a lock cut short names nobody.
    if (lines.size() < 2)
        return std::nullopt;
    LockOwner owner;
    bool ok = false;
    owner.pid = lines[0].toLongLong(&ok);
    if (!ok || owner.pid <= 0)
        return std::nullopt;
    auto field = [&lines](qsizetype i) { return i + 1 < lines.size() ? lines[i] : QByteArray(); };
    owner.appName = QString::fromUtf8(field(1));
    owner.hostName = QString::fromUtf8(field(2));
    owner.machineId = field(3).trimmed();
    owner.bootId = field(4).trimmed();
    return owner;
}

OwnerState ownerState(const LockOwner& owner) {
    // The same machine in the same boot (each boot has an id of its own), whatever its name
    // was then; otherwise a name or machine that differs means another computer.
    const QByteArray boot = QSysInfo::bootUniqueId();
    const bool thisBoot = !owner.bootId.isEmpty() && owner.bootId == boot && !owner.machineId.isEmpty() &&
                          owner.machineId == QSysInfo::machineUniqueId();
    if (!thisBoot) {
        if (!owner.hostName.isEmpty() && owner.hostName != QSysInfo::machineHostName())
            return OwnerState::OtherComputer;
        if (differs(owner.machineId, QSysInfo::machineUniqueId()))
            return OwnerState::OtherComputer;
        // Process numbers start again at every boot.
        if (differs(owner.bootId, boot))
            return OwnerState::Gone;
    }
    if (owner.pid > std::numeric_limits<pid_t>::max())
        return OwnerState::Gone;
    const auto pid = static_cast<pid_t>(owner.pid);
    // EPERM: it runs, as another user.
    if (::kill(pid, 0) != 0 && errno == ESRCH)
        return OwnerState::Gone;
    const QString program = programOf(pid);
    if (!program.isEmpty() && !owner.appName.isEmpty() && program != owner.appName)
        return OwnerState::Gone; // the number now belongs to another program
    return OwnerState::Running;
}

} // namespace parlevo
