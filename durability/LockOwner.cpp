#include "durability/LockOwner.h"

#include <QList>
#include <QSysInfo>

namespace parlevo {

namespace {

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

OwnerState ownerState(const LockOwner& owner, const ProcessReader& read) {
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
    const ProcessFacts process = read(owner.pid);
    if (!process.exists)
        return OwnerState::Gone;
    // A zombie ('Z', or 'X' as it goes) has closed its files; one that is exiting soon will.
    if (process.state == 'Z' || process.state == 'X' || process.ending)
        return OwnerState::Ending;
    if (owner.appName.isEmpty())
        return OwnerState::Running; // an older lock: the number alone
    if (!process.program.isEmpty())
        return process.program == owner.appName ? OwnerState::Running : OwnerState::Gone;
    // Another user's process: its executable cannot be read, its name can.
    if (!process.comm.isEmpty() && process.comm != kernelProgramName(owner.appName))
        return OwnerState::Gone; // the number now belongs to another program
    return OwnerState::Running;
}

} // namespace parlevo
