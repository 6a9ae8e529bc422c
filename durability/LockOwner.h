#pragma once
#include "durability/LockOwnerProcess.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace parlevo {

/** Who wrote a lock file, as QLockFile writes it: one field a line. */
struct LockOwner {
    qint64 pid = 0;
    QString appName;      // the executable's file name
    QString hostName;     // empty in locks that do not say
    QByteArray machineId; // empty in locks that do not say
    QByteArray bootId;    // empty in locks that do not say
};

/** The owner a lock file's bytes name; nothing when they are not a lock's (empty, cut short). */
std::optional<LockOwner> parseLockOwner(const QByteArray& bytes);

/** What can be told of a lock's owner from here. */
enum class OwnerState {
    Running,       // a process of that number and program runs on this computer
    OtherComputer, // written on another computer (a shared folder): whether it runs cannot be seen
    Ending,        // it has ended or been killed and is not yet reaped: it holds its lock only
                   // until its files are closed, a moment later
    Gone,          // this computer's, and no such process runs (ended, killed, or before a restart)
};

/**
 * Looks for the lock's owner through read. A number that another program has now is Gone,
 * also when that program is another user's: its executable cannot be read then, but its
 * name as the kernel keeps it can. Where nothing of it can be read, it is taken as running.
 */
OwnerState ownerState(const LockOwner& owner, const ProcessReader& read = readProcessFacts);

} // namespace parlevo
